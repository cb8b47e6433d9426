/*
 * Turns a compiled skin file into a model that can be shown without a project. Load opens the
 * file, checks the claimed pixels, then reads the modes through one shared bitmap loader that
 * takes sizes from headers and records the names asked for. Those records then yield the missing
 * and unused lists, so the resource listing has to come after the modes. Pixels come last:
 * DecodeMode fills a cache owned by the model, and the modes' bitmap pointers point into that
 * cache. The file stays open in the model so that other modes can be decoded later.
 */
#include "document/skin_file_model.h"

#include <set>

#include "base/messages.h"
#include "base/text.h"
#include "catalog/host_catalog.h"
#include "container/pe_resources.h"
#include "container/skin_file.h"
#include "document/skin.h"
#include "controls/control_factory.h"
#include "controls/control_mode.h"
#include "controls/skin_control.h"
#include "controls/text_label_control.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"


namespace {

ViewerKind KindOf(HostControlType type)
{
    switch (type) {
    case HostControlType::MainMenuButton:
    case HostControlType::MinimizeButton:
    case HostControlType::Button: return ViewerKind::Button;
    case HostControlType::CheckButton: return ViewerKind::CheckButton;
    case HostControlType::RadioButton: return ViewerKind::RadioButton;
    case HostControlType::TextLabel: return ViewerKind::TextLabel;
    case HostControlType::Panel: return ViewerKind::Panel;
    case HostControlType::Slider: return ViewerKind::Slider;
    case HostControlType::Bitmap: return ViewerKind::Bitmap;
    case HostControlType::ComboBox: return ViewerKind::ComboBox;
    }
    // Reached only by a type the switch does not list, which is then treated as a plain button.
    return ViewerKind::Button;
}

// Finds a skin file's bitmaps by name from their headers, without decoding a pixel,
// and remembers which names were asked for.
class CBitmapLoader
{
public:
    explicit CBitmapLoader(const CSkinFile& file) : m_file(file) {}

    // A bitmap with a zero or negative side counts as missing, so callers that get a size can rely
    // on both sides being positive. Names are compared by their ResourceKey: "back" and "BACK" are
    // one name, and if it is missing it is reported once, in the spelling met first.
    std::optional<CSize> Get(const std::string& name)
    {
        const std::string key = ResourceKey(name);
        const bool first = m_named.insert(key).second;
        const std::optional<CSize> size = m_file.GetBitmapSize(name);
        if (size && size->cx > 0 && size->cy > 0)
            return size;
        if (first)
            m_missing.push_back(name);
        return std::nullopt;
    }

