/*
 * Asks for a project's name and folder, and for a new project also whether to start empty or from
 * a skin file. OK copies the fields into members, checks them one after another and then runs the
 * caller's commit function, if one was set. The first failure shows a message, puts the focus on
 * the field to correct and leaves the dialog open. The location is remembered and the dialog
 * closed only when all of this has passed, so the result getters are meant to be read after an
 * accepted dialog.
 */
#include "panes/new_project_dialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/messages.h"
#include "base/text.h"
#include "document/skin_project.h"
#include "io/file_system.h"
#include "io/portable_name.h"
#include "panes/dialog_buttons.h"
#include "model/message_box.h"
#include "model/settings.h"

CNewProjectDialog::CNewProjectDialog(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("NewProjectDialog"));
    setWindowTitle(mode == SaveAs ? QStringLiteral("Save project as") : QStringLiteral("New project"));

    auto* nameLabel = new QLabel(QStringLiteral("Project name"), this);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("ProjectName"));
    nameLabel->setBuddy(m_nameEdit);
    auto* locationLabel = new QLabel(QStringLiteral("Location"), this);
    m_locationEdit = new QLineEdit(this);
    m_locationEdit->setObjectName(QStringLiteral("Location"));
    locationLabel->setBuddy(m_locationEdit);
    m_browseLocation = BrowseButton(this);
    m_browseLocation->setObjectName(QStringLiteral("BrowseLocation"));
    m_emptyRadio = new QRadioButton(QStringLiteral("Empty project"), this);
    m_fromSkinRadio = new QRadioButton(QStringLiteral("Create from skin"), this);
    // The ids given to the group are the Source values. The group also makes the two buttons
    // exclusive, whatever layout they end up in.
    auto* sourceGroup = new QButtonGroup(this);
    sourceGroup->addButton(m_emptyRadio, EmptyProject);
    sourceGroup->addButton(m_fromSkinRadio, FromSkin);
    m_skinEdit = new QLineEdit(this);
    m_skinEdit->setObjectName(QStringLiteral("SkinFile"));
    m_skinEdit->setAccessibleName(QStringLiteral("Skin file"));
    m_browseSkin = BrowseButton(this);
    m_browseSkin->setObjectName(QStringLiteral("BrowseSkin"));
    m_browseSkin->setAccessibleName(QStringLiteral("Browse for the skin file"));
    m_browseLocation->setAccessibleName(QStringLiteral("Browse for the location"));
    const SOkCancelRow buttons = AddOkCancel(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    layout->addWidget(nameLabel);
    layout->addWidget(m_nameEdit);
    layout->addSpacing(6);
    layout->addWidget(locationLabel);
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(m_locationEdit, 1);
    locationRow->addWidget(m_browseLocation);
    layout->addLayout(locationRow);
    // The source widgets are created in both modes, so the tab order, the connections and
    // OnSourceChanged need no case of their own for Save As; they are just laid out here or
    // hidden.
    if (mode == NewProject) {
        layout->addSpacing(10);
        layout->addWidget(m_emptyRadio);
        layout->addWidget(m_fromSkinRadio);
        auto* skinRow = new QHBoxLayout;
        skinRow->addSpacing(20);
        skinRow->addWidget(m_skinEdit, 1);
        skinRow->addWidget(m_browseSkin);
        layout->addLayout(skinRow);
    } else {
        // Saving under a new name has no source to choose.
        for (QWidget* w : std::initializer_list<QWidget*>{m_emptyRadio, m_fromSkinRadio, m_skinEdit, m_browseSkin})
            w->hide();
    }
    layout->addSpacing(16);
    layout->addLayout(buttons.row);

    // The chain follows the visual order, since the widgets were not created in it: both Browse
    // buttons come right after their fields. Hidden source widgets are passed over when tabbing.
    setTabOrder(m_nameEdit, m_locationEdit);
    setTabOrder(m_locationEdit, m_browseLocation);
    setTabOrder(m_browseLocation, m_emptyRadio);
    setTabOrder(m_emptyRadio, m_fromSkinRadio);
    setTabOrder(m_fromSkinRadio, m_skinEdit);
    setTabOrder(m_skinEdit, m_browseSkin);
    setTabOrder(m_browseSkin, m_ok);
    setTabOrder(m_ok, m_cancel);

    // One connection is enough: the buttons exclude each other, so choosing either one toggles the
    // empty choice.
    connect(m_emptyRadio, &QRadioButton::toggled, this, &CNewProjectDialog::OnSourceChanged);
    connect(m_browseLocation, &QPushButton::clicked, this, &CNewProjectDialog::OnBrowseLocation);
    connect(m_browseSkin, &QPushButton::clicked, this, &CNewProjectDialog::OnBrowseSkin);

    // m_location also serves as the starting folder of the location browser, so it is set along
    // with the field.
    m_location = CSettings::Instance().RecentProjectLocation();
    m_locationEdit->setText(QString::fromStdString(m_location));
    m_emptyRadio->setChecked(true);
    OnSourceChanged();

    // Room for about 60 average characters, so the dialog grows with the font.
    const int width = fontMetrics().averageCharWidth() * 60;
    setMinimumWidth(width);
    adjustSize();
    m_nameEdit->setFocus();
}

