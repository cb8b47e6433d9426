/*
 * Moves controls between modes in stages: copying takes a snapshot of elements and image bytes,
 * formatting and parsing turn it into text and back, and pasting loads it into controls the target
 * already owns. The snapshot is independent of the source mode, since elements are deep copies and
 * images are held as bytes. Parsing rejects a text as a whole only for its size, its XML or its
 * root name; a single unusable item is dropped and the rest kept. Pasting changes the target's
 * controls but leaves writing the image files to the caller.
 */
#include "controls/control_clipboard.h"

#include <algorithm>
#include <set>

#include "base/base64.h"
#include "base/messages.h"
#include "base/my_exception.h"
#include "controls/control_factory.h"
#include "controls/control_mode.h"
#include "controls/skin_control.h"
#include "io/file_system.h"
#include "io/skin_bitmap.h"

namespace {

constexpr std::string_view kRoot = "skincontrols";
constexpr std::string_view kImages = "images";
constexpr std::string_view kImage = "image";
constexpr int kPasteStep = 10;

// The match is exact and case-sensitive. `images` is not in the list, which is how the first pass
// of ParseCopiedControls steps over the image elements.
bool IsControlElementName(std::string_view name)
{
    static constexpr std::string_view kNames[] = {"bitmap", "button", "checkbtn", "combobox",
                                                  "panel",  "slider", "text",     "radiobtn"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Copies the whole subtree recursively, because a child belongs to its parent node and the trees
// built in CopyControls and ParseCopiedControls end with their scope.
std::unique_ptr<CXmlNode> CopyNode(const CXmlNode& node)
{
    auto copy = std::make_unique<CXmlNode>(node.Name(), node.Text());
    for (const auto& [name, value] : node.Attributes())
        copy->SetAttribute(name, value);
    for (const auto& child : node.Children())
        copy->AddChild(CopyNode(*child));
    return copy;
}

// Touching edges do not count, as right and bottom are exclusive: 0..10 and 10..20 share no pixel
// column.
bool Overlaps(const CRect& a, const CRect& b) noexcept
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect Offset(const CRect& r, int dx, int dy) noexcept
{
    return {ClampToInt(std::int64_t{r.left} + dx), ClampToInt(std::int64_t{r.top} + dy),
            ClampToInt(std::int64_t{r.right} + dx), ClampToInt(std::int64_t{r.bottom} + dy)};
}

// The rectangle moved (and, when it is larger, shrunk) into a W x H body.
CRect InsideBody(const CRect& r, int W, int H) noexcept
{
    // The size is limited before the position, so W - w cannot fall below 0 and std::clamp gets a
    // valid range. In a body 100 wide, 90..120 keeps its width of 30 and moves to 70..100, while
    // 0..150 shrinks to 0..100.
    const int w = std::clamp(r.Width(), 0, W);
    const int h = std::clamp(r.Height(), 0, H);
    const int left = std::clamp(r.left, 0, W - w);
    const int top = std::clamp(r.top, 0, H - h);
    return {left, top, left + w, top + h};
}

} // namespace

CCopiedControls CopyControls(const CControlMode& mode, std::span<CSkinControl* const> controls)
{
    CCopiedControls copied;
    copied.sourceMode = mode.GetId();
    std::set<std::string> seen;
    for (const CSkinControl* control : controls) {
        // Null pointers are passed over, and a control listed twice is copied once, at its first
        // place.
        if (!control || !seen.insert(control->GetId()).second)
            continue;
        CCopiedControl item;
        item.id = control->GetId();
        // SaveElement writes into a parent, so a temporary holder receives the element; it must be
        // copied out before the holder goes at the end of this round.
        CXmlNode holder("holder");
        control->SaveElement(holder);
        item.element = CopyNode(*holder.Children().front());
        if (control->HasImages()) {
            const std::string folder = control->GetImageFolder();
            for (const std::string_view state : control->GetImageFileStates()) {
                CCopiedImage image{std::string(state), {}};
                FileError error;
                if (TryReadWholeFile(JoinPath(folder, std::string(state) + ".bmp"), image.bmp, error))
                    item.images.push_back(std::move(image));
            }
        }
        copied.controls.push_back(std::move(item));
    }
    return copied;
}

std::string FormatCopiedControls(const CCopiedControls& copied)
{
    CXmlNode root(kRoot);
    root.SetAttribute("mode", copied.sourceMode);
    for (const CCopiedControl& control : copied.controls) {
        root.AddChild(CopyNode(*control.element));
        if (control.images.empty())
            continue;
        CXmlNode& images = root.AddChild(kImages);
        // The owner is named by id, so a reader need not rely on the element standing right after
        // its control.
        images.SetAttribute("control", control.id);
        for (const CCopiedImage& image : control.images) {
            CXmlNode& node = images.AddChild(kImage);
            node.SetAttribute("state", image.state);
            node.SetAttribute("bmp", EncodeBase64(image.bmp));
        }
    }
    return root.SaveToText();
}

std::optional<CCopiedControls> ParseCopiedControls(std::string_view text)
{
    // The length is tested before the text is copied and parsed, so an oversized one costs
    // neither.
    if (text.empty() || text.size() > kMaxClipboardText)
        return std::nullopt;
    CXmlNode root;
    try {
        root.Load(std::string(text), true);
    } catch (const CMyException&) {
        return std::nullopt;
    }
    if (root.Name() != kRoot)
        return std::nullopt;

    CCopiedControls copied;
    copied.sourceMode = root.GetAttribute("mode");
    for (const auto& child : root.Children()) {
        if (!IsControlElementName(child->Name()))
            continue;
        const std::string id = child->GetAttribute("id");
        // The first element with an id wins; unique ids keep the owner lookup of the image pass
        // unambiguous.
        const bool known = std::any_of(copied.controls.begin(), copied.controls.end(),
                                       [&](const CCopiedControl& c) { return c.id == id; });
        if (id.empty() || known)
            continue;
        copied.controls.push_back({id, CopyNode(*child), {}});
    }

    // Images get a second pass, after all controls are known, so an `images` element may even
    // stand before its control. The pixel count runs across all controls, not per control.
    std::uint64_t pixels = 0;
    for (const auto& child : root.Children()) {
        if (child->Name() != kImages)
            continue;
        const std::string id = child->GetAttribute("control");
        const auto owner = std::find_if(copied.controls.begin(), copied.controls.end(),
                                        [&](const CCopiedControl& c) { return c.id == id; });
        if (owner == copied.controls.end())
            continue;
        for (const auto& node : child->Children()) {
            if (node->Name() != kImage)
                continue;
            std::string state = node->GetAttribute("state");
            const bool repeated = std::any_of(owner->images.begin(), owner->images.end(),
                                              [&](const CCopiedImage& i) { return i.state == state; });
            if (repeated || !IsPlainImageName(state))
                continue;
            auto bytes = DecodeBase64(node->GetAttribute("bmp"));
            if (!bytes)
                continue;
            // Only what reads as a BMP goes on, and only as many pixels as an import takes.
            const auto decoded = DecodeBmpFile(*bytes, kMaxClipboardPixels);
            if (!decoded)
                continue;
            const std::uint64_t count = std::uint64_t(decoded->width) * std::uint64_t(decoded->height);
            // Subtracting from the limit cannot wrap, because pixels never exceeds it. With 60
            // million pixels taken, a 3000 x 2000 image (6 million) is left out, yet a later one
            // of 1000 x 1000 still fits.
            if (count > kMaxClipboardPixels - pixels)
                continue;
            pixels += count;
            owner->images.push_back({std::move(state), std::move(*bytes)});
        }
    }
    return copied;
}

CPasteResult PasteControls(CControlMode& target, const CCopiedControls& copied, bool samePlaces)
{
    CPasteResult result;
    const CSkinBitmap& body = target.GetBodyBitmap();
    const int W = body.Width();
    const int H = body.Height();
    // Taken before anything lands, so pasted controls are tested against earlier ones and not
    // against each other; controls that overlapped in the source may do so here.
    const std::vector<CSkinControl*> before = target.GetPlacedControls();

    struct Landing {
        CSkinControl* control;
        const CCopiedControl* source;
    };
    std::vector<Landing> landing;
    for (const CCopiedControl& item : copied.controls) {
        CSkinControl* control = FindControl(target, item.id);
        if (!control)
            continue; // not a control of the host: skipped as a project file's would be
        if (control->IsPlaced()) {
            if (samePlaces)
                continue;
            result.messages.push_back(FormatMessage(IDS_PASTE_ALREADY_PLACED, control->GetId(), target.GetId()));
            continue;
        }
        // The size tested is the one the target's control has now. Refusing before LoadFromProject
        // leaves a refused control as it was.
        const CRect& r = control->GetRect();
        if ((control->IsFixedWidth() && r.Width() > W) || (control->IsFixedHeight() && r.Height() > H)) {
            result.messages.push_back(FormatMessage(IDS_PASTE_TOO_LARGE, control->GetId()));
            continue;
        }
        control->LoadFromProject(*item.element);
        control->SetRect(InsideBody(control->GetRect(), W, H));
        landing.push_back({control, &item});
    }

    // The whole group moves on while one of it covers a control placed before.
    const auto spotTaken = [&](int d) {
        // One hit rejects the step for the whole group, which keeps the distances between the
        // copied controls.
        for (const Landing& l : landing) {
            const CRect r = Offset(l.control->GetRect(), d, d);
            for (const CSkinControl* other : before)
                if (Overlaps(r, other->GetRect()))
                    return true;
        }
        return false;
    };
    const auto fits = [&](int d) {
        // Left and top need no test: InsideBody put them at 0 or more, and d only grows.
        for (const Landing& l : landing) {
            const CRect r = Offset(l.control->GetRect(), d, d);
            if (r.right > W || r.bottom > H)
                return false;
        }
        return true;
    };
    int offset = 0;
    if (!samePlaces && spotTaken(0)) {
        // The search ends at the first step that pushes a control out of the body. For a right
        // edge at 85 in a body 100 wide, only d = 10 can be tried, as 20 would reach 105. If no
        // step is free, the offset stays 0 and the group lands on what is there.
        for (int d = kPasteStep; fits(d); d += kPasteStep) {
            if (!spotTaken(d)) {
                offset = d;
                break;
            }
        }
    }

    for (const Landing& l : landing) {
        if (offset != 0)
            l.control->SetRect(Offset(l.control->GetRect(), offset, offset));
        // The rectangle is final before the control joins the placed list; -1 appends it, so the
        // list follows clipboard order.
        l.control->SetHasPosition(true);
        SetPlacedAt(target, *l.control, true, -1);
        result.placed.push_back(l.control);
        const StateList states = l.control->GetImageFileStates();
        if (!l.control->HasImages())
            continue;
        const std::string folder = l.control->GetImageFolder();
        for (const CCopiedImage& image : l.source->images) {
            // The file is named by the target's own state, never by the clipboard's text.
            const auto state = std::find(states.begin(), states.end(), image.state);
            // An image whose state the target's control does not list is dropped. The entry keeps
            // only the address of the bytes, so `copied` must live until the caller has written
            // the files.
            if (state != states.end())
                result.files.push_back({JoinPath(folder, std::string(*state) + ".bmp"), &image.bmp});
        }
    }
    result.offset = {offset, offset};
    return result;
}
