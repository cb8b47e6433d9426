// A stand-in for a program the designer starts (an image editor): it writes its
// arguments, one a line, as UTF-8, into the file that AURALIS_RECORD_ARGUMENTS names,
// through a temporary name, so that a reader never sees half of it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "io/file_system.h"

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            args.push_back(Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide[i]))));
        LocalFree(wide);
    }
#else
    args.assign(argv + 1, argv + argc);
#endif
    const char* record = std::getenv("AURALIS_RECORD_ARGUMENTS");
    if (!record || !*record) {
        std::fprintf(stderr, "record_arguments: AURALIS_RECORD_ARGUMENTS names no file\n");
        return 2;
    }
    const std::filesystem::path target = PathFromUtf8(record);
    std::filesystem::path part = target;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (const std::string& a : args)
            out << a << '\n';
        if (!out.flush())
            return 1;
    }
    std::error_code ec;
    std::filesystem::rename(part, target, ec);
    return ec ? 1 : 0;
}
