#pragma once

#include <QSettings>

#include "model/settings.h"

// Starts a test as a first run of the program would: nothing stored, nothing cached.
inline void UseFreshSettings()
{
    CSettings::OpenStore()->clear();
    CSettings::Instance().ForgetCache();
}
