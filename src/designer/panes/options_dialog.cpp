/*
 * Edits the path of the image editor program, typed or picked with a file dialog. The line edit is
 * the only store: browsing writes into it and ImageEditor reads it, so the caller fetches the
 * value after OK and keeps it.
 */
#include "panes/options_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "panes/dialog_buttons.h"

COptionsDialog::COptionsDialog(const QString& imageEditor, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral("Options"));

    auto* label = new QLabel(QStringLiteral("&Image editor"), this);
    m_editor = new QLineEdit(imageEditor, this);
    m_editor->setObjectName(QStringLiteral("ImageEditor"));
    m_editor->setPlaceholderText(QStringLiteral("The desktop's program for BMP files"));
    label->setBuddy(m_editor);
    auto* browse = BrowseButton(this);
    browse->setObjectName(QStringLiteral("Browse"));
    auto* hint = new QLabel(QStringLiteral("\"Edit image\" in a control's menu opens the image file with this program. "
                                           "Leave it empty to use the program the desktop opens BMP files with."),
                            this);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    const SOkCancelRow buttons = AddOkCancel(this);

    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_editor, 0, 1);
    grid->addWidget(browse, 0, 2);
    // The hint starts under the field and spans the Browse column too, leaving the label column
    // free.
    grid->addWidget(hint, 1, 1, 1, 2);
    LayOutFieldDialog(this, grid, buttons, 64);

    connect(browse, &QPushButton::clicked, this, &COptionsDialog::OnBrowse);
    adjustSize();
    m_editor->setFocus();
}

QString COptionsDialog::ImageEditor() const { return m_editor->text().trimmed(); }

void COptionsDialog::OnBrowse()
{
    // The file dialog opens in the folder of the program entered so far: /usr/bin/paint leads to
    // /usr/bin.
    const QString program = QFileDialog::getOpenFileName(this, QStringLiteral("Image editor"),
                                                         QFileInfo(ImageEditor()).path());
    // Cancelling gives an empty name, which must not wipe out the entry, because an empty entry
    // has a meaning of its own.
    if (!program.isEmpty())
        m_editor->setText(QDir::toNativeSeparators(program));
}
