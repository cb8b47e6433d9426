#include "shell/command.h"

#include <new>

#include "base/messages.h"
#include "model/message_box.h"

bool RunGuarded(const std::function<bool()>& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        // A huge bitmap or skin file must fail the action, not end the program.
        Messages::ShowFailure(FormatMessage(IDS_OUT_OF_MEMORY));
        return false;
    }
}

bool RunCommand(std::unique_ptr<CCommand> command)
{
    if (!command)
        return false;
    return RunGuarded([&] { return command->Execute(); });
}

bool RunCommandIfEnabled(std::unique_ptr<CCommand> command)
{
    if (!command || !command->IsEnabled())
        return false;
    return RunCommand(std::move(command));
}
