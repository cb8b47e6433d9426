/*
 * Declares a CButtonBase that differs in its element name and image states.
 */
#pragma once

#include "controls/button_base.h"

class CRadioButtonControl : public CButtonBase
{
public:
    using CButtonBase::CButtonBase;

    /* Spelled as in the list behind IsControlElement, which compares exact case. */
    std::string_view GetElementName() const override { return "radiobtn"; }
    StateList GetImageStates() const override;
};
