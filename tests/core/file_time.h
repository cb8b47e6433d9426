#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The program's own helpers of these names, not the Win32 macros.
#undef FormatMessage
#undef LoadImage
#undef LoadBitmap
#endif

#include "io/file_system.h"

// A file's last-write time exactly as the system keeps it, to put back after the file
// was rewritten. std::filesystem's setter keeps whole seconds only on Windows.
namespace file_time {

#ifdef _WIN32
using Stamp = FILETIME;
inline Stamp Read(const std::string& path)
{
    Stamp stamp{};
    const HANDLE h = CreateFileW(PathFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        GetFileTime(h, nullptr, nullptr, &stamp);
        CloseHandle(h);
    }
    return stamp;
}
inline void Write(const std::string& path, const Stamp& stamp)
{
    const HANDLE h = CreateFileW(PathFromUtf8(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        SetFileTime(h, nullptr, nullptr, &stamp);
        CloseHandle(h);
    }
}
#else
using Stamp = std::filesystem::file_time_type;
inline Stamp Read(const std::string& path) { return std::filesystem::last_write_time(path); }
inline void Write(const std::string& path, const Stamp& stamp) { std::filesystem::last_write_time(path, stamp); }
#endif

} // namespace file_time
