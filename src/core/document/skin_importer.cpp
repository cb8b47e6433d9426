// CSkin built from a compiled skin file: the skin description of string 0, the
// bitmaps it names, and the version from the version resource.
#include "document/skin.h"

#include "base/messages.h"
#include "base/text.h"
#include "container/skin_file.h"
#include "container/version_info.h"
#include "io/file_system.h"
#include "io/xml_node.h"

void CSkin::ReadSkinFile(const std::string& projectFolder, const std::string& skinFilePath)
{
    m_version.clear();

    CSkinFile file;
    file.OpenForReading(skinFilePath);

    CXmlNode root;
    file.ReadDescription(root);

    m_id = root.GetAttribute("id");
    if (const CXmlNode* description = root.FindChild("description"))
        m_description = description->Text();
    if (const CXmlNode* copyright = root.FindChild("copyright"))
        m_copyright = copyright->Text();

    const std::string bitmaps = JoinPath(projectFolder, "bitmaps");
    EnsureDirectory(bitmaps);
    // The id names a folder: check it, and its uniqueness, before the mode
    // writes anything.
    ModeMap modes = ReadModes(root, &CheckStoredModeId, [&](const CXmlNode& element) {
        return std::make_unique<CSkinMode>(element, file, bitmaps);
    });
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
