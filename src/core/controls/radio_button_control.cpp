/*
 * Gives radio buttons the image states that CheckableButtonStates lists.
 */
#include "controls/radio_button_control.h"

#include "controls/check_button_control.h"

StateList CRadioButtonControl::GetImageStates() const
{
    return CheckableButtonStates();
}
