#include "panes/compile_warnings_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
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
    // Whole lines: the dialog grows to the longest one (within the screen), and a
    // line longer than that wraps instead of hiding its end behind a scroll bar.
    m_box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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

    int longest = 0;
    for (const QString& line : m_box->toPlainText().split(QLatin1Char('\n')))
        longest = std::max(longest, m_box->fontMetrics().horizontalAdvance(line));
    // The text's margins, the frame and a vertical scroll bar beside the longest line.
    const int chrome = 2 * (m_box->frameWidth() + static_cast<int>(m_box->document()->documentMargin())) +
                       m_box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    const QMargins margins = layout->contentsMargins();
    int width = std::max(640, longest + chrome + margins.left() + margins.right());
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    resize(width, 300);
}

int CCompileWarningsDialog::Show()
{
    CentreOver(this, parentWidget());
    return exec();
}
