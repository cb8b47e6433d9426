// auralis-skin: the designer's core from a terminal.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "cli_commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#undef FormatMessage // the message table's helper, not the Win32 call
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

void Usage(std::ostream& out)
{
    out << "usage: auralis-skin COMMAND [ARGS]\n"
           "       auralis-skin --help | --version\n"
           "\n"
           "commands:\n";
    for (const CliCommand& c : CliCommands())
        out << "  " << c.usage << "\n      " << c.help << "\n";
    // Only commands stand on lines of two blanks and a letter: the bash completion
    // takes its commands from those lines.
    out << "\n"
           "options:\n"
           "  --help, -h  print this text\n"
           "  --version   print the version of the Auralis Skin Design Tool\n"
           "\n"
           "BMP files read: info headers of 12 (OS/2 1.x), 40, 52, 56, 108 (V4) and 124 (V5)\n"
           "bytes; 1, 4 and 8 bits per pixel with a colour table, 16, 24 and 32 bits; no\n"
           "compression, RLE8, RLE4 or bit fields; rows bottom-up or top-down. An alpha channel\n"
           "(bit fields or a V4/V5 header with an alpha mask) is flattened: hidden pixels\n"
           "become the transparent colour, half-seen ones are blended onto the body beneath.\n"
           "Not read: OS/2 2.x headers, 2 or 64 bits per pixel, JPEG, PNG and CMYK\n"
           "compression.\n";
}

// The arguments as UTF-8, whatever the system's code page; the output the same bytes
// on every system (UTF-8, LF line ends).
std::vector<std::string> PrepareConsole(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            args.push_back(Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide[i]))));
        LocalFree(wide);
    }
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

int Run(std::vector<std::string> args)
{
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        Usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    // The designer's own version line: both programs are one release.
    if (args[0] == "--version") {
        std::cout << MessageText(IDS_ABOUT_LINE) << "\n";
        return 0;
    }
    const std::string name = args[0];
    args.erase(args.begin());
    for (const CliCommand& c : CliCommands()) {
        if (name != c.name)
            continue;
        try {
            return c.run(args, std::cout, std::cerr);
        } catch (const CMyException& e) {
            std::cerr << e.Text() << "\n";
            return 1;
        } catch (const std::bad_alloc&) {
            std::cerr << FormatMessage(IDS_OUT_OF_MEMORY) << "\n";
            return 1;
        }
    }
    std::cerr << "auralis-skin: unknown command \"" << name << "\"\n";
    Usage(std::cerr);
    return 2;
}

// A command reads tens of megabytes of images, frees some (the bodies' file bytes once
// decoded) and exits. Each page the kernel hands out costs a fault and a clearing, about
// as much as reading it from the page cache, so freed memory is kept for the next block
// rather than given back: one heap for all threads, none of it returned before the exit.
void KeepFreedMemory()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemory();
    // Whatever goes wrong below the core's own errors still ends with a message and
    // status 1, never with the runtime's abort.
    try {
        return Run(PrepareConsole(argc, argv));
    } catch (const std::bad_alloc&) {
        std::cerr << FormatMessage(IDS_OUT_OF_MEMORY) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "auralis-skin: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "auralis-skin: unexpected failure\n";
    }
    return 1;
}
