#pragma once

class QWidget;

// Moves a top-level `dialog` so that it is centred over `owner` (over the
// owner's screen when there is no owner), kept inside that screen.
void CentreOver(QWidget* dialog, const QWidget* owner);

// Makes `dialog` at least wide enough for its whole title beside the title
// bar's icon and buttons, so that a title made from an id is not cut short.
void WidenForTitle(QWidget* dialog);