    const std::set<std::string>& Named() const { return m_named; }
    // Empties the list, so call it once, after the last mode has been read.
    std::vector<std::string> TakeMissing() { return std::move(m_missing); }

private:
    // Held by reference: the file must outlive the loader.
    const CSkinFile& m_file;
    std::set<std::string> m_named;
    std::vector<std::string> m_missing;
};

// An image whose bitmap is missing is still added, with `present` false, so that the state stays
// known to CViewerControl::Image. An empty file name is never looked up and so does not appear
// among the missing bitmaps.
void ReadImages(const CXmlNode& element, CViewerControl& control, CBitmapLoader& bitmaps)
{
    for (const auto& child : element.Children()) {
        if (!EqualsNoCase(child->Name(), "image"))
            continue;
        CViewerImage image;
        image.state = child->GetAttribute("id");
        image.resource = child->GetAttribute("file");
        if (const std::optional<CSize> size = image.resource.empty() ? std::nullopt : bitmaps.Get(image.resource)) {
            image.present = true;
            image.size = *size;
        }
        control.images.push_back(std::move(image));
    }
}

// The controls of a skin file are read by the control classes themselves, as the
// importer reads them; this mode only gives them a home while they are read.
class CReadingMode : public CControlMode
{
public:
    const std::string& GetId() const override { return m_id; }
    const CSkinBitmap& GetBodyBitmap() const override { return m_body; }
    std::string GetModeImageFolder() const override { return {}; }

private:
    std::string m_id;
    CSkinBitmap m_body;
};

void ReadControl(const CXmlNode& element, HostControlType type, CViewerControl& c, CBitmapLoader& bitmaps)
{
    // Declared before the control, which is created with it, so that it is destroyed after the
    // control.
    CReadingMode mode;
    const std::unique_ptr<CSkinControl> control = CreateControl(mode, type, c.id);
    if (control->HasImages())
        ReadImages(element, c, bitmaps);
    // May ask for names that ReadImages has already looked up; the loader's set keeps a missing
    // one from being listed twice.
    control->ReadFromSkin(element, [&](const CXmlNode& image) -> std::optional<CSize> {
        const std::string resource = image.GetAttribute("file");
        return resource.empty() ? std::nullopt : bitmaps.Get(resource);
    });
    // The control lives only for this call, so what the viewer needs is copied out of its captured
    // state.
    const CControlState state = control->CaptureState();
    c.rect = state.rect;
    switch (c.kind) {
    case ViewerKind::Slider:
        c.thumbWidth = state.thumbWidth;
        c.thumbHeight = state.thumbHeight;
        break;
    case ViewerKind::TextLabel: {
        CTextLabelLook look{state.align, state.fontFace, state.fontSize, state.bold, state.colour};
        c.align = look.align;
        c.font = look.Font();
        c.textColor = look.colour;
        break;
    }
    case ViewerKind::Panel:
        c.iconsBackground = state.colour;
        break;
    default:
        break;
    }
}

CViewerMode ReadMode(const CXmlNode& element, CBitmapLoader& bitmaps)
{
    CViewerMode mode;
    mode.id = element.GetAttribute("id");
    mode.bodyName = element.GetAttribute("body");
    if (const std::optional<CSize> size = mode.bodyName.empty() ? std::nullopt : bitmaps.Get(mode.bodyName)) {
        mode.hasBody = true;
        mode.bodySize = *size;
    }
    const CHostCatalog& catalog = CHostCatalog::Instance();
    // Holds ids accepted so far, compared exactly. An id enters it only after the element and
    // catalog checks, so a skipped element does not block a later valid one; of two valid elements
    // with the same id, the first wins.
    std::set<std::string> seen;
    for (const auto& child : element.Children()) {
        const std::string id = child->GetAttribute("id");
        const std::string what = child->Name() + " " + id;
        if (!IsControlElement(child->Name())) {
            mode.skipped.push_back(what + ": " + FormatMessage(IDS_VIEWER_SKIP_ELEMENT));
            continue;
        }
        const HostControlEntry* entry = id.empty() ? nullptr : catalog.Find(id);
        if (!entry) {
            mode.skipped.push_back(what + ": " + FormatMessage(IDS_VIEWER_SKIP_UNKNOWN_ID));
            continue;
        }
        if (!seen.insert(id).second) {
            mode.skipped.push_back(what + ": " + FormatMessage(IDS_VIEWER_SKIP_REPEATED));
            continue;
        }
        CViewerControl control;
        control.kind = KindOf(entry->type);
        control.id = id;
        control.element = child->Name();
        ReadControl(*child, entry->type, control, bitmaps);
        mode.controls.push_back(std::move(control));
    }
    return mode;
}

} // namespace

// Both sides of a name comparison must go through this function, since the description may write a
// name in another case than the file's directory does.
std::string ResourceKey(std::string_view name)
{
    ResourceId id = ResourceId::Parse(name);
    if (id.isName)
        id.name = UpperCaseResourceName(id.name);
    return id.ToString();
}

const CViewerImage* CViewerControl::Image(std::string_view state) const
{
    for (const CViewerImage& image : images)
        if (EqualsNoCase(image.state, state))
            return &image;
    return nullptr;
}

CSize CViewerMode::Size() const
{
    return hasBody ? bodySize : CSize{};
}

