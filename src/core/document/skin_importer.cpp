// CSkin built from a compiled skin file: the skin description of string 0, the
// bitmaps it names, and the version from the version resource.
#include "document/skin.h"

#include "base/messages.h"
#include "base/text.h"
#include "container/skin_file.h"
#include "container/version_info.h"
#include "io/file_system.h"
#include "io/xml_node.h"

// Every bitmap the import would decode (each mode's body and the images of its
// controls) is added once for each use, from the sizes the headers claim: a few
// bytes of RLE can claim gigabytes of pixels, and the sum is known before a pixel
// is decoded or a file written.
void CSkin::CheckClaimedPixels(const CXmlNode& root, const CSkinFile& file)
{
    std::uint64_t total = 0;
    const auto claim = [&](const std::string& name) {
        const std::optional<CSize> size = file.GetBitmapSize(name);
        if (!size)
            return; // missing or unreadable: the import reports it, nothing is decoded
        total += static_cast<std::uint64_t>(size->cx) * static_cast<std::uint64_t>(size->cy);
        if (total > CSkin::kMaxImportPixels)
            ThrowMessage(IDS_SKIN_FILE_TOO_MANY_PIXELS, name, size->cx, size->cy, CSkin::kMaxImportPixels);
    };
    for (const auto& mode : root.Children()) {
        if (!EqualsNoCase(mode->Name(), "skinmode"))
            continue;
        claim(mode->GetAttribute("body"));
        for (const auto& control : mode->Children())
            for (const auto& image : control->Children())
                if (EqualsNoCase(image->Name(), "image"))
                    claim(image->GetAttribute("file"));
    }
}

void CSkin::ReadSkinFile(const std::string& projectFolder, const std::string& skinFilePath,
                         const CSkinFile::Progress& progress, bool bodiesOnDemand)
{
    m_version.clear();

    CSkinFile file;
    file.OpenForReading(skinFilePath);
    // Its files are written while the next ones are read; Close waits for them.
    file.WriteBitmapFilesInBackground();
    if (progress) {
        const std::size_t total = file.BitmapNames().size();
        progress(0, total);
        file.SetProgress(total, progress);
    }

    CXmlNode root;
    file.ReadDescription(root);

    m_id = root.GetAttribute("id");
    if (const CXmlNode* description = root.FindChild("description"))
        m_description = description->Text();
    if (const CXmlNode* copyright = root.FindChild("copyright"))
        m_copyright = copyright->Text();

    CheckClaimedPixels(root, file);

    // The project folder is made only now, when the file has passed its checks.
    EnsureDirectory(projectFolder);
    const std::string bitmaps = JoinPath(projectFolder, "bitmaps");
    EnsureDirectory(bitmaps);
    // The id names a folder: check it, and its uniqueness, before the mode
    // writes anything.
    std::vector<std::string> skipped;
    ModeMap modes = ReadModes(root, &CheckStoredModeId, [&](const CXmlNode& element) {
        return std::make_unique<CSkinMode>(element, file, bitmaps, &skipped, bodiesOnDemand);
    });
    // What can be read is imported; what was left out, and what the project now lacks
    // to compile, is said.
    m_importWarnings.clear();
    if (!skipped.empty()) {
        std::string lines;
        for (const std::string& line : skipped)
            lines += (lines.empty() ? "" : "\n") + line;
        m_importWarnings.push_back(FormatMessage(IDS_IMPORT_SKIPPED, lines));
    }
    for (const auto& [id, mode] : modes)
        if (!mode->HasMainMenu())
            m_importWarnings.push_back(FormatMessage(IDS_IMPORT_LACKS_MAIN_MENU, id));
    // The first version resource listed, as CVersionInfo::Read takes it, from the bytes
    // already read. A file without one or without "FileVersion" gives an empty version.
    for (const ResourceEntry& e : file.Resources()) {
        if (!(e.type == ResourceId::Int(kRtVersion)))
            continue;
        CVersionInfo version;
        version.Parse(file.Data(e));
        if (const std::optional<std::string> text = version.Find("FileVersion"))
            m_version = ReplaceAll(*text, ", ", ".");
        break;
    }
    file.Close();
    m_modes = std::move(modes);
}
