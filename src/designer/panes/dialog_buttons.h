#pragma once

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The narrow "..." button beside a path or colour field; it never takes the
// Enter key from the dialog's default button.
QPushButton* BrowseButton(QWidget* parent);

// "OK" (the default button) and "Cancel", wired to the dialog's accept and
// reject, at the right of a row that the caller places in its layout.
struct SOkCancelRow
{
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;
};
SOkCancelRow AddOkCancel(QDialog* dialog);

// The layout of a dialog of fields: `grid` (its middle column stretching)
// above the OK/Cancel row, with the usual margins, at least `minChars`
// average characters wide.
void LayOutFieldDialog(QDialog* dialog, QGridLayout* grid, const SOkCancelRow& buttons, int minChars);
