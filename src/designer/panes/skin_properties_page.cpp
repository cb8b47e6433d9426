#include "panes/skin_properties_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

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
    grid->addWidget(new QLabel(QStringLiteral("Skin ID"), skinBox), 0, 0);
    grid->addWidget(m_id, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Copyright"), skinBox), 1, 0);
    grid->addWidget(m_copyright, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description"), skinBox), 2, 0, Qt::AlignTop);
    grid->addWidget(m_description, 2, 1);
    grid->setColumnStretch(1, 1);

    // The version frame keeps its place and size when the pane is resized.
    auto* versionBox = new QGroupBox(QStringLiteral(" Output DLL version"), this);
    auto* versionRow = new QHBoxLayout(versionBox);
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(versionBox);
        field->setObjectName(QStringLiteral("Version%1").arg(i + 1));
        field->setValidator(digits);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        field->setAlignment(Qt::AlignRight);
        versionRow->addWidget(field);
        m_version[size_t(i)] = field;
        connect(field, &QLineEdit::textChanged, this, [this, i] { OnVersionChanged(i); });
    }
    versionBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(skinBox);
    layout->addWidget(versionBox, 0, Qt::AlignLeft);
    layout->addStretch(1);

    setTabOrder(m_id, m_copyright);
    setTabOrder(m_copyright, m_description);
    setTabOrder(m_description, m_version[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(m_version[size_t(i)], m_version[size_t(i + 1)]);

    connect(m_id, &QLineEdit::textChanged, this, &CSkinPropertiesPage::OnIdChanged);
    connect(m_copyright, &QLineEdit::textChanged, this, &CSkinPropertiesPage::OnCopyrightChanged);
    connect(m_description, &QPlainTextEdit::textChanged, this, &CSkinPropertiesPage::OnDescriptionChanged);
}

void CSkinPropertiesPage::Load() {}
void CSkinPropertiesPage::OnIdChanged() {}
void CSkinPropertiesPage::OnCopyrightChanged() {}
void CSkinPropertiesPage::OnDescriptionChanged() {}
void CSkinPropertiesPage::OnVersionChanged(int) {}
