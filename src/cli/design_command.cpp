// import-design: a skin project from one layered design (SVG or OpenRaster).
#include <iostream>

#include "base/messages.h"
#include "cli_commands.h"
#include "document/skin.h"
#include "document/skin_project.h"
#include "io/file_system.h"

#ifdef AURALIS_HAVE_DESIGN
#include <QGuiApplication>

#include "design_project.h"
#endif

int RunImportDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 3) {
        err << FormatMessage(IDS_CLI_USAGE, "import-design DESIGN LOCATION NAME") << "\n";
        return 1;
    }
#ifdef AURALIS_HAVE_DESIGN
    const std::string& name = args[2];
    const std::string location = NewProjectLocation(args[1], name);
    const std::string designFile = GetFullPath(MakePath(args[0])).path;

    // Text in SVG drawings needs Qt's fonts, and so a GUI application, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes (the offscreen platform's, the font database's) are no news here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int argc = 1;
    static char program[] = "auralis-skin";
    static char* argv[] = {program, nullptr};
    QGuiApplication app(argc, argv);

    CSkinProject project;
    // The project file too is written before the project takes its place.
    const std::string warning = PrepareProjectFromDesign(project, location, name, designFile, true);
    // The images just written are not read back: nothing here draws them.
    project.CommitNew(true, false);
    if (!warning.empty())
        err << "warning: " << warning << "\n";
    for (const std::string& lacking : project.Skin()->ImportWarnings())
        err << "warning: " << lacking << "\n";
    out << FormatMessage(IDS_CLI_IMPORTED, project.ProjectFilePath()) << "\n";
    return 0;
#else
    (void)out;
    ThrowMessage(IDS_CLI_DESIGN_UNSUPPORTED);
#endif
}
