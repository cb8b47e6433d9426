#include "document/skin_mode.h"

#include <algorithm>
#include <utility>

#include "base/messages.h"
#include "base/text.h"
#include "container/skin_file.h"
#include "io/value_encoding.h"
#include "io/file_system.h"
#include "io/portable_name.h"
#include "io/xml_node.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"

namespace {

std::string BodyPath(const std::string& modeFolder)
{
    return JoinPath(modeFolder, "body.bmp");
}

} // namespace

void CheckModeIdCharacters(const std::string& id)
{
    // JoinPath drops the blanks at the ends of an id; what remains becomes the mode's
    // folder. An empty id is refused where ids are typed or read.
    switch (CheckPortableName(Trim(id, " "))) {
    case PortableNameFault::none:
    case PortableNameFault::empty:
        return;
    case PortableNameFault::reservedCharacter:
    case PortableNameFault::dotName: // would name the bitmaps folder or the project folder
        ThrowMessage(IDS_MODE_ID_INVALID_CHAR);
    default:
        ThrowMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, id);
    }
}

void CheckStoredModeId(const std::string& id)
{
    if (ModeFolderKey(id).empty()) {
        CheckModeIdCharacters(id); // "." and ".." have an empty folder key on Windows
        ThrowMessage(IDS_MODE_FOUND_WITH_EMPTY_ID);
    }
    CheckModeIdCharacters(id);
}

std::string ModeFolderKey(const std::string& id)
{
    // Upper-cased the way the skin file's resource names are: "Ä" and "ä" would
    // give their bitmaps the same names (and share a folder on Windows). For
    // ASCII letters this is plain case folding.
    return Utf16ToUtf8(UpperCaseResourceName(Utf8ToUtf16(FolderNameOf(id))));
}

CSkinMode::CSkinMode(const std::string& id, const std::string& bitmapPath)
    : m_id(id), m_savedId(id)
{
    CheckModeIdCharacters(id);
    m_body.LoadFile(bitmapPath);
    BuildControlSet(*this);
}

CSkinMode::CSkinMode(const std::string& id, CSkinBitmap body) : m_id(id), m_savedId(id), m_body(std::move(body))
{
    CheckModeIdCharacters(id);
    BuildControlSet(*this);
}

CSkinMode::CSkinMode(const CXmlNode& element, const std::string& bitmapsFolder, bool bodyOnDemand)
    : m_bitmapsFolder(bitmapsFolder)
{
    m_id = element.GetAttribute("id");
    m_savedId = m_id;
    CheckStoredModeId(m_id);
    const std::string body = BodyPath(ImageFolder());
    m_bodyMissing = !FileExists(body);
    if (m_bodyMissing)
        m_body.CreateFilled(kPlaceholderBodySize.cx, kPlaceholderBodySize.cy, kPlaceholderBodyColor);
    else if (!bodyOnDemand)
        m_body.LoadFile(body);
    else {
        // Read and checked as LoadFile does, so that the same files fail; the decoding of
        // a body in the skin file's form waits, and its bytes are let go meanwhile.
        CBitmapFile file = ReadBitmapFile(body);
        if (file.dib) {
            m_bodyFile = body;
            m_bodyFileSize = {file.Width(), file.Height()};
        } else {
            m_body = std::move(file.decoded);
            m_body.SetFileTime(GetLastWriteTime(body));
        }
    }
    m_labelColor = ParseColor(element.GetAttribute("label_color", "0,0,0"));
    m_selLabelColor = ParseColor(element.GetAttribute("sel_label_color", "255,0,0"));
    BuildControlSet(*this);
    LoadPlacedControls(*this, element);
    if (m_bodyMissing) {
        // Large enough for what is placed, within the bitmap limits.
        int w = kPlaceholderBodySize.cx;
        int h = kPlaceholderBodySize.cy;
        for (const CSkinControl* control : GetPlacedControls()) {
            w = std::clamp(control->GetRect().right, w, kMaxBitmapSide);
            h = std::clamp(control->GetRect().bottom, h, kMaxBitmapSide);
        }
        if (std::uint64_t(w) * std::uint64_t(h) > kMaxBitmapPixels)
            h = static_cast<int>(kMaxBitmapPixels / std::uint64_t(w));
        m_body.CreateFilled(w, h, kPlaceholderBodyColor);
    }
    m_imagesLoaded = false;
}

CSkinMode::CSkinMode(const CXmlNode& element, CSkinFile& skinFile, const std::string& bitmapsFolder,
                     std::vector<std::string>* skipped, bool bodyOnDemand)
    : m_bitmapsFolder(bitmapsFolder)
{
    m_id = element.GetAttribute("id");
    m_savedId = m_id;
    CheckStoredModeId(m_id);
    const std::string folder = ImageFolder();
    EnsureDirectory(folder);
    const std::string bodyName = element.GetAttribute("body");
    if (const std::optional<CSize> size = bodyOnDemand ? skinFile.ExactCanonicalBitmapSize(bodyName) : std::nullopt) {
        m_bodyFile = BodyPath(folder);
        m_bodyFileSize = *size;
        skinFile.SaveBitmapFile(bodyName, m_bodyFile);
        BuildControlSet(*this);
        ImportPlacedControls(*this, element, skinFile, folder, skipped);
        return;
    }
    std::string whyNot;
    std::optional<CSkinBitmap> body = skinFile.GetBitmap(bodyName, &whyNot);
    if (!body && !whyNot.empty())
        ThrowMessage(IDS_BODY_BITMAP_UNREADABLE, bodyName, m_id, whyNot);
    if (!body)
        ThrowMessage(IDS_BODY_BITMAP_NOT_IN_SKIN_FILE, bodyName, m_id);
    m_body = std::move(*body);
    skinFile.SaveBitmapFile(bodyName, BodyPath(folder));
    BuildControlSet(*this);
    ImportPlacedControls(*this, element, skinFile, folder, skipped);
}

