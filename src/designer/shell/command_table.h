#pragma once

#include <memory>
#include <span>

class CCommand;

// One row of the command table: everything menus, the toolbar, context menus and
// the keyboard need to know about a command, in one place.
struct CommandEntry {
    int id;
    const char* caption;   // with its mnemonic ("&Save project")
    const char* shortcuts; // "|"-separated; the first is the one the menu shows; nullptr: none
    const char* prompt;    // what the status bar says while the item is highlighted; nullptr: none
    const char* tooltip;   // the toolbar button's tooltip; nullptr: the caption
    const char* icon;      // the toolbar image's resource; nullptr: none
    bool checkable;
    // Makes the command object; nullptr for the commands the main window carries out itself.
    std::unique_ptr<CCommand> (*create)();
};

// The entry of `id`, or nullptr.
const CommandEntry* FindCommandEntry(int id);
// Every entry, in table order.
std::span<const CommandEntry> CommandTable();

// A new command object for a menu, toolbar or accelerator id; nullptr for ids the
// main window handles directly.
std::unique_ptr<CCommand> CreateCommand(int id);
