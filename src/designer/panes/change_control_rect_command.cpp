/*
 * Marks the project modified and gives the control its new rectangle, unless nothing would change.
 */
#include "panes/change_control_rect_command.h"

#include "controls/skin_control.h"
#include "document/skin_project.h"

bool CChangeControlRectCommand::Execute()
{
    if (m_newRect == m_oldRect)
        return false;
    CSkinProject::Instance().SetModified(true);
    m_control.SetRect(m_newRect);
    return true;
}
