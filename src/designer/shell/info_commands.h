#pragma once

#include "shell/command.h"

// The control info and select-by-image dialogs. The work is in info_commands.cpp.

class CControlInfoCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};

class CSelectControlCommand : public CCommand
{
public:
    bool Execute() override;
    bool IsEnabled() override;
};
