#include "document/skin_file_model.h"

#include <set>

#include "base/messages.h"
#include "base/text.h"
#include "catalog/host_catalog.h"
#include "container/pe_resources.h"
#include "container/skin_file.h"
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
    return ViewerKind::Button;
}

// Reads a skin file's bitmaps on demand and remembers which names were asked for.
class CBitmapLoader
{
public:
    CBitmapLoader(const CSkinFile& file, std::map<std::string, CSkinBitmap>& store) : m_file(file), m_store(store) {}

    const CSkinBitmap* Get(const std::string& name)
    {
        const std::string key = ResourceKey(name);
        const bool first = m_named.insert(key).second;
        if (auto it = m_store.find(key); it != m_store.end())
            return &it->second;
        if (std::optional<CSkinBitmap> bitmap = m_file.GetBitmap(name); bitmap && !bitmap->IsEmpty())
            return &m_store.emplace(key, std::move(*bitmap)).first->second;
        if (first)
            m_missing.push_back(name);
        return nullptr;
    }

    const std::set<std::string>& Named() const { return m_named; }
    std::vector<std::string> TakeMissing() { return std::move(m_missing); }

private:
    const CSkinFile& m_file;
    std::map<std::string, CSkinBitmap>& m_store;
    std::set<std::string> m_named;
    std::vector<std::string> m_missing;
};

void ReadImages(const CXmlNode& element, CViewerControl& control, CBitmapLoader& bitmaps)
{
    for (const auto& child : element.Children()) {
        if (!EqualsNoCase(child->Name(), "image"))
            continue;
        CViewerImage image;
        image.state = child->GetAttribute("id");
        image.resource = child->GetAttribute("file");
        image.bitmap = image.resource.empty() ? nullptr : bitmaps.Get(image.resource);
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
    CReadingMode mode;
    const std::unique_ptr<CSkinControl> control = CreateControl(mode, type, c.id);
    if (control->HasImages())
        ReadImages(element, c, bitmaps);
    control->ReadFromSkin(element, [&](const CXmlNode& image) -> std::optional<CSize> {
        const std::string resource = image.GetAttribute("file");
        const CSkinBitmap* bitmap = resource.empty() ? nullptr : bitmaps.Get(resource);
        if (!bitmap)
            return std::nullopt;
        return CSize{bitmap->Width(), bitmap->Height()};
    });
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
    mode.body = mode.bodyName.empty() ? nullptr : bitmaps.Get(mode.bodyName);
    const CHostCatalog& catalog = CHostCatalog::Instance();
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
    return body ? CSize{body->Width(), body->Height()} : CSize{};
}

const CViewerControl* CViewerMode::FindControl(std::string_view id) const
{
    for (const CViewerControl& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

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

CSkinFileModel CSkinFileModel::Load(const std::string& path)
{
    CSkinFileModel model;
    model.m_path = path;

    CSkinFile file;
    file.OpenForReading(path);
    CXmlNode root;
    file.ReadDescription(root);

    model.m_skinId = root.GetAttribute("id");
    if (const CXmlNode* description = root.FindChild("description"))
        model.m_description = description->Text();
    if (const CXmlNode* copyright = root.FindChild("copyright"))
        model.m_copyright = copyright->Text();

    CBitmapLoader bitmaps(file, model.m_bitmaps);
    for (const auto& child : root.Children())
        if (EqualsNoCase(child->Name(), "skinmode"))
            model.m_modes.push_back(ReadMode(*child, bitmaps));
    model.m_missing = bitmaps.TakeMissing();

    const ResourceId bitmapType = ResourceId::Int(kRtBitmap);
    const std::vector<std::string> names = file.BitmapNames();
    for (const std::string& name : names) {
        CViewerResource resource;
        resource.name = name;
        for (const ResourceEntry& e : file.Resources())
            if (e.type == bitmapType && e.name.ToString() == name) {
                resource.bytes = e.size;
                break;
            }
        const std::string key = ResourceKey(name);
        const auto held = model.m_bitmaps.find(key);
        if (held != model.m_bitmaps.end()) {
            resource.width = held->second.Width();
            resource.height = held->second.Height();
        } else if (std::optional<CSkinBitmap> b = file.GetBitmap(name)) {
            resource.width = b->Width();
            resource.height = b->Height();
        }
        if (!bitmaps.Named().count(key))
            model.m_unused.push_back(name);
        model.m_resources.push_back(std::move(resource));
    }
    file.Close();

    model.m_version.Read(path);
    return model;
}
