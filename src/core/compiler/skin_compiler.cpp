// CSkin::Compile: the skin description, every bitmap and the version stamp go
// into a copy of the template, built under a temporary name in the project
// folder and moved over {name}.dll only when all of it succeeded.
#include "document/skin.h"

#include <array>

#include "base/messages.h"
#include "compiler/skin_file.h"
#include "compiler/version_info.h"
#include "document/encodings.h"
#include "document/file_system.h"
#include "document/xml_node.h"

namespace {

// Removes the temporary skin file unless it was moved into place.
class CTempFileGuard
{
public:
    explicit CTempFileGuard(std::string path) : m_path(std::move(path)) {}
    ~CTempFileGuard()
    {
        if (!m_path.empty() && FileExists(m_path)) {
            try {
                DeleteOneFile(m_path);
            } catch (const CMyException&) {
            }
        }
    }
    void Release() { m_path.clear(); }

private:
    std::string m_path;
};

} // namespace

void CSkin::Compile(const std::string& projectFolder, const std::string& fileName) const
{
    if (m_id.empty())
        ThrowMessage(IDS_SKIN_ID_EMPTY);

    CXmlNode root("skin");
    root.SetAttribute("id", m_id);
    root.AddChild("description", m_description);
    root.AddChild("copyright", m_copyright);

    const std::string target = JoinPath(projectFolder, fileName);
    const std::string temp = JoinPath(projectFolder, "~" + fileName + ".compiling");
    CTempFileGuard guard(temp);
    CSkinFile file;
    file.OpenForWriting(temp);

    if (m_modes.empty())
        ThrowMessage(IDS_NO_SKIN_MODES);
    const std::string bitmaps = JoinPath(projectFolder, "bitmaps");
    for (const auto& [id, mode] : m_modes)
        mode->WriteToSkin(file, root, bitmaps);

    std::string text;
    root.Save(text, true);
    file.SetString(0, text);

    CVersionInfo version;
    version.Read(temp);
    const std::array<int, 4> numbers = ParseVersion(m_version);
    version.SetFileVersion(numbers[0], numbers[1], numbers[2], numbers[3], true);
    version.SetString("Comments", m_id);
    version.SetString("LegalCopyright", m_copyright);
    if (!version.Write())
        ThrowMessage(IDS_VERSION_WRITE_FAILED, temp);

    file.Close();
    ReplaceFile(temp, target);
    guard.Release();
}
