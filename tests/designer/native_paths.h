#pragma once

// Paths as the program takes and shows them on each platform: Qt's own functions give
// '/' everywhere, the program and the system use the platform's separator ('\' on
// Windows), so a test builds what it expects with these.

#include <filesystem>
#include <string>

#include <QDir>
#include <QString>

inline QString Native(const QString& path) { return QDir::toNativeSeparators(path); }
inline std::string NativeString(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// A file of the build, named by its path on the build machine. Under Wine a path from
// the root means the current drive, so it is given the drive that holds that machine's
// root (Z:) whatever the current folder is by then.
inline QString BuiltFile(const char* path)
{
    const QString built = QString::fromUtf8(path);
#ifdef Q_OS_WIN
    if (built.startsWith(u'/'))
        return Native(QStringLiteral("Z:") + built);
#endif
    return Native(built);
}

// Copies a file over another. std::filesystem::copy_file with overwrite_existing fails on
// an existing target with mingw-w64's library, so the target goes first.
inline void CopyOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
}

#ifdef Q_OS_WIN
// Wine's prefix of a test run is thrown away after it: only there may a test write the
// machine's or the user's registry keys of other programs (App Paths, the list of
// installed programs).
bool RunningUnderWine();
#endif
