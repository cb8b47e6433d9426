#include "panes/compile_warnings_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/messages.h"
#include "base/text.h"
#include "panes/dialog_placement.h"

namespace {

QString Message(int id)
{
    return QString::fromStdString(std::string(MessageText(id)));
}

} // namespace

CCompileWarningsDialog::CCompileWarningsDialog(const std::string& warnings, QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(Message(IDS_COMPILATION_WARNINGS_CAPTION));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* above = new QLabel(Message(IDS_COMPILATION_WARNINGS_ABOVE), this);
    above->setObjectName(QStringLiteral("warningsAbove"));
    m_box = new QPlainTextEdit(this);
    m_box->setObjectName(QStringLiteral("warningsBox"));
    m_box->setReadOnly(true);
    m_box->setAccessibleName(QStringLiteral("Compilation warnings"));
    above->setBuddy(m_box);
    // Long paths stay on one line each; the box scrolls sideways instead.
    m_box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text ends each line with CR LF; the box wants plain line feeds.
    std::string text = ReplaceAll(warnings, "\r\n", "\n");
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    m_box->setPlainText(QString::fromStdString(text));
    auto* below = new QLabel(Message(IDS_COMPILATION_WARNINGS_BELOW), this);
    below->setObjectName(QStringLiteral("warningsBelow"));
    below->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(above);
    layout->addWidget(m_box, 1);
    layout->addWidget(below);
    layout->addWidget(buttons);
    resize(640, 300);
}

int CCompileWarningsDialog::Show()
{
    CentreOver(this, parentWidget());
    return exec();
}
