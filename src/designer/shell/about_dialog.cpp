/*
 * Builds the About box entirely in the constructor: a sunken frame with the program icon beside
 * one line of text, and an OK button beneath it. No widget is kept in a member; each belongs to
 * the dialog, directly or through the frame, and is deleted with it.
 */
#include "shell/about_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/messages.h"
#include "model/message_box.h"
#include "shell/toolbar_icons.h"

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About"));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* icon = new QLabel(frame);
    icon->setPixmap(Icons::ProgramPixmap(48));
    // Fixing the label at the pixmap's size keeps the layout from stretching or squeezing the
    // icon.
    icon->setFixedSize(48, 48);
    icon->setAccessibleName(QStringLiteral("Program icon"));
    auto* line = new QLabel(Messages::Text(IDS_ABOUT_LINE), frame);
    line->setObjectName(QStringLiteral("AboutLine"));
    line->setAlignment(Qt::AlignCenter);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(14, 12, 14, 12);
    frameLayout->setSpacing(14);
    frameLayout->addWidget(icon, 0, Qt::AlignVCenter);
    // Only the text has a stretch factor, so it takes the spare width.
    frameLayout->addWidget(line, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(frame, 1);
    auto* buttons = new QHBoxLayout;
    // Equal stretches on both sides keep OK centred at any width.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Qt centres a dialog over its owner when it is shown.
    setMinimumSize(330, 150);
}
