#pragma once

#include "shell/command.h"

class CSkinViewerWindow;

// View > "Preview in skin viewer": compiles silently, as the preview does, then shows the
// new skin file in the skin viewer, the project's current mode first. Enabled while a
// project is open. The viewer reads the skin file only, never the project.
class CSkinViewerCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;

    // The viewer window the command opened and still shows, or null. One window serves
    // every run: a second run shows the recompiled file in it.
    static CSkinViewerWindow* Window();
};
