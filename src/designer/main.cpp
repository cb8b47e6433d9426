#include <QApplication>

#include <cstdio>
#include <exception>

#include "shell/startup.h"
#include "viewer/viewer_command_line.h"

int main(int argc, char** argv)
{
    // Commands show the core's errors themselves; anything else still ends the program
    // with a message and status 1, never with the runtime's abort.
    try {
        PrepareViewerPlatform(argc, argv);
        QApplication app(argc, argv);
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
