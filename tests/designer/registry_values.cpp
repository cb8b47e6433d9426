#include "registry_values.h"

#ifdef Q_OS_WIN
#include <string>

#include <windows.h>

namespace {
const wchar_t* W(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }
} // namespace

bool UserKeyExists(const QString& key)
{
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, W(key), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(handle);
    return true;
}

bool SetUserString(const QString& key, const QString& name, const QString& value)
{
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, W(key), W(name), REG_SZ, W(value), bytes) == ERROR_SUCCESS;
}

std::optional<QString> UserString(const QString& key, const QString& name)
{
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, W(key), W(name), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, W(key), W(name), RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return QString::fromWCharArray(text.c_str());
}

void DeleteUserKey(const QString& key)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, W(key));
    ::RegDeleteKeyW(HKEY_CURRENT_USER, W(key));
}
#endif
