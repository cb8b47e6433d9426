// A stand-in for the host on Windows, started by the designer's preview: it copies the
// two values it finds in the host's registry key, and its argument count, into
// "seen.txt" next to itself (UTF-8, "name=value" a line; a value that is missing or not
// a string is left out), through a temporary name so that a reader never sees half of it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/text.h"

#ifdef _WIN32
#include <windows.h>

namespace {

bool ReadHostValue(const wchar_t* name, std::string& value)
{
    DWORD bytes = 0;
    const wchar_t* key = L"Software\\Brightfold\\Auralis";
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return false;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return false;
    text.resize(wcsnlen(text.c_str(), text.size()));
    value = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    return true;
}

} // namespace

int main()
{
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count))
        LocalFree(wide);
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0)
            return 1;
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    const std::filesystem::path target = std::filesystem::path(self).parent_path() / L"seen.txt";
    std::filesystem::path part = target;
    part += L".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (const wchar_t* name : {L"Skin", L"SkinMode"}) {
            std::string value;
            if (ReadHostValue(name, value))
                out << Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(name))) << '=' << value
                    << '\n';
        }
        out << "arguments=" << (count > 0 ? count - 1 : 0) << '\n';
        if (!out.flush())
            return 1;
    }
    std::error_code ec;
    std::filesystem::rename(part, target, ec);
    return ec ? 1 : 0;
}
#else
// Elsewhere the host's key is a settings file, and a shell script stands in for the host.
int main()
{
    std::fprintf(stderr, "host_stand_in: only for Windows\n");
    return 2;
}
#endif
