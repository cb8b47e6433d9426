#pragma once

#include "controls/button_base.h"

class CCheckButtonControl : public CButtonBase
{
public:
    using CButtonBase::CButtonBase;

    std::string_view GetElementName() const override { return "checkbtn"; }
    StateList GetImageStates() const override;
};

// The seven states of check and radio buttons, in file order.
StateList CheckableButtonStates();
