#pragma once

#include "shell/command.h"

// Edit > Update from design: reads the open project's layered design again and
// applies what changed there (images, positions and sizes, new controls and modes,
// and what the design dropped of its own; see PlanDesignUpdate) as one undo step.
// `quiet` (Follow the design): the outcome and any failure go to the status bar
// instead of a message box.
class CUpdateFromDesignCommand : public CCommand
{
public:
    explicit CUpdateFromDesignCommand(bool quiet = false) : m_quiet(quiet) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    bool m_quiet;
};

// Edit > Follow the design: watches the design file and updates whenever it is saved.
class CFollowDesignCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};
