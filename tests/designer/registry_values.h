#pragma once

// The user's registry as other programs see it, through the system's own calls rather
// than QSettings, which reads and writes its own forms of some texts. Only for Wine's
// throwaway prefix (RunningUnderWine).
#include <optional>

#include <QString>

#ifdef Q_OS_WIN
// Keys are paths under HKEY_CURRENT_USER, such as "Software\\Brightfold\\Auralis".
bool UserKeyExists(const QString& key);
// Creates the key when it is missing.
bool SetUserString(const QString& key, const QString& name, const QString& value);
// The value when it is a string (REG_SZ), nothing when it is missing or of another type.
std::optional<QString> UserString(const QString& key, const QString& name);
// The key with all it holds.
void DeleteUserKey(const QString& key);
#endif
