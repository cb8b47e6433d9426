#pragma once

#include <functional>
#include <memory>

// One user action. A command object is made for one use: RunCommand executes it
// once and destroys it. IsEnabled only reads the current state.
class CCommand
{
public:
    virtual ~CCommand() = default;
    // True when the work was carried out; false when cancelled or failed.
    virtual bool Execute() = 0;
    virtual bool IsEnabled() = 0;
};

// Runs work; running out of memory in it shows "Not enough memory ..." and gives
// false. Commands and every event the application delivers run through it.
bool RunGuarded(const std::function<bool()>& work);

// The one way commands run, also when a command runs another one.
bool RunCommand(std::unique_ptr<CCommand> command);

// Menu items, toolbar buttons and accelerators come through here: a disabled
// command is not run (an accelerator can fire before the next idle update).
bool RunCommandIfEnabled(std::unique_ptr<CCommand> command);
