#pragma once

#include <memory>
#include <string>

#include <QString>
#include <QStringList>

class QSettings;

// The host application's own settings key, Brightfold/Auralis: the registry key
// HKEY_CURRENT_USER\Software\Brightfold\Auralis on Windows, the same-named
// per-user settings file elsewhere. The designer never creates it: that it
// exists is how the designer knows the host is installed. The preview writes
// the two values below for as long as the host needs to find them.
class CHostSettings
{
public:
    static constexpr const char* kOrganization = "Brightfold";
    static constexpr const char* kApplication = "Auralis";
    static constexpr const char* kSkin = "Skin";         // full path of the skin file to load
    static constexpr const char* kSkinMode = "SkinMode"; // id of the mode to show

    CHostSettings();
    ~CHostSettings();
    CHostSettings(const CHostSettings&) = delete;
    CHostSettings& operator=(const CHostSettings&) = delete;

    // Opens the key for reading and writing. False when it does not exist or
    // cannot be written; nothing is created then.
    bool Open();
    bool IsOpen() const { return m_store != nullptr; }
    void Close();

    // A missing value reads as the empty text.
    std::string Read(const char* name) const;
    // Written through at once, so that a program started right after sees it.
    // False when the store could not be written.
    bool Write(const char* name, const std::string& value);

    // Where the key lives here: the registry path on Windows, the settings file elsewhere.
    static QString Location();

private:
    std::unique_ptr<QSettings> m_store;
};

// The host's executable as an absolute path, or empty when it cannot be found.
// Windows: the path its App Paths registration gives. Elsewhere "Auralis.exe" or
// "auralis" in the absolute folders of `path` (the PATH variable by default);
// relative entries are skipped so that the current folder never answers.
QString FindHostProgram();
QString FindHostProgram(const QString& path);
