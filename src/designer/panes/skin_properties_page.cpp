#include "panes/skin_properties_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QApplication>

#include "base/text.h"
#include "io/value_encoding.h"
#include "document/skin.h"
#include "document/skin_project.h"
#include "model/project_document.h"
#include "model/undo_steps.h"
#include "panes/version_part_validator.h"

CSkinPropertiesPage::CSkinPropertiesPage(CProjectDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("SkinPropertiesPage"));

    auto* skinBox = new QGroupBox(QStringLiteral(" Skin properties "), this);
    m_id = new QLineEdit(skinBox);
    m_id->setObjectName(QStringLiteral("SkinId"));
    m_copyright = new QLineEdit(skinBox);
    m_copyright->setObjectName(QStringLiteral("Copyright"));
    m_description = new QPlainTextEdit(skinBox);
    m_description->setObjectName(QStringLiteral("Description"));
    m_description->setTabChangesFocus(true);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_description->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 7 + 10);
    auto* grid = new QGridLayout(skinBox);
    // Each label names its field, also for screen readers.
    const auto label = [skinBox](const QString& text, QWidget* field) {
        auto* l = new QLabel(text, skinBox);
        l->setBuddy(field);
        field->setAccessibleName(text);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Skin ID"), m_id), 0, 0);
    grid->addWidget(m_id, 0, 1);
    grid->addWidget(label(QStringLiteral("Copyright"), m_copyright), 1, 0);
    grid->addWidget(m_copyright, 1, 1);
    grid->addWidget(label(QStringLiteral("Description"), m_description), 2, 0, Qt::AlignTop);
    grid->addWidget(m_description, 2, 1);
    grid->setColumnStretch(1, 1);

    // The version frame keeps its place and size when the pane is resized.
    auto* versionBox = new QGroupBox(QStringLiteral(" Output DLL version"), this);
    auto* versionRow = new QHBoxLayout(versionBox);
    // Each part fits the 16 bits a skin file keeps; more is refused as it is typed.
    const auto* digits = new CVersionPartValidator(this);
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(versionBox);
        field->setObjectName(QStringLiteral("Version%1").arg(i + 1));
        field->setAccessibleName(QStringLiteral("Version part %1").arg(i + 1));
        field->setValidator(digits);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        field->setAlignment(Qt::AlignRight);
        versionRow->addWidget(field);
        m_version[size_t(i)] = field;
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnVersionChanged(i); });
    }
    versionBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // In a pane narrower than the fields need, the page scrolls instead of squeezing
    // them until their digits are cut off.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("SkinPropertiesContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(skinBox);
    layout->addWidget(versionBox, 0, Qt::AlignLeft);
    layout->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SkinPropertiesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    setTabOrder(m_id, m_copyright);
    setTabOrder(m_copyright, m_description);
    setTabOrder(m_description, m_version[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(m_version[size_t(i)], m_version[size_t(i + 1)]);

    // Edits by the user only; the plain-text field has no such signal and is
    // filled with its signals blocked.
    connect(m_id, &QLineEdit::textEdited, this, &CSkinPropertiesPage::OnIdChanged);
    connect(m_copyright, &QLineEdit::textEdited, this, &CSkinPropertiesPage::OnCopyrightChanged);
    connect(m_description, &QPlainTextEdit::textChanged, this, &CSkinPropertiesPage::OnDescriptionChanged);
    connect(&m_document, &CProjectDocument::Changed, this, [this](const CProjectChange& change) {
        if (change.kind == CProjectChange::SkinProperties)
            Load();
    });
}

namespace {

// A version field's number by the rule the compile reads versions with; false
// when the field holds none.
bool ParsePart(const QString& text, int& part)
{
    if (text.isEmpty())
        return false;
    part = ParseVersion(text.toStdString())[0];
    return true;
}

void Fill(QLineEdit& field, const std::string& value)
{
    // A text that reads as the stored value stays as the user typed it.
    if (Trim(field.text().toStdString()) != value)
        field.setText(QString::fromStdString(value));
}

} // namespace

VersionParts CSkinPropertiesPage::ShownVersion() const
{
    VersionParts parts{};
    for (std::size_t i = 0; i < parts.size(); ++i)
        ParsePart(m_version[i]->text(), parts[i]);
    return parts;
}

void CSkinPropertiesPage::Load()
{
    const CSkinProject& project = m_document.Project();
    const CSkin* skin = project.IsOpen() ? project.Skin() : nullptr;
    if (!skin)
        return;
    const QSignalBlocker blockId(m_id);
    const QSignalBlocker blockCopyright(m_copyright);
    const QSignalBlocker blockDescription(m_description);
    Fill(*m_id, skin->Id());
    Fill(*m_copyright, skin->Copyright());
    if (Trim(m_description->toPlainText().toStdString()) != skin->Description())
        m_description->setPlainText(QString::fromStdString(skin->Description()));
    // The version is shown in four parts as the compile reads it; a shorter one
    // ("1.2") stays as it is stored until the user edits it.
    const VersionParts parts = ParseVersion(skin->Version());
    if (parts != ShownVersion() || m_version[0]->text().isEmpty()) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const QSignalBlocker block(m_version[i]);
            m_version[i]->setText(QString::number(parts[i]));
        }
    }
}

void CSkinPropertiesPage::Apply(int field, const std::string& value)
{
    if (!m_document.Project().IsOpen() || !m_document.Project().Skin())
        return;
    const auto which = static_cast<CSkinPropertyStep::Field>(field);
    if (value == CSkinPropertyStep::Get(which))
        return;
    m_document.Push(new CSkinPropertyStep(which, value));
}

// The skin stores the text trimmed; the field keeps what was typed.
void CSkinPropertiesPage::OnIdChanged() { Apply(CSkinPropertyStep::Id, Trim(m_id->text().toStdString())); }

void CSkinPropertiesPage::OnCopyrightChanged()
{
    Apply(CSkinPropertyStep::Copyright, Trim(m_copyright->text().toStdString()));
}

void CSkinPropertiesPage::OnDescriptionChanged()
{
    Apply(CSkinPropertyStep::Description, Trim(m_description->toPlainText().toStdString()));
}

void CSkinPropertiesPage::OnVersionChanged(int index)
{
    QLineEdit* field = m_version[std::size_t(index)];
    int part = 0;
    if (!ParsePart(field->text(), part)) {
        QApplication::beep();
        field->setFocus();
    }
    Apply(CSkinPropertyStep::Version, FormatVersion(ShownVersion()));
}
