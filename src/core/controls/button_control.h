#pragma once

#include "controls/button_base.h"

// Push buttons, the main menu button and the minimize button. All but
// main_menu, minimize and exit also have a disabled image.
class CButtonControl : public CButtonBase
{
public:
    CButtonControl(CControlMode& mode, std::string id);

    std::string_view GetElementName() const override { return "button"; }
    StateList GetImageStates() const override;
    bool HasDisabledImage() const noexcept { return m_hasDisabledImage; }

private:
    bool m_hasDisabledImage;
};