CSkinMode::~CSkinMode() = default;

CSkinBitmap& CSkinMode::Body() const
{
    if (!m_bodyFile.empty())
        m_body.LoadFile(std::exchange(m_bodyFile, std::string()));
    return m_body;
}

CSize CSkinMode::BodySize() const noexcept
{
    if (!m_bodyFile.empty())
        return m_bodyFileSize;
    return {m_body.Width(), m_body.Height()};
}

std::string CSkinMode::ImageFolder() const
{
    return JoinPath(m_bitmapsFolder, m_id);
}

void CSkinMode::SetId(const std::string& id)
{
    CheckModeIdCharacters(id);
    m_id = id;
}

void CSkinMode::SetSelectedControl(CSkinControl* control)
{
    m_selected = control;
    m_selection.clear();
    if (control)
        m_selection.push_back(control);
}

void CSkinMode::SetSelection(std::vector<CSkinControl*> controls, CSkinControl* current)
{
    m_selection.clear();
    for (CSkinControl* c : controls)
        if (c && std::find(m_selection.begin(), m_selection.end(), c) == m_selection.end())
            m_selection.push_back(c);
    const bool kept = std::find(m_selection.begin(), m_selection.end(), current) != m_selection.end();
    m_selected = kept ? current : (m_selection.empty() ? nullptr : m_selection.front());
}

bool CSkinMode::IsSelected(const CSkinControl* control) const noexcept
{
    return control && std::find(m_selection.begin(), m_selection.end(), control) != m_selection.end();
}

bool CSkinMode::HasMainMenu() const
{
    for (const CSkinControl* control : GetPlacedControls())
        if (EqualsNoCase(control->GetId(), "main_menu"))
            return true;
    return false;
}

void CSkinMode::SaveToProject(CXmlNode& parent, const std::string& bitmapsFolder)
{
    CXmlNode& element = parent.AddChild("skinmode");
    element.SetAttribute("id", m_id);
    element.SetAttribute("label_color", FormatColor(m_labelColor));
    element.SetAttribute("sel_label_color", FormatColor(m_selLabelColor));

    // A pending folder rename is carried out by the skin for all modes at once,
    // before any mode writes (see CSkin::Save).
    m_bitmapsFolder = bitmapsFolder;
    const std::string folder = ImageFolder();
    EnsureDirectory(folder);
    const std::string body = BodyPath(folder);
    if (!FileExists(body))
        Body().SaveFile(body);
    m_bodyMissing = false;
    for (CSkinControl* control : GetPlacedControls())
        control->SaveToProject(element, folder);
    m_savedId = m_id;
}

void CSkinMode::WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& bitmapsFolder) const
{
    // A resource name that begins with "#" reads as a numeric id to the loader.
    if (!m_id.empty() && m_id[0] == '#')
        ThrowMessage(IDS_MODE_ID_HASH, m_id);
    CXmlNode& element = parent.AddChild("skinmode");
    element.SetAttribute("id", m_id);
    const std::string bodyName = LowerCaseResourceName(m_id + "_body");
    element.SetAttribute("body", bodyName);
    const std::string folder = JoinPath(bitmapsFolder, m_id);
    context.AddBitmapFile(bodyName, BodyPath(folder), std::nullopt);
    for (CSkinControl* control : GetPlacedControls())
        control->WriteToSkin(context, element, folder);
    if (!HasMainMenu())
        ThrowMessage(IDS_NO_MAIN_MENU, m_id);
}

std::vector<std::string> CSkinMode::RefreshAllImages()
{
    m_imagesLoaded = true;
    return RefreshLoadedImages();
}

void CSkinMode::ReadImagesAhead()
{
    m_failuresReadAhead = RefreshAllImages();
}

std::vector<std::string> CSkinMode::RefreshLoadedImages()
{
    std::vector<std::string> failures;
    // body.bmp is the master copy users edit outside the designer.
    const std::string body = BodyPath(ImageFolder());
    if (!m_bitmapsFolder.empty() && FileExists(body) && GetLastWriteTime(body) != m_body.FileTime()) {
        try {
            m_body.LoadFile(body); // unchanged when the load fails
            m_bodyFile.clear();
            m_bodyMissing = false;
        } catch (const CMyException& e) {
            failures.push_back(e.Text());
        }
    }
    if (!m_imagesLoaded)
        return failures;
    std::vector<std::string> controls = ::RefreshAllImages(*this);
    failures.insert(failures.end(), controls.begin(), controls.end());
    return failures;
}
