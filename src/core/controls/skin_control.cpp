/*
 * Implements what the control classes share: rectangle, lock, state snapshots and above all the
 * images, one {state}.bmp per state in a folder named after the control. RefreshImages brings the
 * images in memory up to date with those files, WriteCompiledImage adds the files to a skin, and
 * ImportFromSkin extracts them before the derived class reads its element. m_currentImage points
 * into m_images without owning anything, so changes to the images belong inside SyncImages, which
 * clears the pointer first and looks it up again afterwards.
 */
#include "controls/skin_control.h"

#include <array>
#include <optional>

#include "base/messages.h"
#include "base/text.h"
#include "container/skin_file.h"
#include "controls/control_mode.h"
#include "controls/control_ui.h"
#include "controls/control_values.h"
#include "controls/drawing_surface.h"
#include "controls/image_flattening.h"
#include "io/file_system.h"
#include "io/portable_name.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

using namespace controls_detail;

bool controls_detail::ParseDecimal(std::string_view text, int& value)
{
    // Reads at most one number into a local and copies it out only on success, which keeps the
    // promise that `value` is untouched on failure.
    int read = 0;
    if (ParseNumbers(text, ',', &read, 1) != 1)
        return false;
    value = read;
    return true;
}

CXmlNode& controls_detail::AddControlElement(CXmlNode& parent, std::string_view name, const std::string& id)
{
    CXmlNode& element = parent.AddChild(name);
    element.SetAttribute("id", id);
    return element;
}

CSkinControl::CSkinControl(CControlMode& mode, std::string id) : m_id(std::move(id)), m_mode(mode) {}

CSkinControl::~CSkinControl() = default;

void CSkinControl::SetRect(const CRect& rect)
{
    m_rect = rect;
}

// A derived class with more to keep extends this and RestoreState together, calling the base
// first, as CPanelControl does for its colour.
CControlState CSkinControl::CaptureState() const
{
    CControlState state;
    state.rect = m_rect;
    state.locked = m_locked;
    return state;
}

void CSkinControl::RestoreState(const CControlState& state)
{
    SetRect(state.rect);
    m_locked = state.locked;
}

bool CSkinControl::ShowProperties(CControlUi& ui)
{
    ui.ShowInformation(m_id, std::string(MessageText(IDS_NO_PROPERTIES)));
    // False tells the caller that there is no edit to record.
    return false;
}

void CSkinControl::DrawImage(CDrawingSurface&) const {}

void CSkinControl::DrawOwnLabel(CDrawingSurface&, ColorRef) const {}

void CSkinControl::DrawCurrentImageCentred(CDrawingSurface& surface, bool transparent) const
{
    if (!m_currentImage)
        return;
    const int x = CentreOffset(m_rect.left, m_rect.right, m_currentImage->Width());
    const int y = CentreOffset(m_rect.top, m_rect.bottom, m_currentImage->Height());
    if (transparent)
        surface.DrawBitmapTransparent(*m_currentImage, x, y);
    else
        surface.DrawBitmap(*m_currentImage, x, y);
}

// With no display states the current state stays empty, SetCurrentState accepts no name and
// LookUpCurrentImage finds no image.
StateList CSkinControl::GetDisplayStates() const
{
    return {};
}

// The pointer belongs to m_images and dies when SyncImage replaces or erases the entry, so do not
// keep it across a refresh.
const CSkinBitmap* CSkinControl::GetImage(std::string_view state) const
{
    const auto it = m_images.find(state);
    return it == m_images.end() ? nullptr : it->second.get();
}

std::string CSkinControl::GetImageFolder() const
{
    return GetImageFolder(m_mode.GetModeImageFolder());
}

// Takes the mode folder as an argument so that importing and compiling can work on a folder other
// than the mode's own.
std::string CSkinControl::GetImageFolder(const std::string& modeImageFolder) const
{
    return JoinPath(modeImageFolder, m_id);
}

int CSkinControl::SafeWidth(const CRect& r) noexcept
{
    // The 64-bit difference cannot overflow, even for edges at opposite ends of the int range; the
    // clamp then brings it back to an int.
    return ClampToInt(std::int64_t{r.right} - r.left);
}

int CSkinControl::SafeHeight(const CRect& r) noexcept
{
    return ClampToInt(std::int64_t{r.bottom} - r.top);
}

void CSkinControl::LoadLocked(const CXmlNode& element)
{
    m_locked = ParseBool(element.GetAttribute("locked"));
}

void CSkinControl::SaveLocked(CXmlNode& element) const
{
    element.SetAttribute("locked", FormatBool(m_locked));
}

// --- Current state

