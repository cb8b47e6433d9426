#include "shell/compile_commands.h"

#include "shell/command_state.h"

bool CCompileCommand::IsEnabled() { return CommandState::IsOpen(); }
bool CPreviewCommand::IsEnabled() { return CommandState::IsOpen(); }

// The compile and preview work goes here (worker thread, wait dialog, host start).
bool CCompileCommand::Execute() { return false; }
bool CPreviewCommand::Execute() { return false; }
