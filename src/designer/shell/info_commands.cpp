#include "shell/info_commands.h"

#include "shell/command_state.h"

bool CControlInfoCommand::IsEnabled() { return CommandState::HasSelected(); }
bool CSelectControlCommand::IsEnabled() { return CommandState::HasMode(); }

// The control info and select-by-image dialogs go here.
bool CControlInfoCommand::Execute() { return false; }
bool CSelectControlCommand::Execute() { return false; }
