#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The designer's own images: the toolbar and menu images, drawn as SVG files in the
// resources, the status bar's lock icon, and the program icon, from the same PNG
// files that are installed for the desktop.
namespace Icons {

constexpr int kToolbarSize = 16;

// The toolbar image in `resource` (":/icons/toolbar/....svg") at the usual screen
// scales; a null icon when the resource is missing or not a valid SVG.
QIcon ToolbarIcon(const QString& resource);
// A 16 x 16 yellow warning triangle with an exclamation mark.
QPixmap LockIcon();
// The program's icon in several sizes.
QIcon ProgramIcon();
// The program icon drawn at one size.
QPixmap ProgramPixmap(int size);

} // namespace Icons
