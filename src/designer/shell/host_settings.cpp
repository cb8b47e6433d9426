#include "shell/host_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <string>

#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The host's key below HKEY_CURRENT_USER, for the system's calls, and as QSettings names it.
const QString kHostSubKey = QStringLiteral("Software\\Brightfold\\Auralis");
const QString kRegistryParent = QStringLiteral("HKEY_CURRENT_USER\\Software\\Brightfold");
const QString kRegistryKey = QStringLiteral("HKEY_CURRENT_USER\\") + kHostSubKey;
#endif

#ifdef Q_OS_WIN
// The registry, unless the process chose INI files (QSettings::setDefaultFormat), as the
// tests do so that they never touch the user's own keys.
bool InRegistry() { return QSettings::defaultFormat() == QSettings::NativeFormat; }

// In the registry the values are plain strings, read and written with the system's
// calls: QSettings keeps a text that begins with '@' as "@@...", which the host would
// read as it stands (a mode id "@Big" would reach it as "@@Big").

std::wstring Wide(const char* text) { return QString::fromLatin1(text).toStdWString(); }

std::string ReadRegistryString(const char* name)
{
    const std::wstring subKey = kHostSubKey.toStdWString();
    const std::wstring value = Wide(name);
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), value.c_str(), flags, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS)
        return {};
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), value.c_str(), flags, nullptr, text.data(), &bytes) !=
        ERROR_SUCCESS)
        return {};
    return QString::fromWCharArray(text.c_str()).toStdString();
}

bool WriteRegistryString(const char* name, const std::string& text)
{
    // Opened, never created: the key's presence is the host's own.
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kHostSubKey.toStdWString().c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const std::wstring value = QString::fromStdString(text).toStdWString();
    const LONG result = ::RegSetValueExW(key, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
#endif

std::unique_ptr<QSettings> MakeStore()
{
    // On Windows with the native format this is HKEY_CURRENT_USER\Software\Brightfold\Auralis.
    auto store = std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                             QString::fromLatin1(CHostSettings::kOrganization),
                                             QString::fromLatin1(CHostSettings::kApplication));
    // Only the user's own key counts, never a system-wide one.
    store->setFallbacksEnabled(false);
    return store;
}

bool KeyExists()
{
#ifdef Q_OS_WIN
    if (InRegistry()) {
        // Asking the parent for its sub-keys does not create the key itself.
        QSettings parent(kRegistryParent, QSettings::NativeFormat);
        return parent.childGroups().contains(QString::fromLatin1(CHostSettings::kApplication), Qt::CaseInsensitive);
    }
#endif
    return QFileInfo(CHostSettings::Location()).isFile();
}

} // namespace

CHostSettings::CHostSettings() = default;
CHostSettings::~CHostSettings() = default;

QString CHostSettings::Location()
{
#ifdef Q_OS_WIN
    if (InRegistry())
        return kRegistryKey;
#endif
    return MakeStore()->fileName();
}

bool CHostSettings::Open()
{
    Close();
    if (!KeyExists())
        return false;
    std::unique_ptr<QSettings> store = MakeStore();
    if (!store->isWritable() || store->status() != QSettings::NoError)
        return false;
    m_store = std::move(store);
    return true;
}

void CHostSettings::Close()
{
    if (m_store)
        m_store->sync();
    m_store.reset();
}

std::string CHostSettings::Read(const char* name) const
{
    if (!m_store)
        return {};
#ifdef Q_OS_WIN
    if (InRegistry())
        return ReadRegistryString(name);
#endif
    return m_store->value(QString::fromLatin1(name)).toString().toStdString();
}

bool CHostSettings::Write(const char* name, const std::string& value)
{
    if (!m_store)
        return false;
#ifdef Q_OS_WIN
    if (InRegistry())
        return WriteRegistryString(name, value);
#endif
    m_store->setValue(QString::fromLatin1(name), QString::fromStdString(value));
    m_store->sync();
    return m_store->status() == QSettings::NoError;
}

QString FindHostProgram()
{
    return FindHostProgram(qEnvironmentVariable("PATH"));
}

QString FindHostProgram(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    // The shell's own lookup of a bare name would also try the current folder;
    // only the registered absolute path is used.
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"}) {
        QSettings appPath(QString::fromLatin1(root) +
                              QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Auralis.exe"),
                          QSettings::NativeFormat);
        QString program = appPath.value(QStringLiteral("Default")).toString().trimmed();
        if (program.size() >= 2 && program.startsWith(QLatin1Char('"')) && program.endsWith(QLatin1Char('"')))
            program = program.mid(1, program.size() - 2);
        const QFileInfo info(program);
        if (!program.isEmpty() && info.isAbsolute() && info.isFile())
            return QDir::toNativeSeparators(info.absoluteFilePath());
    }
    return {};
#else
    QStringList folders;
    for (const QString& folder : path.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
    if (folders.isEmpty())
        return {};
    for (const char* name : {"Auralis.exe", "auralis"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name), folders);
        if (!program.isEmpty())
            return program;
    }
    return {};
#endif
}
