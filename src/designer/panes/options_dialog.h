#pragma once

#include <QDialog>

class QLineEdit;

// The designer's own options: for now the image editor that "Edit image" opens
// images with. Returns the values; the caller stores them.
class COptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit COptionsDialog(const QString& imageEditor, QWidget* parent = nullptr);

    // The program as entered, blanks trimmed; empty: the desktop's default program.
    QString ImageEditor() const;
    QLineEdit* ImageEditorField() const { return m_editor; }

private:
    QLineEdit* m_editor;

    void OnBrowse();
};
