/*
 * Keeps the seven states in one shared array, which check buttons return through the free
 * function, so a change of order or content is made in one place.
 */
#include "controls/check_button_control.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 7> kCheckableStates = {
    ImageState::Normal,   ImageState::Pressed,      ImageState::Hover,          ImageState::Checked,
    ImageState::Disabled, ImageState::HoverChecked, ImageState::DisabledChecked};

} // namespace

StateList CheckableButtonStates()
{
    return kCheckableStates;
}

StateList CCheckButtonControl::GetImageStates() const
{
    return CheckableButtonStates();
}
