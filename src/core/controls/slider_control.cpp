#include "controls/slider_control.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "controls/control_mode.h"
#include "controls/control_ui.h"
#include "controls/control_values.h"
#include "io/file_system.h"
#include "io/value_encoding.h"
#include "io/xml_node.h"

using namespace controls_detail;

namespace {

// The union of the thumb and track lists below. Refreshing walks this list while saving and
// compiling walk the two parts, so a name added to one must be added to the other as well.
constexpr std::array<std::string_view, 5> kImageFiles = {ImageState::Thumb, ImageState::ThumbHover,
                                                         ImageState::ThumbDisabled, ImageState::Background,
                                                         ImageState::Selection};
constexpr std::array<std::string_view, 3> kThumbFiles = {ImageState::Thumb, ImageState::ThumbHover,
                                                         ImageState::ThumbDisabled};
constexpr std::array<std::string_view, 2> kTrackFiles = {ImageState::Background, ImageState::Selection};

// Normal stands first because the first display state is the one shown when the user has chosen
// none.
constexpr std::array<std::string_view, 4> kDisplayStates = {ImageState::Normal, ImageState::Disabled, ImageState::Hover,
                                                            ImageState::Selection};

// Display state, base picture, thumb drawn on it; in the order they are composed.
struct Composite {
    std::string_view state;
    std::string_view base;
    std::string_view thumb;
};
// Each state here must also be in kDisplayStates, or its composite could not be chosen. The
// selection row swaps the track picture and keeps the ordinary thumb; the other rows share the
// background.
constexpr std::array<Composite, 4> kComposites = {{
    {ImageState::Disabled, ImageState::Background, ImageState::ThumbDisabled},
    {ImageState::Hover, ImageState::Background, ImageState::ThumbHover},
    {ImageState::Normal, ImageState::Background, ImageState::Thumb},
    {ImageState::Selection, ImageState::Selection, ImageState::Thumb},
}};

} // namespace

CSliderControl::CSliderControl(CControlMode& mode, std::string id) : CSkinControl(mode, std::move(id))
{
    m_hasImages = true;
    m_hasProperties = true;
}

CSliderControl::~CSliderControl() = default;

StateList CSliderControl::GetImageFiles()
{
    return kImageFiles;
}

StateList CSliderControl::GetDisplayStates() const
{
    return kDisplayStates;
}

void CSliderControl::SetRect(const CRect& rect)
{
    m_rect = rect;
    // The limit only ever shrinks the thumb: one 10 wide becomes 6 when the slider is narrowed to
    // 6, and stays 6 when the slider is widened to 50.
    m_thumbWidth = std::min(m_thumbWidth, SafeWidth(rect));
    m_thumbHeight = std::min(m_thumbHeight, SafeHeight(rect));
}

void CSliderControl::LoadFromProject(const CXmlNode& element)
{
    m_rect = ParseRect(element.GetAttribute("rect"));
    // A missing attribute reads as 3, the same as the member default, instead of keeping the size
    // held before the load.
    ParseDecimal(element.GetAttribute("thumb_width", "3"), m_thumbWidth);
    ParseDecimal(element.GetAttribute("thumb_height", "3"), m_thumbHeight);
    LoadLocked(element);
}

// Counts three thumbs and two tracks: a 100 x 20 rectangle with a 3 x 3 thumb gives 3 * 9 + 2 *
// 2000 = 4027. The rectangle may differ from the control's own, so the stored thumb is limited to
// the one passed in. An inverted rectangle counts as 0 wide or high, which also keeps the bounds
// of the clamps in order.
std::uint64_t CSliderControl::CompiledImagePixels(const CRect& rect) const
{
    const std::int64_t w = std::max<std::int64_t>(0, std::int64_t{rect.right} - rect.left);
    const std::int64_t h = std::max<std::int64_t>(0, std::int64_t{rect.bottom} - rect.top);
    // The thumb never outgrows the slider (SetRect sees to it).
    const std::int64_t tw = std::clamp<std::int64_t>(m_thumbWidth, 0, w);
    const std::int64_t th = std::clamp<std::int64_t>(m_thumbHeight, 0, h);
    return kThumbFiles.size() * static_cast<std::uint64_t>(tw * th) + kTrackFiles.size() * static_cast<std::uint64_t>(w * h);
}

CXmlNode& CSliderControl::SaveElement(CXmlNode& parent) const
{
    CXmlNode& element = AddControlElement(parent, "slider", m_id);
    element.SetAttribute("rect", FormatRect(m_rect));
    element.SetAttribute("thumb_width", std::to_string(m_thumbWidth));
    element.SetAttribute("thumb_height", std::to_string(m_thumbHeight));
    SaveLocked(element);
    return element;
}

