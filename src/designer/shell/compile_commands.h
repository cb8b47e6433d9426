#pragma once

#include "shell/command.h"

// Compile the project into its skin file, and preview that file in the host.

// Saves the project, compiles it on a worker thread behind the wait dialog and
// reports: the warnings (if any) and "Compiled successfully.", or the failure.
// Silent (the preview's own compile) reports failures only.
class CCompileCommand : public CCommand
{
public:
    explicit CCompileCommand(bool silent = false) : m_silent(silent) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    bool m_silent;
};

// Compiles silently, points the host's "Skin" and "SkinMode" at the new skin
// file and mode, starts the host, and puts the old values back once the user
// has closed "Auralis has been started.".
class CPreviewCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};
