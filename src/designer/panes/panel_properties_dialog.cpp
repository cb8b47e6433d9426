/*
 * Edits a copy of the panel's icon background colour, taken when the dialog is constructed. The
 * picker changes that copy and the swatch mirrors it; OK compares it with the panel and records
 * whether it differs.
 */
#include "panes/panel_properties_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/messages.h"
#include "controls/panel_control.h"
#include "panes/color_swatch.h"
#include "panes/dialog_placement.h"

CPanelPropertiesDialog::CPanelPropertiesDialog(CPanelControl& panel, QWidget* parent)
    : QDialog(parent), m_panel(panel), m_colour(panel.GetIconsBackgroundColour())
{
    setObjectName(QStringLiteral("PanelProperties"));
    setWindowTitle(QString::fromStdString(FormatMessage(IDS_PROPERTIES_TITLE, panel.GetId())));
    WidenForTitle(this);

    auto* group = new QGroupBox(QStringLiteral(" Status icon background color "), this);
    m_swatch = new CColorSwatch(group);
    m_swatch->setObjectName(QStringLiteral("ColourSwatch"));
    m_swatch->SetColor(m_colour);
    m_swatch->setMinimumSize(48, 20);
    auto* choose = new QPushButton(QStringLiteral("..."), group);
    choose->setObjectName(QStringLiteral("ChooseColour"));
    m_swatch->setAccessibleName(QStringLiteral("Status icon background color"));
    choose->setAccessibleName(QStringLiteral("Choose status icon background color"));
    choose->setFixedWidth(32);
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_swatch, 1);
    row->addWidget(choose);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    connect(choose, &QPushButton::clicked, this, [this] {
        // ChooseColor works directly on m_colour, so the swatch has to be given the new value to
        // stay in step.
        if (ChooseColor(this, m_colour))
            m_swatch->SetColor(m_colour);
    });
    // accept is virtual, so this connection reaches the override below, which sets m_changed.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CPanelPropertiesDialog::accept()
{
    // Compares values, not clicks: picking another colour and then the old one again counts as
    // unchanged. After Cancel m_changed stays false although m_colour may hold a picked colour, so
    // callers should ask Changed first.
    m_changed = m_colour != m_panel.GetIconsBackgroundColour();
    QDialog::accept();
}