// The case of the id must match, unlike in FindMode.
const CViewerControl* CViewerMode::FindControl(std::string_view id) const
{
    for (const CViewerControl& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Two passes, so that an exact match wins over an earlier one that differs in case. With modes
// "full" and "Full", "Full" finds the second, while "FULL" finds the first.
const CViewerMode* CSkinFileModel::FindMode(std::string_view id) const
{
    for (const CViewerMode& m : m_modes)
        if (m.id == id)
            return &m;
    for (const CViewerMode& m : m_modes)
        if (EqualsNoCase(m.id, id))
            return &m;
    return nullptr;
}

// These are defined here, where CSkinFile is a complete type, because the unique_ptr member needs
// that to destroy it.
CSkinFileModel::CSkinFileModel() = default;
CSkinFileModel::~CSkinFileModel() = default;
CSkinFileModel::CSkinFileModel(CSkinFileModel&&) noexcept = default;
CSkinFileModel& CSkinFileModel::operator=(CSkinFileModel&&) noexcept = default;

CSkinFileModel CSkinFileModel::Load(const std::string& path)
{
    CSkinFileModel model;
    model.m_path = path;

    model.m_file = std::make_unique<CSkinFile>();
    CSkinFile& file = *model.m_file;
    file.OpenForReading(path);
    CXmlNode root;
    file.ReadDescription(root);
    // The import's budget, from the headers alone: a few bytes can claim gigabytes.
    CSkin::CheckClaimedPixels(root, file);

    model.m_skinId = root.GetAttribute("id");
    if (const CXmlNode* description = root.FindChild("description"))
        model.m_description = description->Text();
    if (const CXmlNode* copyright = root.FindChild("copyright"))
        model.m_copyright = copyright->Text();

    CBitmapLoader bitmaps(file);
    for (const auto& child : root.Children())
        if (EqualsNoCase(child->Name(), "skinmode"))
            model.m_modes.push_back(ReadMode(*child, bitmaps));
    model.m_missing = bitmaps.TakeMissing();

    const ResourceId bitmapType = ResourceId::Int(kRtBitmap);
    for (const ResourceEntry& e : file.Resources()) {
        // Entries of the same name that follow each other are listed once, with the size and bytes
        // of the first. Only the last listed name is compared, so this relies on equal names being
        // adjacent.
        if (!(e.type == bitmapType) || (!model.m_resources.empty() && model.m_resources.back().name == e.name.ToString()))
            continue;
        CViewerResource resource;
        resource.name = e.name.ToString();
        resource.bytes = e.size;
        if (const std::optional<CSize> size = PackedDibSize(file.Data(e))) {
            resource.width = size->cx;
            resource.height = size->cy;
        }
        // Compared by key, because the description's spelling may differ from the directory's.
        if (!bitmaps.Named().count(ResourceKey(resource.name)))
            model.m_unused.push_back(resource.name);
        model.m_resources.push_back(std::move(resource));
    }

    model.m_version.Read(path);
    // Without modes nothing is decoded, and DecodedMode keeps its initial value, which is no valid
    // index.
    if (!model.m_modes.empty())
        model.DecodeMode(0);
    return model;
}

// An index out of range raises std::out_of_range before anything is changed.
const CViewerMode& CSkinFileModel::DecodeMode(std::size_t index)
{
    CViewerMode& mode = m_modes.at(index);
    if (m_decoded == index)
        return mode;
    // The pointers are cleared before the cache they point into is emptied; otherwise the other
    // modes would keep dangling ones.
    for (CViewerMode& other : m_modes) {
        other.body = nullptr;
        for (CViewerControl& c : other.controls)
            for (CViewerImage& image : c.images)
                image.bitmap = nullptr;
    }
    // Emptied before the new mode is decoded, so that the pixels of two modes are not held
    // together.
    m_bitmaps.clear();
    m_decoded = index;
    const auto get = [&](const std::string& name) -> const CSkinBitmap* {
        const std::string key = ResourceKey(name);
        // Images that name the same bitmap share one decoded copy.
        if (auto it = m_bitmaps.find(key); it != m_bitmaps.end())
            return &it->second;
        std::optional<CSkinBitmap> bitmap = m_file ? m_file->GetBitmap(name) : std::nullopt;
        // A bitmap that cannot be decoded leaves a null pointer, even where its header gave a size
        // and `present` is true.
        if (!bitmap || bitmap->IsEmpty())
            return nullptr;
        // The address stays valid while further bitmaps are added, because a std::map does not
        // move its elements.
        return &m_bitmaps.emplace(key, std::move(*bitmap)).first->second;
    };
    if (mode.hasBody)
        mode.body = get(mode.bodyName);
    for (CViewerControl& c : mode.controls)
        for (CViewerImage& image : c.images)
            if (image.present)
                image.bitmap = get(image.resource);
    return mode;
}
