#include "document/skin_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <system_error>

#include "base/messages.h"
#include "base/text.h"
#include "container/skin_file.h"
#include "io/file_system.h"
#include "io/value_encoding.h"
#include "document/skin.h"

namespace {

namespace fs = std::filesystem;

// A private folder in the system's temporary folder, removed with the object.
class CScratchFolder
{
public:
    CScratchFolder()
    {
        std::random_device random;
        // Without its trailing separator (Windows gives one), so that the paths of the
        // copy are spelled as the messages about it spell them.
        const std::string base = MakePath(Utf8FromPath(fs::temp_directory_path()));
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = JoinPath(base, "auralis-check-" + std::to_string(random()));
            if (FileExists(candidate))
                continue;
            EnsureDirectory(candidate);
            m_path = candidate;
            return;
        }
        ThrowMessage(IDS_CREATE_DIRECTORY_FAILED, JoinPath(base, "auralis-check-*"), SystemError::kAlreadyExists,
                     SystemErrorText(SystemError::kAlreadyExists));
    }
    ~CScratchFolder()
    {
        std::error_code ec;
        fs::remove_all(PathFromUtf8(m_path), ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::set<std::string> FilesBelow(const std::string& folder)
{
    std::set<std::string> files;
    std::error_code ec;
    const fs::path root = PathFromUtf8(folder);
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.insert(Utf8FromPath(it->path().lexically_relative(root)));
    return files;
}

} // namespace

CSkinCheckReport CheckProject(const std::string& projectFilePath)
{
    const FullPath full = GetFullPath(projectFilePath);
    const std::string folder = MakePath(full.path.substr(0, full.path.size() - full.fileName.size()));
    // Load the project itself first, so that load failures name its own files.
    CSkin::LoadProject(folder, full.fileName);

    CScratchFolder scratch;
    const std::string copy = JoinPath(scratch.Path(), "project");
    EnsureDirectory(copy);
    CopyOneFile(full.path, JoinPath(copy, full.fileName));
    const std::string bitmaps = JoinPath(folder, "bitmaps");
    const std::string copyBitmaps = JoinPath(copy, "bitmaps");
    if (FileExists(bitmaps))
        CopyFolder(bitmaps, copyBitmaps);
    // Messages about the copy are about the project.
    auto real = [&](const std::string& text) { return ReplaceAll(text, copy, folder); };

    CSkinCheckReport report;
    std::unique_ptr<CSkin> skin = CSkin::LoadProject(copy, full.fileName);
    skin->SetProjectFolder(copy);
    const std::set<std::string> before = FilesBelow(copyBitmaps);
    try {
        skin->Save(copy, full.fileName);
    } catch (const CMyException& e) {
        report.errors.push_back(real(e.Text()));
        return report;
    }
    for (const std::string& file : FilesBelow(copyBitmaps))
        if (!before.count(file))
            report.warnings.push_back(FormatMessage(IDS_CHECK_IMAGE_MISSING, JoinPath(bitmaps, file)));

    if (skin->Id().empty())
        report.errors.push_back(FormatMessage(IDS_SKIN_ID_EMPTY));
    if (skin->Modes().empty())
        report.errors.push_back(FormatMessage(IDS_NO_SKIN_MODES));
    if (!VersionFits(skin->Version()))
        report.errors.push_back(FormatMessage(IDS_VERSION_PART_TOO_LARGE, skin->Version(), kMaxVersionPart));

    CSkinFile file; // never closed: a discarded skin file writes nothing
    file.BeginWriting(JoinPath(scratch.Path(), "check.dll"));
    // Every mode is tried, so that one failing mode does not hide the others.
    std::vector<std::string> modeErrors;
    std::optional<std::string> descriptionError;
    try {
        skin->WriteToSkin(file, copy, &modeErrors);
    } catch (const CMyException& e) {
        descriptionError = e.Text(); // a description too long for the skin file
    }
    for (const std::string& error : modeErrors)
        report.errors.push_back(real(error));
    if (descriptionError)
        report.errors.push_back(*descriptionError);
    const std::string& warnings = file.Warnings();
    for (std::size_t start = 0; start < warnings.size();) {
        std::size_t end = warnings.find('\n', start);
        if (end == std::string::npos)
            end = warnings.size();
        const std::string line = TrimRight(std::string_view(warnings).substr(start, end - start), "\r");
        if (!line.empty())
            report.warnings.push_back(real(line));
        start = end + 1;
    }
    return report;
}
