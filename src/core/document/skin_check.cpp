#include "document/skin_check.h"

#include <optional>

#include "base/messages.h"
#include "base/text.h"
#include "container/skin_file.h"
#include "io/file_system.h"
#include "io/value_encoding.h"
#include "document/skin.h"

CSkinCheckReport CheckProject(const std::string& projectFilePath)
{
    const FullPath full = GetFullPath(projectFilePath);
    const std::string folder = MakePath(full.path.substr(0, full.path.size() - full.fileName.size()));
    const std::unique_ptr<CSkin> skin = CSkin::LoadProject(folder, full.fileName);

    // What the save would refuse before writing anything.
    CSkinCheckReport report;
    try {
        skin->CheckPixelBudget();
        skin->CheckWriteTargets(folder);
    } catch (const CMyException& e) {
        report.errors.push_back(e.Text());
        return report;
    }
    if (skin->Id().empty())
        report.errors.push_back(FormatMessage(IDS_SKIN_ID_EMPTY));
    if (skin->Modes().empty())
        report.errors.push_back(FormatMessage(IDS_NO_SKIN_MODES));
    if (!VersionFits(skin->Version()))
        report.errors.push_back(FormatMessage(IDS_VERSION_PART_TOO_LARGE, skin->Version(), kMaxVersionPart));

    // The compile's own walk over the project, reading every image as it would; an image
    // the save would write first is noted as missing instead. Nothing is written.
    CSkinFile file;
    file.BeginChecking();
    // Every mode is tried, so that one failing mode does not hide the others.
    std::vector<std::string> modeErrors;
    std::optional<std::string> descriptionError;
    try {
        skin->WriteToSkin(file, folder, &modeErrors);
    } catch (const CMyException& e) {
        descriptionError = e.Text(); // a description too long for the skin file
    }
    for (const std::string& error : modeErrors)
        report.errors.push_back(error);
    if (descriptionError)
        report.errors.push_back(*descriptionError);
    for (const std::string& missing : file.MissingImages())
        report.warnings.push_back(FormatMessage(IDS_CHECK_IMAGE_MISSING, missing));
    const std::string& warnings = file.Warnings();
    for (std::size_t start = 0; start < warnings.size();) {
        std::size_t end = warnings.find('\n', start);
        if (end == std::string::npos)
            end = warnings.size();
        const std::string line = TrimRight(std::string_view(warnings).substr(start, end - start), "\r");
        if (!line.empty())
            report.warnings.push_back(line);
        start = end + 1;
    }
    return report;
}
