#include "panes/add_mode_dialog.h"

#include <algorithm>
#include <array>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "base/messages.h"
#include "base/my_exception.h"
#include "base/text.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/color_swatch.h"
#include "panes/dialog_buttons.h"
#include "model/message_box.h"

namespace {

// Mode ids that skins commonly use; those the skin has already are left out.
constexpr std::array<const char*, 5> kCommonModeIds = {"Full", "Compact", "Mini", "Normal", "Wide"};

QSpinBox* SideField(int value, const char* name, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(QLatin1String(name));
    field->setRange(1, kMaxBitmapSide);
    field->setValue(value);
    field->setSuffix(QStringLiteral(" px"));
    return field;
}

} // namespace

CAddModeDialog::CAddModeDialog(CSkinProject& project, QWidget* parent) : QDialog(parent), m_project(project)
{
    setObjectName(QStringLiteral("AddModeDialog"));
    setWindowTitle(QStringLiteral("Add skin mode"));

    auto* idLabel = new QLabel(QStringLiteral("Mode ID"), this);
    m_idBox = new QComboBox(this);
    m_idBox->setObjectName(QStringLiteral("ModeIdBox"));
    m_idBox->setEditable(true);
    m_idBox->setInsertPolicy(QComboBox::NoInsert);
    m_idBox->lineEdit()->setObjectName(QStringLiteral("ModeId"));
    if (const CSkin* skin = project.Skin())
        for (const char* id : kCommonModeIds) {
            const std::string key = ModeFolderKey(id);
            const bool taken = std::any_of(skin->Modes().begin(), skin->Modes().end(),
                                           [&](const auto& entry) { return ModeFolderKey(entry.second->Id()) == key; });
            if (!taken)
                m_idBox->addItem(QString::fromLatin1(id));
        }
    m_idBox->setCurrentIndex(-1);
    m_idBox->setEditText({});
    idLabel->setBuddy(m_idBox);

    m_fromFile = new QRadioButton(QStringLiteral("Body &bitmap"), this);
    m_fromFile->setObjectName(QStringLiteral("BodyFromFile"));
    m_fromFile->setChecked(true);
    m_bitmapEdit = new QLineEdit(this);
    m_bitmapEdit->setObjectName(QStringLiteral("BodyBitmap"));
    m_bitmapEdit->setAccessibleName(QStringLiteral("Body bitmap"));
    m_browse = BrowseButton(this);

    m_blank = new QRadioButton(QStringLiteral("Bla&nk body"), this);
    m_blank->setObjectName(QStringLiteral("BlankBody"));
    const CSize size = CSkinMode::kPlaceholderBodySize;
    m_width = SideField(size.cx, "BlankWidth", this);
    m_width->setAccessibleName(QStringLiteral("Blank body width"));
    m_height = SideField(size.cy, "BlankHeight", this);
    m_height->setAccessibleName(QStringLiteral("Blank body height"));
    m_swatch = new CColorSwatch(this);
    m_swatch->setObjectName(QStringLiteral("BlankColor"));
    m_swatch->setMinimumSize(40, 20);
    m_swatch->SetColor(MakeColor(255, 255, 255));
    m_chooseColor = new QPushButton(QStringLiteral("Co&lor..."), this);
    m_chooseColor->setAccessibleName(QStringLiteral("Choose blank body color"));
    m_chooseColor->setObjectName(QStringLiteral("ChooseBlankColor"));
    auto* blankRow = new QHBoxLayout;
    blankRow->addWidget(m_width);
    blankRow->addWidget(new QLabel(QStringLiteral("x"), this));
    blankRow->addWidget(m_height);
    blankRow->addWidget(m_swatch, 1);
    blankRow->addWidget(m_chooseColor);

    const SOkCancelRow buttons = AddOkCancel(this);
    auto* grid = new QGridLayout;
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(m_idBox, 0, 1, 1, 2);
    grid->addWidget(m_fromFile, 1, 0);
    grid->addWidget(m_bitmapEdit, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    grid->addWidget(m_blank, 2, 0);
    grid->addLayout(blankRow, 2, 1, 1, 2);
    LayOutFieldDialog(this, grid, buttons, 62);

    connect(m_browse, &QPushButton::clicked, this, &CAddModeDialog::OnBrowse);
    connect(m_chooseColor, &QPushButton::clicked, this, [this] {
        ColorRef colour = m_swatch->Color();
        if (ChooseColor(this, colour))
            m_swatch->SetColor(colour);
    });
    connect(m_fromFile, &QRadioButton::toggled, this, &CAddModeDialog::EnableChoice);
    EnableChoice();
    adjustSize();
    m_idBox->setFocus();
}

CAddModeDialog::~CAddModeDialog() = default;

QLineEdit* CAddModeDialog::ModeIdField() const { return m_idBox->lineEdit(); }

void CAddModeDialog::SetBodyReader(BodyReader reader, QString filters)
{
    m_readBody = std::move(reader);
    m_filters = std::move(filters);
}

std::unique_ptr<CSkinMode> CAddModeDialog::TakeNewMode() { return std::move(m_newMode); }

void CAddModeDialog::EnableChoice()
{
    const bool file = m_fromFile->isChecked();
    m_bitmapEdit->setEnabled(file);
    m_browse->setEnabled(file);
    for (QWidget* w : std::initializer_list<QWidget*>{m_width, m_height, m_swatch, m_chooseColor})
        w->setEnabled(!file);
}

void CAddModeDialog::OnBrowse()
{
    const QString filters = m_readBody ? m_filters : Messages::FileFilters(IDS_FILTER_BITMAPS, "*.bmp");
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), filters, nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    if (!file.isEmpty())
        m_bitmapEdit->setText(QDir::toNativeSeparators(file));
}

void CAddModeDialog::accept()
{
    const std::string id = Trim(m_idBox->currentText().toStdString());
    const QString file = m_bitmapEdit->text().trimmed();
    const CSkin* skin = m_project.Skin();
    if (!skin)
        return;
    try {
        // The skin checks the id and the body and refuses with its own messages
        // (an empty body is "Specify body bitmap").
        if (m_blank->isChecked()) {
            CSkinBitmap body;
            body.CreateFilled(m_width->value(), m_height->value(), m_swatch->Color());
            m_newMode = skin->MakeMode(id, std::move(body));
        } else if (m_readBody) {
            m_newMode = skin->MakeMode(id, file.isEmpty() ? CSkinBitmap() : m_readBody(file));
        } else {
            m_newMode = skin->MakeMode(id, file.toStdString());
        }
    } catch (const CMyException& e) {
        Messages::ShowFailure(e.Text(), this);
        return;
    }
    QDialog::accept();
}
