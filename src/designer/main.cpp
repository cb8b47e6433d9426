#include "shell/designer_application.h"
#include "shell/startup.h"
#include "viewer/viewer_command_line.h"

int main(int argc, char** argv)
{
    PrepareViewerPlatform(argc, argv);
    CDesignerApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (IsViewerCommandLine(arguments))
        return RunViewerCommandLine(arguments);
    return RunDesigner(arguments);
}
