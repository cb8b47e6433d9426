#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <QApplication>

#include "base/messages.h"
#include "shell/designer_application.h"
#include "shell/startup.h"
#include "viewer/viewer_command_line.h"

namespace {

// --help and --version answer in the terminal, without a display.
bool AnswerInTerminal(int argc, char** argv)
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::string viewer = FormatMessage(IDS_VIEWER_USAGE);
        viewer.replace(0, std::strlen("usage: "), "       ");
        std::printf("usage: auralis-skin-designer [PROJECT.ausp]\n%s\n", viewer.c_str());
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", std::string(MessageText(IDS_ABOUT_LINE)).c_str());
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
