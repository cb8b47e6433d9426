#include "shell/project_commands.h"

#include "shell/command_state.h"

bool CSaveProjectCommand::IsEnabled() { return CommandState::IsOpen(); }
bool CSaveProjectAsCommand::IsEnabled() { return CommandState::IsOpen(); }
bool CCloseProjectCommand::IsEnabled() { return CommandState::IsOpen(); }

bool CNewProjectCommand::Execute() { return false; }
bool COpenProjectCommand::Execute() { return false; }
bool CSaveProjectCommand::Execute() { return true; }
bool CSaveProjectAsCommand::Execute() { return false; }
bool CCloseProjectCommand::Execute() { return RunSavePrompt(); }
bool CExitCommand::Execute() { return !CommandState::IsOpen() || RunCommand(std::make_unique<CCloseProjectCommand>()); }
bool RunSavePrompt() { return true; }
