// compile, import and check: the designer's project operations from a terminal.
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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

bool StandardErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

// "Compiling... 12 of 836" on one line of standard error, rewritten in place, when that
// is a terminal; scripts (and streams other than std::cerr) see nothing.
class CTerminalProgress
{
public:
    CTerminalProgress(std::ostream& err, int what)
        : m_err(err), m_what(MessageText(what)), m_on(&err == &std::cerr && StandardErrorIsTerminal())
    {
    }
    ~CTerminalProgress()
    {
        if (m_shown)
            m_err << "\n" << std::flush;
    }
    CSkinFile::Progress Sink()
    {
        if (!m_on)
            return {};
        return [this](std::size_t done, std::size_t total) {
            // A hundred updates are plenty; each one costs a write to the terminal.
            const std::size_t step = total / 100 + 1;
            if (done != total && done % step != 0)
                return;
            m_err << "\r" << m_what << " " << FormatMessage(IDS_PROGRESS_IMAGES, done, total) << std::flush;
            m_shown = true;
        };
    }

private:
    std::ostream& m_err;
    std::string m_what;
    bool m_on = false;
    bool m_shown = false;
};

} // namespace

int RunCompileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!CheckArgs(args, 1, "compile PROJECT.ausp", err))
        return 1;
    CSkinProject project;
    // Nothing here draws the images; the compile reads each one itself, and one that
    // cannot be read fails it with its own message. The bodies are read and checked but
    // decoded only to flatten an image with alpha.
    project.PrepareOpen(args[0], true);
    project.CommitOpen(true, false);
    std::string warnings;
    {
        CTerminalProgress progress(err, IDS_COMPILING);
        warnings = Lines(project.SaveAndCompile(progress.Sink()));
    }
    if (!warnings.empty())
        err << FormatMessage(IDS_CLI_WARNINGS_HEAD) << "\n"
            << FormatMessage(IDS_CLI_WARNINGS_FOOT) << "\n"
            << warnings;
    out << FormatMessage(IDS_CLI_COMPILED, JoinPath(project.Folder(), project.Name() + ".dll")) << "\n";
    return 0;
}

std::string NewProjectLocation(const std::string& location, const std::string& name)
{
    // The name becomes the project folder inside LOCATION and nothing else.
    if (CheckProjectName(name) != ProjectNameFault::none)
        ThrowMessage(IDS_PROJECT_NAME_NOT_A_FOLDER, name);
    const std::string full = GetFullPath(MakePath(location)).path;
    const std::string folder = JoinPath(full, name);
    if (FileExists(folder))
        ThrowMessage(IDS_CLI_PROJECT_EXISTS, folder);
    return full;
}

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!CheckArgs(args, 3, "import SKIN.dll LOCATION NAME", err))
        return 1;
    const std::string& name = args[2];
    const std::string location = NewProjectLocation(args[1], name);
    CSkinProject project;
    {
        CTerminalProgress progress(err, IDS_IMPORTING);
        // The project file too is written before the project takes its place. Nothing
        // here draws the bodies: they are written as they are, not decoded.
        project.PrepareNew(location, name, args[0], progress.Sink(), true, true);
    }
    // The images just written are not read back: nothing here draws them.
    project.CommitNew(true, false);
    for (const std::string& warning : project.Skin()->ImportWarnings())
        err << "warning: " << warning << "\n";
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
