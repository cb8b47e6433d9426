#pragma once

#include <QDialog>

#include "base/geometry.h"

class CColorSwatch;
class CPanelControl;

// The panel's one property: the colour behind the host's status icons. OK
// hands the colour back; the dialog never changes the panel.
class CPanelPropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    CPanelPropertiesDialog(CPanelControl& panel, QWidget* parent = nullptr);

    ColorRef EditedColour() const { return m_colour; }
    void accept() override;
    bool Changed() const { return m_changed; }

private:
    CPanelControl& m_panel;
    ColorRef m_colour;
    CColorSwatch* m_swatch = nullptr;
    bool m_changed = false;
};
