#pragma once

#include <QDialog>

#include "base/geometry.h"

class CColorSwatch;
class CPanelControl;

// The panel's one property: the colour behind the host's status icons.
class CPanelPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    CPanelPropertiesDialog(CPanelControl& panel, QWidget* parent = nullptr);

    // Shows the dialog; true when OK stored a different colour.
    static bool Edit(CPanelControl& panel, QWidget* parent);

    ColorRef EditedColour() const { return m_colour; }
    void accept() override;
    bool Changed() const { return m_changed; }

private:
    CPanelControl& m_panel;
    ColorRef m_colour;
    CColorSwatch* m_swatch = nullptr;
    bool m_changed = false;
};
