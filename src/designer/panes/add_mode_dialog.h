#pragma once

#include <QDialog>

class QLineEdit;
class CSkinMode;

// Adds a skin mode from an id and a body bitmap. On OK the mode is already in
// the skin and the project marked modified.
class CAddModeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CAddModeDialog(QWidget* parent = nullptr);

    // The mode added on OK (owned by the skin).
    CSkinMode* NewMode() const { return m_newMode; }
    QLineEdit* ModeIdField() const { return m_idEdit; }
    QLineEdit* BitmapField() const { return m_bitmapEdit; }

    void accept() override;

private:
    QLineEdit* m_idEdit;
    QLineEdit* m_bitmapEdit;
    CSkinMode* m_newMode = nullptr;

    void OnBrowse();
};
