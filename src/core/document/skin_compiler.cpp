// CSkin::Compile: the skin description, every bitmap and the version stamp go
// into a copy of the template, built under a temporary name in the project
// folder and moved over {name}.dll only when all of it succeeded.
#include "document/skin.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "base/messages.h"
#include "container/skin_file.h"
#include "container/version_info.h"
#include "io/value_encoding.h"
#include "io/file_system.h"
#include "io/xml_node.h"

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
    // Built by appending: "~" + a temporary string makes GCC warn about an overlapping copy.
    const std::string temp = JoinPath(projectFolder, std::string("~").append(fileName, 0, 128).append(".compiling"));
    CTempFileGuard guard(temp);
    CSkinFile file;
    file.OpenForWriting(temp);

    if (m_modes.empty())
        ThrowMessage(IDS_NO_SKIN_MODES);
    const std::string bitmaps = JoinPath(projectFolder, "bitmaps");
    for (const auto& [id, mode] : m_modes)
        mode->WriteToSkin(file, root, bitmaps);

    file.SetString(0, root.SaveToText());

    CVersionInfo version;
    version.Read(temp);
    const VersionParts numbers = ParseVersion(m_version);
    version.SetFileVersion(numbers[0], numbers[1], numbers[2], numbers[3], true);
    version.String("Comments") = m_id;
    version.String("LegalCopyright") = m_copyright;
    std::string error;
    if (!version.Write(error))
        ThrowMessage(IDS_VERSION_WRITE_FAILED, target, error);

    file.Close();
    // Only a complete skin file replaces the previous one.
    if (const int code = RenameOver(temp, target); code != 0)
        ThrowMessage(IDS_REPLACE_SKIN_FILE_FAILED, target, code, SystemErrorText(code));
    guard.Release();
}
