#include "shell/host_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

#ifdef Q_OS_WIN
const QString kRegistryParent = QStringLiteral("HKEY_CURRENT_USER\\Software\\Brightfold");
const QString kRegistryKey = kRegistryParent + QStringLiteral("\\Auralis");
#endif

std::unique_ptr<QSettings> MakeStore()
{
#ifdef Q_OS_WIN
    auto store = std::make_unique<QSettings>(kRegistryKey, QSettings::NativeFormat);
#else
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromLatin1(CHostSettings::kOrganization),
                                             QString::fromLatin1(CHostSettings::kApplication));
#endif
    // Only the user's own key counts, never a system-wide one.
    store->setFallbacksEnabled(false);
    return store;
}

bool KeyExists()
{
#ifdef Q_OS_WIN
    // Asking the parent for its sub-keys does not create the key itself.
    QSettings parent(kRegistryParent, QSettings::NativeFormat);
    return parent.childGroups().contains(QString::fromLatin1(CHostSettings::kApplication), Qt::CaseInsensitive);
#else
    return QFileInfo(CHostSettings::Location()).isFile();
#endif
}

} // namespace

CHostSettings::CHostSettings() = default;
CHostSettings::~CHostSettings() = default;

QString CHostSettings::Location()
{
#ifdef Q_OS_WIN
    return kRegistryKey;
#else
    return MakeStore()->fileName();
#endif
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
    return m_store->value(QString::fromLatin1(name)).toString().toStdString();
}

bool CHostSettings::Write(const char* name, const std::string& value)
{
    if (!m_store)
        return false;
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
