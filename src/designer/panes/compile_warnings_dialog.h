#pragma once

#include <string>

#include <QDialog>

class QPlainTextEdit;

// "Compilation warnings": the images whose size did not fit their control, one
// line each, in a read-only box between the two explanations. Modal, OK only.
class CCompileWarningsDialog : public QDialog
{
    Q_OBJECT

public:
    // `warnings` is the compilation warnings text (CR LF line ends).
    explicit CCompileWarningsDialog(const std::string& warnings, QWidget* owner = nullptr);

    // Shows the dialog modally, centred over its owner.
    int Show();

    QPlainTextEdit* WarningsBox() const { return m_box; }

private:
    QPlainTextEdit* m_box = nullptr;
};
