#include "shell/command.h"

bool RunCommand(std::unique_ptr<CCommand> command)
{
    if (!command)
        return false;
    return command->Execute();
}

bool RunCommandIfEnabled(std::unique_ptr<CCommand> command)
{
    if (!command || !command->IsEnabled())
        return false;
    return RunCommand(std::move(command));
}
