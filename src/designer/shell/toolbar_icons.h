#pragma once

#include <QIcon>
#include <QPixmap>

// The designer's own images: the 16 x 15 toolbar and menu images and the status
// bar's lock icon, drawn in code so that they stay sharp and consistent, and the
// program icon, from the same PNG files that are installed for the desktop.
namespace Icons {

constexpr int kToolbarWidth = 16;
constexpr int kToolbarHeight = 15;

// The toolbar image of a command id; a null pixmap for ids without one.
QPixmap ToolbarImage(int commandId);
// The toolbar image as an icon with a disabled look of its own: faint and grey.
// Qt's generated disabled look barely changes images that are grey already.
QIcon ToolbarIcon(int commandId);
// A 16 x 16 yellow warning triangle with an exclamation mark.
QPixmap LockIcon();
// The program's icon in several sizes.
QIcon ProgramIcon();
// The program icon drawn at one size.
QPixmap ProgramPixmap(int size);

} // namespace Icons
