#pragma once

#include <QPoint>

#include "shell/command.h"

class QMenu;
class CSkinMode;

// The context menu of a mode in the skin tree: Load body bitmap, Rename and Remove.
namespace ModeMenu {

inline constexpr const char* kLoadBody = "ModeLoadBody";

// Fills `menu` for `mode`; the chosen action carries itself out.
void Build(QMenu& menu, CSkinMode& mode);

} // namespace ModeMenu

// Opens the mode menu at a screen point for the tree's selected mode.
class CModeMenuCommand : public CCommand
{
public:
    CModeMenuCommand(CSkinMode& mode, const QPoint& screenPoint) : m_mode(mode), m_point(screenPoint) {}
    bool Execute() override;
    bool IsEnabled() override;

private:
    CSkinMode& m_mode;
    QPoint m_point;
};
