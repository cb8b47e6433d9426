#pragma once

#include <string>

class CPanelControl;
class CSliderControl;
class CTextLabelControl;

// The few things a control asks of the user interface. The core decides what
// is shown; the designer implements this with Qt (message boxes, the property
// dialogs, the file explorer).
class CControlUi
{
public:
    virtual ~CControlUi() = default;

    // A message box with `caption` as title, `text` and the information icon.
    virtual void ShowInformation(const std::string& caption, const std::string& text) = 0;

    // The modal properties dialogs. On OK the values go into the control and
    // the answer is true when one changed (the caller records the edit);
    // Cancel, or OK without a change, gives false and changes nothing.
    virtual bool EditPanelProperties(CPanelControl& panel) = 0;
    virtual bool EditTextLabelProperties(CTextLabelControl& label) = 0;
    virtual bool EditSliderProperties(CSliderControl& slider) = 0;

    // Opens an existing folder in the system's file explorer.
    virtual void ExploreFolder(const std::string& path) = 0;
};
