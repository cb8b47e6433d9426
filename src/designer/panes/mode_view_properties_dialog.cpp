/*
 * Lets the user pick two label colours and a grid size, starting from a mode's colours and the
 * stored grid setting. The two swatches and the spin box hold the edited values themselves: the
 * picker writes into a swatch, and the getters read the widgets. Nothing is written back to the
 * mode or the settings here, so a cancelled dialog needs no undoing.
 */
#include "panes/mode_view_properties_dialog.h"

#include <algorithm>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "panes/color_swatch.h"
#include "panes/dialog_buttons.h"
#include "panes/layout_geometry.h"
#include "model/settings.h"
#include "model/message_box.h"

namespace {

// Hands the swatch and its button back through the reference parameters, so the caller can name
// them and connect them. Both are children of the returned box, which belongs to `parent`.
QGroupBox* ColourFrame(const QString& title, CColorSwatch*& swatch, QPushButton*& button, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    swatch = new CColorSwatch(box);
    swatch->setMinimumSize(56, 24);
    button = BrowseButton(box);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(swatch, 1);
    layout->addWidget(button);
    return box;
}

} // namespace

CModeViewPropertiesDialog::CModeViewPropertiesDialog(const CSkinMode* mode, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ModeViewPropertiesDialog"));
    setWindowTitle(QStringLiteral("Mode view properties"));

    QPushButton* chooseLabel = nullptr;
    QPushButton* chooseSelected = nullptr;
    QGroupBox* labelBox = ColourFrame(QStringLiteral(" Label color "), m_label, chooseLabel, this);
    QGroupBox* selectedBox =
        ColourFrame(QStringLiteral(" Selected label color "), m_selectedLabel, chooseSelected, this);
    chooseLabel->setObjectName(QStringLiteral("ChooseLabelColor"));
    chooseSelected->setObjectName(QStringLiteral("ChooseSelectedLabelColor"));
    m_gridSize = new QSpinBox(this);
    m_gridSize->setObjectName(QStringLiteral("GridSize"));
    m_gridSize->setRange(LayoutGeometry::kMinGrid, LayoutGeometry::kMaxGrid);
    m_gridSize->setSuffix(QStringLiteral(" px"));
    // A stored size outside the range shows as the nearest limit. The explicit int gives the three
    // arguments the single type std::clamp requires.
    m_gridSize->setValue(std::clamp<int>(
        CSettings::Instance().GridSize(), LayoutGeometry::kMinGrid,
        LayoutGeometry::kMaxGrid));
    auto* grid = new QFormLayout;
    grid->addRow(QStringLiteral("&Grid size:"), m_gridSize);
    m_label->setAccessibleName(QStringLiteral("Label color"));
    m_selectedLabel->setAccessibleName(QStringLiteral("Selected label color"));
    chooseLabel->setAccessibleName(QStringLiteral("Choose label color"));
    chooseSelected->setAccessibleName(QStringLiteral("Choose selected label color"));
    const SOkCancelRow buttons = AddOkCancel(this);

    auto* frames = new QHBoxLayout;
    frames->addWidget(labelBox);
    frames->addWidget(selectedBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(frames);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);

    // Without a mode the swatches keep the colour they were constructed with.
    if (mode) {
        m_label->SetColor(mode->LabelColor());
        m_selectedLabel->SetColor(mode->SelLabelColor());
    }

    connect(chooseLabel, &QPushButton::clicked, this, [this] { Choose(m_label); });
    connect(chooseSelected, &QPushButton::clicked, this, [this] { Choose(m_selectedLabel); });
}

void CModeViewPropertiesDialog::Choose(CColorSwatch* swatch)
{
    // The picker works on a copy, which reaches the swatch only after ChooseColor reports success;
    // otherwise the swatch stays as it was.
    ColorRef colour = swatch->Color();
    if (ChooseColor(Messages::ActiveOwner(), colour))
        swatch->SetColor(colour);
}

ColorRef CModeViewPropertiesDialog::LabelColour() const { return m_label->Color(); }

ColorRef CModeViewPropertiesDialog::SelectedLabelColour() const { return m_selectedLabel->Color(); }

// Like the two colours, this is the current state of the widget, so the caller has to read it
// while the dialog still exists and must check for OK itself.
int CModeViewPropertiesDialog::GridSize() const { return m_gridSize->value(); }