void CSliderControl::SaveToProject(CXmlNode& parent, const std::string& modeImageFolder) const
{
    SaveElement(parent);

    const std::string folder = GetImageFolder(modeImageFolder);
    EnsureDirectory(folder);
    // Asked for only when an image is missing: a body read on demand stays undecoded.
    const auto body = [&]() -> const CSkinBitmap& { return m_mode.GetBodyBitmap(); };
    const std::int64_t L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
    const std::int64_t tw = m_thumbWidth, th = m_thumbHeight;

    // The thumb at the left end of the track, centred vertically.
    if (AnyImageMissing(kThumbFiles, folder)) {
        const std::int64_t top = (T + B - th) / 2;
        const CSkinBitmap thumb =
            body().Crop({ClampToInt(L), ClampToInt(top), ClampToInt(L + tw), ClampToInt(top + th)});
        for (const std::string_view file : kThumbFiles)
            SaveImageIfMissing(file, thumb, folder);
    }
    // The body under the slider with the track line drawn between the centres of
    // the thumb at its two ends.
    if (AnyImageMissing(kTrackFiles, folder)) {
        CSkinBitmap track = body().Crop(m_rect);
        const std::int64_t from = tw / 2;
        const std::int64_t to = (R - L) - tw / 2;
        if (to > from)
            track.InvertRun(ClampToInt(from), ClampToInt((B - T) / 2), ClampToInt(to - from));
        for (const std::string_view file : kTrackFiles)
            SaveImageIfMissing(file, track, folder);
    }
}

void CSliderControl::WriteToSkin(CSkinFile& context, CXmlNode& parent, const std::string& modeImageFolder) const
{
    CXmlNode& element = AddControlElement(parent, "slider", m_id);
    // Only the corner is written. The size travels in the images: thumbs are fitted to the thumb
    // size, tracks to the whole rectangle because no other size is passed for them.
    element.SetAttribute("pos", FormatPoint({m_rect.left, m_rect.top}));
    const CRect thumb{0, 0, m_thumbWidth, m_thumbHeight};
    for (const std::string_view file : kThumbFiles)
        WriteCompiledImage(file, context, element, modeImageFolder, &thumb);
    for (const std::string_view file : kTrackFiles)
        WriteCompiledImage(file, context, element, modeImageFolder);
}

void CSliderControl::ReadFromSkin(const CXmlNode& element, const SkinImageSizeOf& sizeOf)
{
    const CPoint pos = ParsePoint(element.GetAttribute("pos"));
    // Without a background image the slider keeps its size at the new position:
    // setting only left and top would turn it inside out beyond the default
    // rectangle, and no default track could be written for it.
    m_rect = {pos.x, pos.y, ClampToInt(std::int64_t{pos.x} + SafeWidth(m_rect)),
              ClampToInt(std::int64_t{pos.y} + SafeHeight(m_rect))};
    for (const auto& child : element.Children()) {
        if (!EqualsNoCase(child->Name(), "image"))
            continue;
        // An image without a bitmap is skipped, so the size it would have set stays as it was.
        const auto size = sizeOf(*child);
        if (!size)
            continue;
        const std::string id = child->GetAttribute("id");
        if (EqualsNoCase(id, ImageState::Thumb)) {
            m_thumbWidth = size->cx;
            m_thumbHeight = size->cy;
        } else if (EqualsNoCase(id, ImageState::Background)) {
            // The background gives the slider its size, measured from the position set above: at
            // 20,30 a 200 x 16 bitmap makes the rectangle 20,30,220,46.
            m_rect.right = ClampToInt(std::int64_t{m_rect.left} + size->cx);
            m_rect.bottom = ClampToInt(std::int64_t{m_rect.top} + size->cy);
        }
    }
}

CControlState CSliderControl::CaptureState() const
{
    // The images are not part of the state, so restoring one leaves the image files and loaded
    // bitmaps alone.
    CControlState state = CSkinControl::CaptureState();
    state.thumbWidth = m_thumbWidth;
    state.thumbHeight = m_thumbHeight;
    return state;
}

void CSliderControl::RestoreState(const CControlState& state)
{
    CSkinControl::RestoreState(state);
    SetThumbSize(state.thumbWidth, state.thumbHeight);
}

bool CSliderControl::ShowProperties(CControlUi& ui)
{
    return ui.EditSliderProperties(*this);
}

void CSliderControl::DrawImage(CDrawingSurface& surface) const
{
    DrawCurrentImageCentred(surface, false);
}

void CSliderControl::RefreshImages()
{
    // The rebuild must stay inside this callback: it destroys the old composites, and SyncImages
    // has let go of the current image by then and looks it up again afterwards.
    SyncImages([&](std::optional<CMyException>& firstError) {
        // The five files are kept as read, so that only changed files are read
        // again; the composites are remade from them whenever one changed.
        const std::string folder = GetImageFolder();
        bool changed = false;
        // The |= calls SyncImage for each file even after a change was found; a short-circuiting
        // || would leave the later files stale.
        for (const std::string_view file : kImageFiles)
            changed |= SyncImage(m_sources, folder, file, firstError);
        if (!changed)
            return;
        m_images.clear();
        for (const Composite& row : kComposites) {
            const auto base = m_sources.find(row.base);
            const auto thumb = m_sources.find(row.thumb);
            // A missing source costs only the composites that use it. Without thumb_hover just
            // hover is dropped; without background only selection remains.
            if (base == m_sources.end() || thumb == m_sources.end())
                continue;
            // Drawn on a copy, since the source serves several composites and must stay as read
            // for the next refresh.
            auto composite = std::make_unique<CSkinBitmap>(*base->second);
            // Offset 0 puts the thumb at the left end, the place SaveToProject cuts the default
            // thumb from.
            thumb->second->DrawTransparent(
                *composite, 0, CentreOffset(0, composite->Height(), thumb->second->Height()));
            m_images.emplace(std::string(row.state), std::move(composite));
        }
    });
}
