#pragma once

class QWidget;

// Moves a top-level `dialog` so that it is centred over `owner` (over the
// owner's screen when there is no owner), kept inside that screen.
void CentreOver(QWidget* dialog, const QWidget* owner);
