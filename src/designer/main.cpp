#include <QApplication>

#include "shell/startup.h"
#include "viewer/viewer_command_line.h"

int main(int argc, char** argv)
{
    PrepareViewerPlatform(argc, argv);
    QApplication app(argc, argv);
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brightfold.AuralisSkinDesigner"));
    const QStringList arguments = QApplication::arguments().mid(1);
    if (IsViewerCommandLine(arguments))
        return RunViewerCommandLine(arguments);
    return RunDesigner(arguments);
}