const std::string& CSkinControl::GetCurrentState()
{
    // The first display state is the default, chosen on first use and then stored. m_currentImage
    // is not touched here; LookUpCurrentImage does that.
    if (m_currentState.empty()) {
        const StateList states = GetDisplayStates();
        if (!states.empty())
            m_currentState = std::string(states.front());
    }
    return m_currentState;
}

void CSkinControl::SetCurrentState(std::string_view name)
{
    for (const std::string_view state : GetDisplayStates()) {
        if (state == name) {
            // The state is taken even when it has no image loaded; m_currentImage is then null and
            // DrawCurrentImageCentred draws nothing.
            m_currentState = std::string(name);
            m_currentImage = GetImage(name);
            return;
        }
    }
}

void CSkinControl::LookUpCurrentImage()
{
    const std::string& state = GetCurrentState();
    m_currentImage = state.empty() ? nullptr : GetImage(state);
}

// --- Refresh by file time

namespace {

std::string ImagePath(const std::string& folder, std::string_view state)
{
    std::string name(state);
    name += ".bmp";
    return JoinPath(folder, name);
}

// Existence and last-write time with one look at the file in the usual case: a
// time of 0 means the file is missing or cannot be opened, which only then costs
// a second look.
struct FileStamp {
    bool exists = false;
    std::uint64_t time = 0;
};

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    stamp.time = GetLastWriteTime(path);
    stamp.exists = stamp.time != 0 || FileExists(path);
    return stamp;
}

} // namespace

// Brings `images[name]` up to date with {folder}/{name}.bmp by file time. Returns
// true when the stored image changed (loaded, replaced or removed). A file that
// cannot be read removes the stored image and records the first message.
bool CSkinControl::SyncImage(ImageMap& images, const std::string& folder, std::string_view name,
                             std::optional<CMyException>& firstError) const
{
    const std::string path = ImagePath(folder, name);
    const FileStamp stamp = StampOf(path);
    auto it = images.find(name);
    if (!stamp.exists) {
        if (it == images.end())
            return false;
        images.erase(it);
        return true;
    }
    // Tests for a different time, not a later one, so a file replaced by an older copy is loaded
    // too.
    if (it != images.end() && it->second->FileTime() == stamp.time)
        return false;
    try {
        auto bitmap = std::make_unique<CSkinBitmap>();
        // The backdrop makes alpha blend with the body beneath this control.
        bitmap->LoadFile(path, BackdropOf(*this, name));
        if (it != images.end())
            it->second = std::move(bitmap);
        else
            images.emplace(std::string(name), std::move(bitmap));
    } catch (const CMyException& e) {
        // With the entry gone there is no stored time to match, so the next refresh tries the file
        // again.
        if (it != images.end())
            images.erase(it);
        if (!firstError)
            firstError = e;
    }
    return true;
}

void CSkinControl::RefreshImages()
{
    if (!m_hasImages)
        return;
    // The results of SyncImage can be ignored because SyncImages looks up the current image in
    // either case.
    SyncImages([&](std::optional<CMyException>& firstError) {
        const std::string folder = GetImageFolder();
        for (const std::string_view state : GetDisplayStates())
            SyncImage(m_images, folder, state, firstError);
    });
}

void CSkinControl::SyncImages(const std::function<void(std::optional<CMyException>&)>& sync)
{
    // No pointer into the images survives while they change, whatever happens.
    m_currentImage = nullptr;
    // Holds the first message back until all of `sync` has run and the current image is set again,
    // so one unreadable file does not keep the other states from loading.
    std::optional<CMyException> firstError;
    try {
        sync(firstError);
    } catch (...) {
        // Covers exceptions that `sync` lets through: the control gets a valid current image, or
        // null, before the caller sees the error.
        LookUpCurrentImage();
        throw;
    }
    LookUpCurrentImage();
    if (firstError)
        throw *firstError;
}

// --- Image files

void CSkinControl::SaveImageIfMissing(std::string_view state, const CSkinBitmap& bitmap, const std::string& imageFolder)
{
    // An empty bitmap (a control of no size) would make a file no reader takes;
    // without a file the state simply has no image.
    if (bitmap.IsEmpty())
        return;
    const std::string path = ImagePath(imageFolder, state);
    // A file already in the folder wins, so the given bitmap never overwrites it.
    if (!FileExists(path))
        bitmap.SaveFile(path);
}

// Looks only at whether the files exist, not whether they can be read. An empty list gives false.
bool CSkinControl::AnyImageMissing(StateList states, const std::string& imageFolder)
{
    for (const std::string_view state : states)
        if (!FileExists(ImagePath(imageFolder, state)))
            return true;
    return false;
}

