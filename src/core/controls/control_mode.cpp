/*
 * Defaults the constructor and destructor where CSkinControl is complete, as destroying the owned
 * controls requires.
 */
#include "controls/control_mode.h"

#include "controls/skin_control.h"

CControlMode::CControlMode() = default;

CControlMode::~CControlMode() = default;
