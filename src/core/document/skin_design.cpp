#include "document/skin_design.h"

#include <algorithm>
#include <set>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "controls/control_mode.h"
#include "controls/skin_control.h"
#include "controls/slider_control.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "io/file_system.h"

namespace {

// A mode with no body, only there to ask the control classes which image states
// each control has.
class CStateCatalog final : public CControlMode
{
public:
    CStateCatalog() { BuildControlSet(*this); }
    const std::string& GetId() const override { return m_id; }
    const CSkinBitmap& GetBodyBitmap() const override { return m_body; }
    std::string GetModeImageFolder() const override { return {}; }

private:
    std::string m_id;
    CSkinBitmap m_body;
};

// An empty rectangle adds nothing, so a caller can start from one and accumulate. Without these
// tests, an empty one at the origin joined with 40,30 to 60,50 would give 0,0 to 60,50.
CRect Union(const CRect& a, const CRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Subtracts dx and dy, which turns design coordinates into body coordinates: a left of 130 with
// the body at 100 gives 30. The 64-bit difference is clamped, so a layer far away cannot wrap
// round to a position on the body.
CRect Offset(const CRect& r, int dx, int dy)
{
    return {ClampToInt(std::int64_t{r.left} - dx), ClampToInt(std::int64_t{r.top} - dy),
            ClampToInt(std::int64_t{r.right} - dx), ClampToInt(std::int64_t{r.bottom} - dy)};
}

// Right and bottom are exclusive, so a rectangle from 0 to 100 fits a width of 100.
bool Inside(const CRect& r, int width, int height)
{
    return !r.IsEmpty() && r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

// The layer's pixels placed into `target` (both in design pixels): transparent
// where the layer does not reach, cut where it reaches past.
CArgbPixels CutTo(const CDesignLayer& layer, const CRect& target)
{
    CArgbPixels out;
    out.width = target.Width();
    out.height = target.Height();
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    const CArgbPixels& in = layer.image;
    // An image with fewer pixels than its size claims would be read past its end below; it gives a
    // fully transparent result instead.
    if (std::size_t(std::max(in.width, 0)) * std::size_t(std::max(in.height, 0)) > in.pixels.size())
        return out;
    // The overlap of target and layer. With a target from 10 to 30 and a layer 50 wide at 20, x
    // runs from 20 to 29: layer columns 0 to 9 land in output columns 10 to 19. Without an overlap
    // the loops do not run.
    const int x0 = std::max(target.left, layer.box.left), x1 = std::min(target.right, layer.box.left + in.width);
    const int y0 = std::max(target.top, layer.box.top), y1 = std::min(target.bottom, layer.box.top + in.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out.pixels[std::size_t(y - target.top) * std::size_t(out.width) + std::size_t(x - target.left)] =
                in.pixels[std::size_t(y - layer.box.top) * std::size_t(in.width) + std::size_t(x - layer.box.left)];
    return out;
}

// A prefix test, so every state whose name begins with the thumb state's name counts. A shorter
// name is compared whole and does not match.
bool IsThumbState(std::string_view state)
{
    return state.substr(0, ImageState::Thumb.size()) == ImageState::Thumb;
}

// The layer is borrowed from the design given to MapDesign, so this must not outlive it.
struct StateLayer {
    std::string state;
    const CDesignLayer* layer;
};

} // namespace

// A layer that does not fit is skipped and noted, and the rest goes on. A repeated mode folder, an
// empty body or a design without a single mode raises, and then no result is returned at all.
CDesignSkin MapDesign(const CDesign& design, const std::string& designPath)
{
    CStateCatalog catalog;
    CDesignSkin skin;
    std::set<std::string> modeKeys;
    const auto skip = [&](const std::string& path, int why) {
        skin.skipped.push_back(path + " (" + std::string(MessageText(why)) + ")");
    };

    for (const CDesignLayer& top : design.layers) {
        // The body is looked up before the other children, wherever it stands among them, because
        // its corner is the origin for all their rectangles.
        const auto bodyIt = std::find_if(top.children.begin(), top.children.end(),
                                         [](const CDesignLayer& l) { return l.label == "body"; });
        if (!top.isGroup || bodyIt == top.children.end()) {
            skip(top.label, IDS_DESIGN_SKIP_NO_BODY);
            continue;
        }
        CheckStoredModeId(top.label);
        // Ids that name the same folder are one mode; refused before anything is written.
        if (!modeKeys.insert(ModeFolderKey(top.label)).second)
            ThrowMessage(IDS_MODES_WITH_SAME_ID);
        const CDesignLayer& bodyLayer = *bodyIt;
        if (bodyLayer.box.IsEmpty())
            ThrowMessage(IDS_DESIGN_EMPTY_BODY, top.label);

        CDesignMode mode;
        mode.id = top.label;
        // The body is flattened onto black, as a loaded body bitmap is.
        mode.body = FlattenImage(CutTo(bodyLayer, bodyLayer.box), nullptr, {});
        // The flattened body is kept as a bitmap for the whole mode: its size bounds every
        // control, and it is the background their images are flattened onto.
        CSkinBitmap body;
        body.Attach(mode.body);
        const int bodyX = bodyLayer.box.left, bodyY = bodyLayer.box.top;

        std::set<std::string> seen;
        for (const CDesignLayer& layer : top.children) {
            if (&layer == &bodyLayer)
                continue;
            const std::string path = top.label + "/" + layer.label;
            const CSkinControl* control = FindControl(catalog, layer.label);
            // The body in use was passed over by address, so a second layer labelled "body" ends
            // up here and is reported.
            if (!control || layer.label == "body") {
                skip(path, IDS_DESIGN_SKIP_UNKNOWN);
                continue;
            }
            // The first layer with a label wins. Its label stays taken even when that layer is
            // dropped further down for its position.
            if (!seen.insert(layer.label).second) {
                skip(path, IDS_DESIGN_SKIP_REPEATED);
                continue;
            }
            const StateList states = control->GetImageFileStates();
            std::vector<StateLayer> images;
            if (layer.isGroup) {
                for (const CDesignLayer& child : layer.children) {
                    const bool known = std::find(states.begin(), states.end(), child.label) != states.end();
                    const bool repeated = std::any_of(images.begin(), images.end(),
                                                      [&](const StateLayer& s) { return s.state == child.label; });
                    // "Empty" is reported only for a known state seen for the first time; unknown
                    // and repeated states share the other message.
                    if (!known || repeated || child.box.IsEmpty())
                        skip(path + "/" + child.label, known && !repeated ? IDS_DESIGN_SKIP_EMPTY : IDS_DESIGN_SKIP_STATE);
                    else
                        images.push_back({child.label, &child});
                }
            } else if (!states.empty()) {
                // A plain layer supplies a single image: the normal state if the control has one,
                // otherwise the first state it lists.
                const bool hasNormal = std::find(states.begin(), states.end(), ImageState::Normal) != states.end();
                images.push_back({std::string(hasNormal ? ImageState::Normal : states.front()), &layer});
            }

            // The control's rectangle holds every state but a slider's thumbs, which
            // have a box (and so a thumb size) of their own.
            const bool slider = dynamic_cast<const CSliderControl*>(control) != nullptr;
            CRect rect, thumb;
            for (const StateLayer& s : images) {
                // States may be drawn at different sizes: boxes from 10 to 30 and from 25 to 60
                // make a rectangle from 10 to 60. Thumbs are collected apart, as they would
                // otherwise stretch the slider's own rectangle.
                CRect& into = slider && IsThumbState(s.state) ? thumb : rect;
                into = Union(into, s.layer->box);
            }
            // Without states of its own (a text label, a slider of thumbs only, a group of
            // no known state) the control stands where the layer draws.
            if (rect.IsEmpty())
                rect = thumb.IsEmpty() ? layer.box : thumb;
            const CRect onBody = Offset(rect, bodyX, bodyY);
            // A control that passes the body's edge by even one pixel is left out whole; its
            // rectangle is never trimmed to fit.
            if (!Inside(onBody, body.Width(), body.Height())) {
                skip(path, rect.IsEmpty() ? IDS_DESIGN_SKIP_EMPTY : IDS_DESIGN_SKIP_OUTSIDE);
                continue;
            }

            CDesignControl out;
            out.id = layer.label;
            out.rect = onBody;
            if (slider && !thumb.IsEmpty())
                out.thumb = CSize{thumb.Width(), thumb.Height()};
            for (const StateLayer& s : images) {
                // Each image is cut to the shared rectangle, not to its own box, so all states of
                // a control come out equally large. The corner on the body tells FlattenImage
                // which part of the background lies beneath.
                const CRect target = slider && IsThumbState(s.state) ? thumb : rect;
                const CRect targetOnBody = Offset(target, bodyX, bodyY);
                out.images.push_back(
                    {s.state, FlattenImage(CutTo(*s.layer, target), &body, {targetOnBody.left, targetOnBody.top})});
            }
            mode.controls.push_back(std::move(out));
        }
        skin.modes.push_back(std::move(mode));
    }
    if (skin.modes.empty())
        ThrowMessage(IDS_DESIGN_NO_MODES, designPath);
    return skin;
}

std::string DesignSkippedWarning(const CDesignSkin& skin, const std::string& designPath)
{
    if (skin.skipped.empty())
        return {};
    std::string list;
    for (const std::string& s : skin.skipped)
        list += (list.empty() ? "" : ", ") + s;
    return FormatMessage(IDS_DESIGN_SKIPPED, designPath, list);
}

std::unique_ptr<CSkin> CSkin::CreateFromDesign(const std::string& projectFolder, const CDesignSkin& design,
                                               const std::string& designFile)
{
    auto skin = std::make_unique<CSkin>();
    skin->SetProjectFolder(projectFolder);
    skin->m_designFile = designFile;
    EnsureDirectory(projectFolder);
    const std::string bitmaps = skin->BitmapsFolder();
    EnsureDirectory(bitmaps);
    for (const CDesignMode& m : design.modes) {
        const std::string folder = JoinPath(bitmaps, m.id);
        EnsureDirectory(folder);
        const std::string bodyPath = JoinPath(folder, "body.bmp");
        CSkinBitmap body;
        body.Attach(m.body);
        body.SaveFile(bodyPath);
        CSkinMode& mode = skin->PutMode(std::make_unique<CSkinMode>(m.id, bodyPath));
        CDesignOrigin origin{m.id, {}};
        for (const CDesignControl& c : m.controls) {
            ApplyDesignControl(mode, c);
            origin.controls.push_back(c.id);
        }
        std::sort(origin.controls.begin(), origin.controls.end());
        mode.SetDesignOrigin(std::move(origin));
        // As for an imported skin file: said at once, not only when compiling.
        if (!mode.HasMainMenu())
            skin->m_importWarnings.push_back(FormatMessage(IDS_IMPORT_LACKS_MAIN_MENU, m.id));
    }
    return skin;
}

// An id the mode does not know is ignored. A slider keeps its thumb size when the design has none,
// and a control without images, such as a text label, is positioned without creating a folder.
void ApplyDesignControl(CSkinMode& mode, const CDesignControl& design)
{
    CSkinControl* control = FindControl(mode, design.id);
    if (!control)
        return;
    control->SetRect(design.rect);
    if (auto* slider = dynamic_cast<CSliderControl*>(control); slider && design.thumb)
        slider->SetThumbSize(design.thumb->cx, design.thumb->cy);
    // Guarded because the call toggles: on a control already placed it would take it off again.
    if (!control->IsPlaced())
        TogglePlacement(mode, design.id);
    if (design.images.empty())
        return;
    const std::string folder = control->GetImageFolder();
    EnsureDirectory(folder);
    for (const CDesignImage& image : design.images) {
        CSkinBitmap bitmap;
        bitmap.Attach(image.pixels);
        bitmap.SaveFile(JoinPath(folder, image.state + ".bmp"));
    }
}

namespace {

// A file that cannot be read counts as different, so a missing image is planned for writing like a
// changed one.
bool SameBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> current;
    FileError error;
    return TryReadWholeFile(path, current, error) && current == bytes;
}

} // namespace

CDesignUpdate::CDesignUpdate() = default;
CDesignUpdate::CDesignUpdate(CDesignUpdate&&) noexcept = default;
CDesignUpdate& CDesignUpdate::operator=(CDesignUpdate&&) noexcept = default;
CDesignUpdate::~CDesignUpdate() = default;

namespace {

// The project mode a design mode updates: the one made from its layer, else the one
// whose folder its id names, unless that one follows another layer of the design.
CSkinMode* MatchMode(const CSkin& skin, const CDesignSkin& design, const CDesignMode& m)
{
    for (const auto& [id, mode] : skin.Modes())
        if (mode->DesignOrigin() && mode->DesignOrigin()->layer == m.id)
            return mode.get();
    const std::string key = ModeFolderKey(m.id);
    for (const auto& [id, mode] : skin.Modes()) {
        if (ModeFolderKey(id) != key)
            continue;
        const auto& origin = mode->DesignOrigin();
        const bool followsOther =
            origin && origin->layer != m.id &&
            std::any_of(design.modes.begin(), design.modes.end(), [&](const CDesignMode& d) { return d.id == origin->layer; });
        return followsOther ? nullptr : mode.get();
    }
    return nullptr;
}

std::string JoinIds(const std::vector<std::string>& ids)
{
    std::string list;
    for (const std::string& id : ids) {
        if (!list.empty())
            list += ", ";
        list += id;
    }
    return list;
}

} // namespace

CDesignUpdate PlanDesignUpdate(const CSkin& skin, const CDesignSkin& design)
{
    CDesignUpdate update;
    const auto file = [&](const std::string& path, const CBitmapPixels& pixels) {
        std::vector<std::uint8_t> bytes = EncodeBmpFile(pixels);
        if (!SameBytes(path, bytes))
            update.files.push_back({path, std::move(bytes)});
    };
    std::set<const CSkinMode*> matched;
    for (const CDesignMode& m : design.modes) {
        CSkinMode* mode = MatchMode(skin, design, m);
        CDesignOrigin origin{m.id, {}};
        for (const CDesignControl& c : m.controls)
            origin.controls.push_back(c.id);
        std::sort(origin.controls.begin(), origin.controls.end());

        if (!mode) {
            // A new mode, built whole here; its bitmaps go to disk with the other files.
            CSkinBitmap body;
            body.Attach(m.body);
            std::unique_ptr<CSkinMode> added;
            try {
                added = skin.MakeMode(m.id, std::move(body));
            } catch (const CMyException&) {
                update.newModes.push_back(m.id); // another mode names its folder
                continue;
            }
            added->SetBitmapsFolder(skin.BitmapsFolder());
            file(JoinPath(added->ImageFolder(), "body.bmp"), m.body);
            for (const CDesignControl& c : m.controls) {
                CSkinControl* control = FindControl(*added, c.id);
                if (!control)
                    continue;
                control->SetRect(c.rect);
                if (auto* slider = dynamic_cast<CSliderControl*>(control); slider && c.thumb)
                    slider->SetThumbSize(c.thumb->cx, c.thumb->cy);
                TogglePlacement(*added, c.id);
                for (const CDesignImage& image : c.images)
                    file(JoinPath(control->GetImageFolder(), image.state + ".bmp"), image.pixels);
            }
            added->SetDesignOrigin(std::move(origin));
            update.addedModes.push_back(std::move(added));
            continue;
        }

        matched.insert(mode);
        file(JoinPath(mode->ImageFolder(), "body.bmp"), m.body);
        for (const CDesignControl& c : m.controls) {
            CSkinControl* control = FindControl(*mode, c.id);
            if (!control)
                continue;
            const auto* slider = dynamic_cast<const CSliderControl*>(control);
            const bool thumbChanges = slider && c.thumb &&
                                      (slider->GetThumbWidth() != c.thumb->cx || slider->GetThumbHeight() != c.thumb->cy);
            if (!control->IsPlaced() || control->GetRect() != c.rect || thumbChanges)
                update.controls.push_back({mode, control, c.rect, c.thumb, !control->IsPlaced()});
            for (const CDesignImage& image : c.images)
                file(JoinPath(control->GetImageFolder(), image.state + ".bmp"), image.pixels);
        }
        // Controls the design placed before and has dropped since; the user's own stay.
        if (mode->DesignOrigin()) {
            for (const std::string& id : mode->DesignOrigin()->controls) {
                if (std::binary_search(origin.controls.begin(), origin.controls.end(), id))
                    continue;
                CSkinControl* control = FindControl(*mode, id);
                if (control && control->IsPlaced())
                    update.controls.push_back({mode, control, control->GetRect(), {}, false, true});
            }
        }
        if (mode->DesignOrigin() != origin)
            update.origins.push_back({mode, std::move(origin)});
    }

    // Modes made from a layer the design no longer has.
    for (const auto& [id, mode] : skin.Modes()) {
        if (!mode->DesignOrigin() || matched.count(mode.get()))
            continue;
        const std::vector<std::string>& fromDesign = mode->DesignOrigin()->controls;
        const bool onlyDesigns = std::all_of(
            mode->GetPlacedControls().begin(), mode->GetPlacedControls().end(), [&](const CSkinControl* c) {
                return std::binary_search(fromDesign.begin(), fromDesign.end(), c->GetId());
            });
        if (onlyDesigns) {
            update.removedModes.push_back(mode.get());
        } else {
            update.keptModes.push_back(id);
            update.origins.push_back({mode.get(), std::nullopt});
        }
    }
    return update;
}

std::string DescribeDesignUpdate(const CDesignUpdate& update)
{
    std::size_t changed = 0;
    std::vector<std::string> dropped;
    for (const CDesignUpdate::Control& c : update.controls) {
        if (!c.remove) {
            ++changed;
            continue;
        }
        std::string path = c.mode->Id();
        path += '/';
        path += c.control->GetId();
        dropped.push_back(std::move(path));
    }
    std::string text = update.IsEmpty() ? FormatMessage(IDS_DESIGN_UP_TO_DATE)
                                        : FormatMessage(IDS_DESIGN_UPDATED, update.files.size(), changed);
    // Appended piece by piece: GCC 12 at -O3 warns wrongly about the sum of a literal and a string.
    const auto add = [&](int id, const std::vector<std::string>& ids) {
        if (ids.empty())
            return;
        text += ' ';
        text += FormatMessage(id, JoinIds(ids));
    };
    std::vector<std::string> added, removed;
    for (const auto& mode : update.addedModes)
        added.push_back(mode->Id());
    for (const CSkinMode* mode : update.removedModes)
        removed.push_back(mode->Id());
    add(IDS_DESIGN_MODES_ADDED, added);
    add(IDS_DESIGN_DROPPED, dropped);
    add(IDS_DESIGN_MODES_REMOVED, removed);
    add(IDS_DESIGN_MODES_KEPT, update.keptModes);
    add(IDS_DESIGN_NEW_MODES, update.newModes);
    return text;
}