void CNewProjectDialog::OnSourceChanged()
{
    // Only the enabled state changes. A path typed earlier stays in the field when the user
    // switches to an empty project and is there again on switching back.
    const bool fromSkin = m_fromSkinRadio->isChecked();
    m_skinEdit->setEnabled(fromSkin);
    m_browseSkin->setEnabled(fromSkin);
}

void CNewProjectDialog::OnBrowseLocation()
{
    // Starts at the location of the dialog's opening, the last browse or the last refused OK.
    const QString folder = QFileDialog::getExistingDirectory(Messages::ActiveOwner(), QString(),
                                                             QString::fromStdString(m_location));
    // An empty result means the folder dialog was cancelled; the typed location then stays.
    if (folder.isEmpty())
        return;
    m_location = QDir::toNativeSeparators(folder).toStdString();
    m_locationEdit->setText(QString::fromStdString(m_location));
}

void CNewProjectDialog::OnBrowseSkin()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      Messages::FileFilters(IDS_FILTER_SKIN, "*.dll"), nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    if (!file.isEmpty())
        m_skinEdit->setText(QDir::toNativeSeparators(file));
}

// Returns nothing, so accept can leave with `return Refuse(...)` and thereby skip QDialog::accept,
// which keeps the dialog open. Selecting the whole text lets the user type a replacement at once.
void CNewProjectDialog::Refuse(const std::string& text, QLineEdit* focus)
{
    Messages::ShowFailure(text, this);
    focus->setFocus();
    focus->selectAll();
}

void CNewProjectDialog::accept()
{
    // The trimmed name goes back into the field, so the user sees the name that is checked and
    // used: "  Clock " becomes "Clock".
    m_name = Trim(m_nameEdit->text().toStdString());
    m_nameEdit->setText(QString::fromStdString(m_name));
    m_location = m_locationEdit->text().toStdString();
    // Stored even for an empty project, so callers have to look at SourceChoice before using the
    // skin file.
    m_skinFile = m_skinEdit->text().toStdString();
    // Save As always ends up with EmptyProject, since the radio buttons count only for a new
    // project.
    m_source = m_mode == NewProject && m_fromSkinRadio->isChecked() ? FromSkin : EmptyProject;

    // The name is examined once, but its faults are reported in two steps: a missing name first,
    // then a missing skin file, and the finer faults of the name after that. With both fields
    // blank the user is thus asked for the name first.
    const ProjectNameFault fault = CheckProjectName(m_name);
    if (fault == ProjectNameFault::empty)
        return Refuse(FormatMessage(IDS_SPECIFY_PROJECT_NAME), m_nameEdit);
    if (m_source == FromSkin && m_skinFile.empty())
        return Refuse(FormatMessage(IDS_SPECIFY_SKIN_FILE), m_skinEdit);
    if (fault == ProjectNameFault::reservedCharacter)
        return Refuse(FormatMessage(IDS_PROJECT_NAME_INVALID_CHAR), m_nameEdit);
    if (fault == ProjectNameFault::notAFolderName)
        return Refuse(FormatMessage(IDS_PROJECT_NAME_NOT_A_FOLDER, m_name), m_nameEdit);
    // Refused here rather than by the save that would fail with "File name too long".
    if (fault == ProjectNameFault::tooLong)
        return Refuse(FormatMessage(IDS_PROJECT_NAME_TOO_LONG, m_name.size() + kProjectFileExtension.size(),
                                    kMaxPortableNameBytes),
                      m_nameEdit);
    // The location must be a folder we can work in; it stays the current folder,
    // so later file dialogs start there.
    if (m_location.empty() || !QDir::setCurrent(QString::fromStdString(m_location)))
        return Refuse(FormatMessage(IDS_INVALID_LOCATION), m_locationEdit);
    // Reading the current folder back after setCurrent turns a relative location into an absolute
    // one.
    m_fullLocation = QDir::toNativeSeparators(QDir::currentPath()).toStdString();
    // Hidden folders of imports killed in earlier runs go first.
    SweepLeftovers(m_fullLocation);
    // The project gets a folder of its own below the location: "Clock" in /work means /work/Clock,
    // and an existing entry there is refused. The test comes after the sweep, so it sees the
    // location as the sweep left it.
    const std::string folder = JoinPath(m_fullLocation, m_name);
    if (FileExists(folder))
        return Refuse(FormatMessage(IDS_PROJECT_FOLDER_EXISTS, folder), m_nameEdit);

    if (m_commit) {
        try {
            // The wait cursor object lives inside the try block, so it is destroyed before the
            // handler shows its message.
            CWaitCursor wait;
            m_commit();
        } catch (const CMyException& e) {
            // Other exception types are not caught here and leave accept with the dialog still
            // open.
            return Refuse(e.Text(), m_source == FromSkin ? m_skinEdit : m_locationEdit);
        }
    }
    CSettings::Instance().SetRecentProjectLocation(m_location);
    QDialog::accept();
}
