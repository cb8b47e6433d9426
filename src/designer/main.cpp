#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <QApplication>

#include "base/messages.h"
#include "shell/designer_application.h"
#include "shell/startup.h"
#include "viewer/viewer_command_line.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef FormatMessage // the system's name for FormatMessageW; ours is the message table's
#endif

namespace {

// A window program on Windows gets no console: its output goes where the caller
// redirected it, or, from a console window, to the console of the program that started
// it. Text goes out as it is, with LF line ends, as the command-line tool writes it.
void ConnectStandardOutput()
{
#ifdef _WIN32
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const bool redirected = out != nullptr && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN;
    if (!redirected && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* ignored = nullptr;
        freopen_s(&ignored, "CONOUT$", "w", stdout);
        freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// --help and --version answer in the terminal, without a display.
bool AnswerInTerminal(int argc, char** argv)
{
    if (argc != 2)
        return false;
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    if (help || std::strcmp(argv[1], "--version") == 0)
        ConnectStandardOutput();
    if (help) {
        std::string viewer = FormatMessage(IDS_VIEWER_USAGE);
        viewer.replace(0, std::strlen("usage: "), "       ");
        std::printf("usage: auralis-skin-designer [PROJECT.ausp]\n%s\n", viewer.c_str());
        std::fflush(stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", std::string(MessageText(IDS_ABOUT_LINE)).c_str());
        std::fflush(stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Event handlers report their own failures (CDesignerApplication); anything that
    // still arrives here ends the program with a message and status 1, never with the
    // runtime's abort.
    try {
        if (AnswerInTerminal(argc, argv))
            return 0;
        PrepareViewerPlatform(argc, argv);
        CDesignerApplication app(argc, argv);
        // Lets the desktop match the windows to the installed menu entry and its icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("com.brightfold.AuralisSkinDesigner"));
        const QStringList arguments = QApplication::arguments().mid(1);
        if (IsViewerCommandLine(arguments))
            return RunViewerCommandLine(arguments);
        return RunDesigner(arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "auralis-skin-designer: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "auralis-skin-designer: unexpected failure\n");
    }
    return 1;
}
