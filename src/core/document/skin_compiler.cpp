// CSkin::Compile: the skin description, every bitmap and the version stamp go
// into a copy of the template, written once and moved over {name}.dll only when
// all of it succeeded.
#include "document/skin.h"

#include "base/messages.h"
#include "container/skin_file.h"
#include "container/version_info.h"
#include "io/file_system.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

void CSkin::WriteToSkin(CSkinFile& file, const std::string& projectFolder, std::vector<std::string>* modeErrors) const
{
    CXmlNode root("skin");
    root.SetAttribute("id", m_id);
    root.AddChild("description", m_description);
    root.AddChild("copyright", m_copyright);
    const std::string bitmaps = JoinPath(projectFolder, "bitmaps");
    for (const auto& [id, mode] : m_modes) {
        if (!modeErrors) {
            mode->WriteToSkin(file, root, bitmaps);
            continue;
        }
        try {
            mode->WriteToSkin(file, root, bitmaps);
        } catch (const CMyException& e) {
            modeErrors->push_back(e.Text());
        }
    }
    file.SetString(0, root.SaveToText());
}

std::string CSkin::Compile(const std::string& projectFolder, const std::string& fileName,
                           const CSkinFile::Progress& progress) const
{
    if (m_id.empty())
        ThrowMessage(IDS_SKIN_ID_EMPTY);
    if (m_modes.empty())
        ThrowMessage(IDS_NO_SKIN_MODES);
    // A part past 16 bits would be stored cut to its low bits: refused, never wrapped.
    if (!VersionFits(m_version))
        ThrowMessage(IDS_VERSION_PART_TOO_LARGE, m_version, kMaxVersionPart);
    // Before a pixel is read: our own import would refuse a bigger skin file.
    CheckPixelBudget();

    CSkinFile file;
    // The same walk, reading nothing, tells which images there are: how many, for the
    // progress, and which, so that a few threads read them ahead of the real walk. Its
    // failures are those of the real walk, which reports them.
    file.BeginCounting();
    try {
        WriteToSkin(file, projectFolder);
    } catch (const CMyException&) {
    }
    const std::size_t total = progress ? file.AddedBitmapCount() : 0;
    std::vector<std::string> images = file.TakeCountedFiles();
    if (progress)
        progress(0, total);
    // Half-written skin files of compiles that were killed.
    SweepLeftovers(projectFolder);
    file.BeginWriting(JoinPath(projectFolder, fileName));
    file.SetProgress(total, progress);
    file.ReadAhead(std::move(images));
    WriteToSkin(file, projectFolder);

    CVersionInfo version = CVersionInfo::TemplateContent();
    const VersionParts numbers = ParseVersion(m_version);
    version.SetFileVersion(numbers[0], numbers[1], numbers[2], numbers[3], true);
    version.String("Comments") = m_id;
    version.String("LegalCopyright") = m_copyright;
    file.SetResource(ResourceId::Int(kRtVersion), version.Name(), version.Language(), version.Build());

    std::string warnings = file.Warnings();
    file.Close();
    return warnings;
}
