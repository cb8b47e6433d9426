#pragma once

#include <QPoint>

#include "shell/command.h"

// Opens the control menu at a screen point for the current mode's selected
// control and carries out the chosen item; the body editor is repainted after.
class CControlMenuCommand : public CCommand
{
public:
    explicit CControlMenuCommand(const QPoint& screenPoint) : m_point(screenPoint) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    QPoint m_point;
};
