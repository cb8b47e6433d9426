#pragma once

class QSize;
class QWidget;

// Moves a top-level `dialog` so that it is centred over `owner` (over the
// owner's screen when there is no owner), kept inside that screen.
void CentreOver(QWidget* dialog, const QWidget* owner);

// Makes `dialog` at least wide enough for its whole title beside the title
// bar's icon and buttons, so that a title made from an id is not cut short.
void WidenForTitle(QWidget* dialog);

// The room the screen that `dialog` will show on (that of `owner` when given) leaves
// for the dialog's client area: its work area less an allowance for the title bar
// and the borders the window manager adds.
QSize ClientRoomOnScreen(const QWidget* dialog, const QWidget* owner);

// The scale, at most 1, at which a picture of `pictureSize` inside `dialog` lets the
// whole dialog (at its size hint with the picture at full size) fit `room`; never
// below a quarter, where it would be too small to read.
double FittingScale(const QSize& dialogHint, const QSize& pictureSize, const QSize& room);
