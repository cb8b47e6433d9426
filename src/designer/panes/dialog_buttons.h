#pragma once

class QPushButton;
class QWidget;

// The narrow "..." button beside a path or colour field; it never takes the
// Enter key from the dialog's default button.
QPushButton* BrowseButton(QWidget* parent);
