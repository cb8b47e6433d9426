#include "panes/skin_properties_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QApplication>

#include "base/text.h"
#include "document/skin.h"
#include "document/skin_project.h"
#include "model/project_document.h"
#include "model/undo_steps.h"

CSkinPropertiesPage::CSkinPropertiesPage(QWidget* parent) : QWidget(parent)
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
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(versionBox);
        field->setObjectName(QStringLiteral("Version%1").arg(i + 1));
        field->setAccessibleName(QStringLiteral("Version part %1").arg(i + 1));
        field->setValidator(digits);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        field->setAlignment(Qt::AlignRight);
        versionRow->addWidget(field);
        m_version[size_t(i)] = field;
        connect(field, &QLineEdit::textChanged, this, [this, i] { OnVersionChanged(i); });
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

    connect(m_id, &QLineEdit::textChanged, this, &CSkinPropertiesPage::OnIdChanged);
    connect(m_copyright, &QLineEdit::textChanged, this, &CSkinPropertiesPage::OnCopyrightChanged);
    connect(m_description, &QPlainTextEdit::textChanged, this, &CSkinPropertiesPage::OnDescriptionChanged);
    if (CProjectDocument* document = CProjectDocument::Instance()) {
        connect(document, &CProjectDocument::Changed, this, [this](const CProjectChange& change) {
            // What this page typed is in its fields already, as typed.
            if (change.kind == CProjectChange::SkinProperties && !m_applying) {
                // Showing what a step did is no edit of its own.
                m_reloading = true;
                Load();
                m_reloading = false;
            }
        });
    }
}

namespace {

CSkin* OpenSkin()
{
    const CSkinProject& project = CSkinProject::Instance();
    return project.IsOpen() ? project.Skin() : nullptr;
}

// A version field as a signed 32-bit number; false when empty or not one.
bool ParsePart(const QString& text, int32_t& part)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return false;
    part = value;
    return true;
}

} // namespace

std::array<int32_t, 4> CSkinPropertiesPage::SplitVersion(const std::string& version)
{
    // Four decimal numbers separated by points, read from the left; reading stops
    // at the first part that is not a number, and the rest stay 0 ("1.2" is 1.2.0.0).
    std::array<int32_t, 4> parts{0, 0, 0, 0};
    size_t at = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            if (at >= version.size() || version[at] != '.')
                break;
            ++at;
        }
        while (at < version.size() && (version[at] == ' ' || version[at] == '\t'))
            ++at;
        size_t end = at;
        if (end < version.size() && (version[end] == '-' || version[end] == '+'))
            ++end;
        const size_t digits = end;
        while (end < version.size() && version[end] >= '0' && version[end] <= '9')
            ++end;
        if (end == digits)
            break;
        bool ok = false;
        const long long value = QString::fromStdString(version.substr(at, end - at)).toLongLong(&ok);
        parts[i] = ok ? static_cast<int32_t>(static_cast<uint32_t>(value)) : 0;
        at = end;
    }
    return parts;
}

void CSkinPropertiesPage::Load()
{
    const CSkin* skin = OpenSkin();
    if (!skin)
        return;
    // Split the version first: filling the fields then writes back the same four
    // parts, so a four-part version never marks the project modified.
    m_parts = SplitVersion(skin->Version());
    const std::string id = skin->Id();
    const std::string copyright = skin->Copyright();
    QString description = QString::fromStdString(skin->Description());
    m_loading = true;
    m_description->setPlainText(description);
    m_loading = false;
    // The one-line fields apply their text as they are filled, as every change does.
    m_id->setText(QString::fromStdString(id));
    m_copyright->setText(QString::fromStdString(copyright));
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = m_version[size_t(i)];
        const QSignalBlocker block(field);
        field->setText(QString::number(m_parts[size_t(i)]));
    }
    OnVersionChanged(-1);
}

void CSkinPropertiesPage::Apply(int field, const std::string& value)
{
    if (!OpenSkin() || m_reloading)
        return;
    const auto which = static_cast<CSkinPropertyStep::Field>(field);
    if (value == CSkinPropertyStep::Get(which))
        return;
    m_applying = true;
    PushStep(new CSkinPropertyStep(which, value));
    m_applying = false;
}

// The skin stores the text trimmed; the field keeps what was typed.
void CSkinPropertiesPage::OnIdChanged() { Apply(CSkinPropertyStep::Id, Trim(m_id->text().toStdString())); }

void CSkinPropertiesPage::OnCopyrightChanged()
{
    Apply(CSkinPropertyStep::Copyright, Trim(m_copyright->text().toStdString()));
}

void CSkinPropertiesPage::OnDescriptionChanged()
{
    if (!m_loading)
        Apply(CSkinPropertyStep::Description, Trim(m_description->toPlainText().toStdString()));
}

void CSkinPropertiesPage::OnVersionChanged(int index)
{
    if (index >= 0) {
        QLineEdit* field = m_version[size_t(index)];
        int32_t part = 0;
        if (!ParsePart(field->text(), part)) {
            part = 0;
            QApplication::beep();
            field->setFocus();
        }
        m_parts[size_t(index)] = part;
    }
    Apply(CSkinPropertyStep::Version, QStringLiteral("%1.%2.%3.%4")
                                          .arg(m_parts[0])
                                          .arg(m_parts[1])
                                          .arg(m_parts[2])
                                          .arg(m_parts[3])
                                          .toStdString());
}
