/*
 * Asks for a mode id and a body bitmap and, on OK, has the open skin build a mode from them. The
 * new mode is owned by the dialog and stays outside the skin until the caller takes it. A refusal
 * by the skin is shown as a message and leaves the dialog open with both fields as typed.
 */
#include "panes/add_mode_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/messages.h"
#include "base/my_exception.h"
#include "base/text.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/dialog_buttons.h"
#include "model/message_box.h"

CAddModeDialog::CAddModeDialog(CSkinProject& project, QWidget* parent) : QDialog(parent), m_project(project)
{
    setObjectName(QStringLiteral("AddModeDialog"));
    setWindowTitle(QStringLiteral("Add skin mode"));

    auto* idLabel = new QLabel(QStringLiteral("Mode ID"), this);
    m_idEdit = new QLineEdit(this);
    m_idEdit->setObjectName(QStringLiteral("ModeId"));
    idLabel->setBuddy(m_idEdit);
    auto* bitmapLabel = new QLabel(QStringLiteral("Body bitmap"), this);
    m_bitmapEdit = new QLineEdit(this);
    m_bitmapEdit->setObjectName(QStringLiteral("BodyBitmap"));
    bitmapLabel->setBuddy(m_bitmapEdit);
    auto* browse = BrowseButton(this);
    const SOkCancelRow buttons = AddOkCancel(this);

    auto* grid = new QGridLayout;
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(m_idEdit, 0, 1, 1, 2);
    grid->addWidget(bitmapLabel, 1, 0);
    grid->addWidget(m_bitmapEdit, 1, 1);
    grid->addWidget(browse, 1, 2);
    LayOutFieldDialog(this, grid, buttons, 62);

    connect(browse, &QPushButton::clicked, this, &CAddModeDialog::OnBrowse);
    adjustSize();
    m_idEdit->setFocus();
}

CAddModeDialog::~CAddModeDialog() = default;

// Ownership moves out, so NewMode() gives null afterwards; a caller that wants the raw pointer
// reads it before this.
std::unique_ptr<CSkinMode> CAddModeDialog::TakeNewMode() { return std::move(m_newMode); }

void CAddModeDialog::OnBrowse()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      Messages::FileFilters(IDS_FILTER_BITMAPS, "*.bmp"), nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    // A cancelled file dialog returns an empty string; the path already in the field then stays.
    if (!file.isEmpty())
        m_bitmapEdit->setText(QDir::toNativeSeparators(file));
}

void CAddModeDialog::accept()
{
    // Only the id is trimmed; the bitmap path goes to the skin exactly as entered.
    const std::string id = Trim(m_idEdit->text().toStdString());
    const std::string bitmap = m_bitmapEdit->text().toStdString();
    CSkinProject& project = m_project;
    if (!project.Skin())
        return;
    try {
        // The skin checks both fields and refuses with its own messages.
        m_newMode = project.Skin()->MakeMode(id, bitmap);
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text(), this);
        return;
    }
    // Reached only after MakeMode has returned; each earlier return keeps the dialog open for
    // another try.
    QDialog::accept();
}
