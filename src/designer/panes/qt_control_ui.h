#pragma once

#include "controls/control_ui.h"

class QWidget;

// What the controls ask of the screen, done with Qt: message boxes, the
// property dialogs and the file explorer. Dialogs are owned by the active window.
class CQtControlUi : public CControlUi
{
public:
    void ShowInformation(const std::string& caption, const std::string& text) override;
    bool EditPanelProperties(CPanelControl& panel) override;
    bool EditTextLabelProperties(CTextLabelControl& label) override;
    bool EditSliderProperties(CSliderControl& slider) override;
    void ExploreFolder(const std::string& path) override;
};
