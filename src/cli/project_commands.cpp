// compile, import and check: the designer's project operations from a terminal.
#include <iostream>

#include "base/messages.h"
#include "base/text.h"
#include "cli_commands.h"
#include "document/skin_check.h"
#include "container/skin_file.h"
#include "io/file_system.h"
#include "document/skin_project.h"

namespace {

bool CheckArgs(const std::vector<std::string>& args, size_t count, const char* usage, std::ostream& err)
{
    if (args.size() == count)
        return true;
    err << FormatMessage(IDS_CLI_USAGE, usage) << "\n";
    return false;
}

// The warnings text with plain line feeds.
std::string Lines(const std::string& text)
{
    return ReplaceAll(text, "\r\n", "\n");
}

} // namespace

int RunCompileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!CheckArgs(args, 1, "compile PROJECT.ausp", err))
        return 1;
    CSkinProject project;
    project.PrepareOpen(args[0]);
    // Images that cannot be read fail the compile below with their own message.
    project.CommitOpen(true);
    // As the designer's Compile command: save first (writing the missing default
    // images), then compile into {project folder}/{name}.dll.
    project.SetModified(true);
    project.Save();
    CSkinFile::CompilationWarnings().clear();
    project.Compile();
    const std::string warnings = Lines(CSkinFile::CompilationWarnings());
    if (!warnings.empty())
        err << FormatMessage(IDS_CLI_WARNINGS_HEAD) << "\n"
            << FormatMessage(IDS_CLI_WARNINGS_FOOT) << "\n"
            << warnings;
    out << FormatMessage(IDS_CLI_COMPILED, JoinPath(project.Folder(), project.Name() + ".dll")) << "\n";
    return 0;
}

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!CheckArgs(args, 3, "import SKIN.dll LOCATION NAME", err))
        return 1;
    const std::string& name = args[2];
    // The name becomes the project folder inside LOCATION and nothing else.
    if (!IsSafeFolderName(name) || FolderNameOf(name) != name || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
        ThrowMessage(IDS_CLI_BAD_PROJECT_NAME, name);
    const std::string location = GetFullPath(MakePath(args[1])).path;
    const std::string folder = JoinPath(location, name);
    if (FileExists(folder))
        ThrowMessage(IDS_CLI_PROJECT_EXISTS, folder);
    CSkinProject project;
    project.PrepareNew(location, name, args[0]);
    // The folder did not exist before: whatever fails from here takes it away again.
    try {
        for (const std::string& failure : project.CommitNew(true))
            err << failure << "\n";
        project.Save();
    } catch (...) {
        RemoveCreatedFolder(folder);
        throw;
    }
    out << FormatMessage(IDS_CLI_IMPORTED, project.ProjectFilePath()) << "\n";
    return 0;
}

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!CheckArgs(args, 1, "check PROJECT.ausp", err))
        return 1;
    const CSkinCheckReport report = CheckProject(args[0]);
    for (const std::string& e : report.errors)
        err << "error: " << e << "\n";
    for (const std::string& w : report.warnings)
        err << "warning: " << w << "\n";
    if (report.errors.empty() && report.warnings.empty())
        out << FormatMessage(IDS_CLI_CHECK_OK, args[0]) << "\n";
    else
        out << FormatMessage(IDS_CLI_CHECK_SUMMARY, args[0], report.errors.size(), report.warnings.size()) << "\n";
    return report.errors.empty() ? 0 : 1;
}
