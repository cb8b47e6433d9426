#pragma once

#include "shell/command.h"

// Compile the project into its skin file, and preview that file in the host.
// The work is in compile_commands.cpp.

class CCompileCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CPreviewCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};
