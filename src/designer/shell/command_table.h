#pragma once

#include <memory>

class CCommand;

// One row of the command table: what the status bar says while the menu item is
// highlighted, the toolbar tooltip, and how the command object is made (none for
// the commands the main window handles itself).
struct CommandEntry {
    int id;
    const char* prompt;  // nullptr: no prompt
    const char* tooltip; // nullptr: no tooltip
    std::unique_ptr<CCommand> (*create)();
};

// The entry of `id`, or nullptr.
const CommandEntry* FindCommandEntry(int id);
// Every entry, in table order.
const CommandEntry* CommandTableBegin();
const CommandEntry* CommandTableEnd();

// A new command object for a menu, toolbar or accelerator id; nullptr for ids the
// main window handles directly.
std::unique_ptr<CCommand> CreateCommand(int id);
