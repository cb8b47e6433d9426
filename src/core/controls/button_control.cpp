/*
 * Settles from the id, once at construction, whether a button has three or four image states;
 * CButtonBase saves, compiles and lists images from that answer.
 */
#include "controls/button_control.h"

#include <array>

#include "base/text.h"

namespace {

constexpr std::array<std::string_view, 4> kWithDisabled = {ImageState::Normal, ImageState::Pressed, ImageState::Hover,
                                                           ImageState::Disabled};

// The host never disables these three, so they have no disabled look.
bool NeverDisabled(std::string_view id)
{
    return EqualsNoCase(id, "main_menu") || EqualsNoCase(id, "minimize") || EqualsNoCase(id, "exit");
}

} // namespace

CButtonControl::CButtonControl(CControlMode& mode, std::string id)
    : CButtonBase(mode, std::move(id)), m_hasDisabledImage(!NeverDisabled(m_id))
{
}

StateList CButtonControl::GetImageStates() const
{
    // Works because Disabled stands last in the array: the first 3 entries are Normal, Pressed and
    // Hover.
    return StateList(kWithDisabled).first(m_hasDisabledImage ? 4 : 3);
}