void CSkinControl::WriteCompiledImage(std::string_view state, CSkinFile& context, CXmlNode& controlElement,
                                      const std::string& modeImageFolder, const CRect* required) const
{
    // Mode "main", control "play" and state "normal" join to "main_play_normal". The same name
    // goes into the "file" attribute and to AddBitmapFile, which is what ties the element to its
    // bitmap.
    std::string resourceName = m_mode.GetId();
    resourceName += '_';
    resourceName += m_id;
    resourceName += '_';
    resourceName += state;
    resourceName = LowerCaseResourceName(resourceName);

    CXmlNode& image = controlElement.AddChild("image");
    image.SetAttribute("id", state);
    image.SetAttribute("file", resourceName);

    // The size handed on with the file is that of the control's rectangle unless the caller passes
    // another one.
    const CRect& want = required ? *required : m_rect;
    context.AddBitmapFile(resourceName, ImagePath(GetImageFolder(modeImageFolder), state),
                          CSize{SafeWidth(want), SafeHeight(want)}, BackdropOf(*this, state));
}

namespace {

std::uint64_t Area(std::int64_t w, std::int64_t h)
{
    // Without the sign test, an inverted rectangle of -5 by -4 would count as 20 pixels.
    return w > 0 && h > 0 ? static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) : 0;
}

} // namespace

std::uint64_t CSkinControl::CompiledImagePixels(const CRect& rect) const
{
    if (!m_hasImages)
        return 0;
    // Four image files for a 20 by 10 rectangle count as 4 * 200 = 800 pixels.
    return GetImageFileStates().size() * Area(std::int64_t{rect.right} - rect.left, std::int64_t{rect.bottom} - rect.top);
}

bool IsPlainImageName(std::string_view id)
{
    return IsPortableName(id, ".bmp");
}

std::optional<CSize> CSkinControl::ExtractImage(CSkinFile& skinFile, const CXmlNode& image,
                                                const std::string& imageFolder) const
{
    std::string id = image.GetAttribute("id");
    // The id becomes part of a file path, so it is checked before any path is built. An id that
    // passes but matches no state below keeps its own spelling.
    if (!IsPlainImageName(id))
        ThrowMessage(IDS_INVALID_IMAGE_ID, id, m_id);
    // The host matches state names in any case; the files take the spelling the
    // designer looks for, so that case-sensitive file systems find them too.
    for (const std::string_view state : GetImageFileStates())
        if (EqualsNoCase(id, state))
            id = std::string(state);
    // Without the bitmap the next save writes the default image in its place.
    return skinFile.SaveBitmapFile(image.GetAttribute("file"), ImagePath(imageFolder, id));
}

void CSkinControl::ImportFromSkin(CSkinFile& skinFile, const CXmlNode& element, const std::string& modeImageFolder)
{
    // Keyed by node rather than by id, so two image elements with the same id keep separate sizes.
    // The nodes must stay in place until ReadFromSkin returns.
    std::map<const CXmlNode*, CSize> written;
    if (m_hasImages) {
        const std::string folder = GetImageFolder(modeImageFolder);
        // The folder must exist before ExtractImage saves into it.
        EnsureDirectory(folder);
        for (const auto& child : element.Children())
            if (EqualsNoCase(child->Name(), "image"))
                if (const auto size = ExtractImage(skinFile, *child, folder))
                    written[child.get()] = *size;
    }
    // Extraction comes first because ReadFromSkin may ask for image sizes. An image that was not
    // written answers nullopt, as does each image of a control without images.
    ReadFromSkin(element, [&](const CXmlNode& image) -> std::optional<CSize> {
        const auto it = written.find(&image);
        if (it == written.end())
            return std::nullopt;
        return it->second;
    });
}

// Returns the size of the last image saved: 20 by 10, then one without a bitmap, then 24 by 10
// gives 24 by 10. If none is saved, the result is a default CSize.
CSize CSkinControl::ExtractImages(CSkinFile& skinFile, const CXmlNode& element, const std::string& imageFolder) const
{
    CSize last;
    for (const auto& child : element.Children()) {
        if (!EqualsNoCase(child->Name(), "image"))
            continue;
        if (const auto size = ExtractImage(skinFile, *child, imageFolder))
            last = *size;
    }
    return last;
}

void CSkinControl::OpenImageFolder(CControlUi& ui) const
{
    const std::string folder = GetImageFolder();
    // ExploreFolder expects an existing folder, so nothing happens while the control has none.
    if (FileExists(folder))
        ui.ExploreFolder(folder);
}
