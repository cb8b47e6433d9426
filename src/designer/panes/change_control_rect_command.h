#pragma once

#include "base/geometry.h"
#include "shell/command.h"

class CSkinControl;

// Gives a control a new rectangle (a drag or an arrow key in the body editor).
// Equal rectangles change nothing, so a click without movement is no change.
class CChangeControlRectCommand : public CCommand
{
public:
    CChangeControlRectCommand(CSkinControl& control, const CRect& newRect, const CRect& oldRect)
        : m_control(control), m_newRect(newRect), m_oldRect(oldRect)
    {
    }
    bool Execute() override;
    bool IsEnabled() override { return true; }

private:
    CSkinControl& m_control;
    CRect m_newRect;
    CRect m_oldRect;
};
