/*
 * Turns a decoded skin mode and a set of per-control states into painted pixels. Render makes a
 * transparent picture and hands it to Paint, which can equally draw on a widget; Paint lays down
 * the body and then each control by its kind. Static helpers choose the state image and compute
 * the thumb's place, so that mouse handling can use the same geometry as the drawing. Bitmaps are
 * converted once and cached by address, which obliges the owner of the renderer to call
 * ForgetImages before those bitmaps are freed.
 */
#include "viewer/skin_renderer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>

#include "base/messages.h"
#include "base/text.h"
#include "controls/control_values.h"

using controls_detail::CentreOffset;
using controls_detail::ClampToInt;

namespace {

QColor ToQColor(ColorRef c)
{
    return QColor(int(ColorRed(c)), int(ColorGreen(c)), int(ColorBlue(c)));
}

// Rectangles come from files: sizes are taken wide, and what is drawn is first cut to an
// area around any picture, so no coordinate sum can leave 32 bits here or inside Qt.
constexpr std::int64_t kDrawLimit = 1 << 20;

// One operand is widened before the subtraction: right 2147483647 and left -1 give 2147483648,
// which an int cannot hold.
std::int64_t WidthOf(const CRect& r) { return std::int64_t{r.right} - r.left; }
std::int64_t HeightOf(const CRect& r) { return std::int64_t{r.bottom} - r.top; }

// Clamps the four edges first and takes the size from the clamped edges, so a far-off rectangle
// keeps only its part within the limit. A reversed one becomes empty: left 10 and right 4 give
// width 0, not -6.
QRect ToQRect(const CRect& r)
{
    const std::int64_t left = std::clamp<std::int64_t>(r.left, -kDrawLimit, kDrawLimit);
    const std::int64_t top = std::clamp<std::int64_t>(r.top, -kDrawLimit, kDrawLimit);
    const std::int64_t right = std::clamp<std::int64_t>(r.right, -kDrawLimit, kDrawLimit);
    const std::int64_t bottom = std::clamp<std::int64_t>(r.bottom, -kDrawLimit, kDrawLimit);
    return QRect(int(left), int(top), int(std::max<std::int64_t>(0, right - left)),
                 int(std::max<std::int64_t>(0, bottom - top)));
}

// Pictures are skipped beyond the limit, not clamped, since a clamped position would show them in
// the wrong place. The wide parameters also keep std::abs defined for the smallest int.
bool Drawable(std::int64_t x, std::int64_t y) { return std::abs(x) <= kDrawLimit && std::abs(y) <= kDrawLimit; }

// The order of the list is the order of preference. The search stops at the first state the
// element names, even if that entry has no bitmap, so callers must still check the bitmap pointer.
const CViewerImage* FirstNamed(const CViewerControl& c, std::initializer_list<std::string_view> states)
{
    for (std::string_view s : states)
        if (const CViewerImage* image = c.Image(s))
            return image;
    return nullptr;
}

// Pictures beyond this are refused rather than allocated (a hostile file can ask for anything).
constexpr std::int64_t kMaxPicturePixels = std::int64_t{64} * 1024 * 1024;
// Caps each side of a picture sized from its controls alone: 4096 x 4096 is 16777216 pixels, well
// under the pixel limit.
constexpr int kMaxExtent = 4096;

} // namespace

std::optional<ViewerLook> ParseViewerLook(std::string_view text)
{
    if (text == "normal") return ViewerLook::Normal;
    if (text == "hover") return ViewerLook::Hover;
    if (text == "pressed") return ViewerLook::Pressed;
    if (text == "checked") return ViewerLook::Checked;
    if (text == "disabled") return ViewerLook::Disabled;
    return std::nullopt;
}

// Looks up without inserting; an unknown id reads as nothing hovered, pressed or checked, with the
// thumb in the middle.
CViewerControlState CViewerState::Of(const std::string& id) const
{
    const auto it = controls.find(id);
    return it == controls.end() ? CViewerControlState{} : it->second;
}

// Thumb offsets stay unset, so sliders are drawn centred. The disabled look sets only the
// window-wide switch and leaves the control entries at their defaults.
CViewerState CViewerState::ForLook(const CViewerMode& mode, ViewerLook look)
{
    CViewerState state;
    state.disabled = look == ViewerLook::Disabled;
    for (const CViewerControl& c : mode.controls) {
        CViewerControlState& s = state.controls[c.id];
        s.hover = look == ViewerLook::Hover;
        s.pressed = look == ViewerLook::Pressed;
        s.checked = look == ViewerLook::Checked &&
                    (c.kind == ViewerKind::CheckButton || c.kind == ViewerKind::RadioButton);
    }
    return state;
}

// Disabled outranks pressed, pressed outranks hover, and hover outranks checked. Pressed has no
// checked variant, so a held check button looks the same on or off. A checked button under the
// mouse asks for "hover_checked" and, if that is not named, goes straight to "normal", not to
// "checked" or "hover".
const CViewerImage* CSkinRenderer::ButtonImage(const CViewerControl& c, const CViewerControlState& s, bool disabled)
{
    const bool checkable = c.kind == ViewerKind::CheckButton || c.kind == ViewerKind::RadioButton;
    const bool checked = checkable && s.checked;
    std::string_view wanted = "normal";
    if (disabled)
        wanted = checked ? "disabled_checked" : "disabled";
    else if (s.pressed)
        wanted = "pressed";
    else if (s.hover)
        wanted = checked ? "hover_checked" : "hover";
    else if (checked)
        wanted = "checked";
    // A state the element does not name (no disabled look of "exit") shows the normal image.
    return FirstNamed(c, {wanted, "normal"});
}

// Pressed counts as hover here, so a thumb being dragged keeps its highlight when the mouse slips
// off the slider.
const CViewerImage* CSkinRenderer::ThumbImage(const CViewerControl& c, const CViewerControlState& s, bool disabled)
{
    if (disabled)
        return FirstNamed(c, {"thumb_disabled", "thumb"});
    if (s.hover || s.pressed)
        return FirstNamed(c, {"thumb_hover", "thumb"});
    return FirstNamed(c, {"thumb"});
}

// A track 200 wide with a thumb 20 wide gives 180. A thumb wider than its track gives 0, which
// keeps the range valid for the clamps that use it.
int CSkinRenderer::MaxThumbOffset(const CViewerControl& c)
{
    return std::max(0, ClampToInt(WidthOf(c.rect) - c.thumbWidth));
}

// With a maximum of 180, no stored offset means 90. The stored value is clamped at each read
// because offsets are kept by control id and may come from a wider slider in another mode.
int CSkinRenderer::ThumbOffset(const CViewerControl& c, const CViewerControlState& s)
{
    const int most = MaxThumbOffset(c);
    return std::clamp(s.thumbOffset.value_or(most / 2), 0, most);
}

// Centres the thumb vertically: a track 20 high with a thumb 12 high puts it 4 below the top. A
// thumb 16 high in a track 10 high starts 3 above it. The sums are made in 64 bits before they are
// narrowed.
CRect CSkinRenderer::ThumbRect(const CViewerControl& c, const CViewerControlState& s)
{
    const int x = ClampToInt(std::int64_t{c.rect.left} + ThumbOffset(c, s));
    const int y = ClampToInt(std::int64_t{c.rect.top} + (HeightOf(c.rect) - c.thumbHeight) / 2);
    return {x, y, ClampToInt(std::int64_t{x} + c.thumbWidth), ClampToInt(std::int64_t{y} + c.thumbHeight)};
}

// The lookup uses the lower-cased id, so keys added to the table must be lower case. An unknown id
// is shown itself, in its original spelling.
QString CSkinRenderer::SampleText(std::string_view id)
{
    static const std::map<std::string_view, const char*> kSamples = {
        {"position", "0:01:23.45"},
        {"duration", "0:03:25.10"},
        {"status", "Stopped"},
        {"sound_format", "44,100 Hz; 16 bit; Stereo"},
        {"sound_format_info", "PCM"},
        {"lost_seconds_of_other_format", "0 s"},
        {"data_size", "34.5 MB"},
        {"in_out_both_percent", "50%"},
        {"level_percent", "62%"},
        {"level_db", "-4.2 dB"},
        {"level_value", "75"},
        {"mouse_position_in_snd_image", "0:00:42.00"},
        {"selection_left", "0:00:10.00"},
        {"selection_right", "0:00:20.00"},
        {"selection_length", "0:00:10.00"},
    };
    const auto it = kSamples.find(ToLowerAscii(id));
    return it != kSamples.end() ? QString::fromUtf8(it->second) : QString::fromUtf8(id.data(), qsizetype(id.size()));
}

// Sets the cell height as a first pixel size, measures the resulting face and corrects the size
// once in proportion.
QFont CSkinRenderer::LabelFont(const CFontSpec& fontSpec)
{
    QFont font(QString::fromStdString(fontSpec.face));
    // Only two weights are used: 700 and above is bold, everything below is normal.
    font.setWeight(fontSpec.weight >= 700 ? QFont::Bold : QFont::Normal);
    const int cell = std::clamp(fontSpec.cellHeight, 1, 1000);
    font.setPixelSize(cell);
    // The size is a cell height; Qt's pixel size is an em, so scale by what the face measures.
    const int measured = QFontMetrics(font).height();
    // For a cell of 16 that measures 19, 16 * 16 / 19 is 13.47, so the size becomes 13. The lower
    // bound of 1 matters because Qt does not accept a pixel size of 0.
    if (measured > 0 && measured != cell)
        font.setPixelSize(std::max(1, int(std::lround(double(cell) * cell / measured))));
    return font;
}

// Without a body the size runs from 0, 0 to the furthest right and bottom edges, is at least 1 x 1
// and is capped. A body's own size is returned uncapped; Render does the check for it.
CSize CSkinRenderer::PictureSize(const CViewerMode& mode)
{
    if (mode.body)
        return {mode.body->Width(), mode.body->Height()};
    int w = 1, h = 1;
    for (const CViewerControl& c : mode.controls) {
        w = std::max(w, c.rect.right);
        h = std::max(h, c.rect.bottom);
    }
    return {std::min(w, kMaxExtent), std::min(h, kMaxExtent)};
}

// The key is the bitmap's address, so a new bitmap at a freed one's address would get the old
// picture unless the cache was cleared. The returned reference survives later insertions, as
// unordered_map does not move its elements.
const QImage& CSkinRenderer::ImageOf(const CSkinBitmap& bitmap)
{
    auto it = m_images.find(&bitmap);
    if (it != m_images.end())
        return it->second;
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32_Premultiplied);
    // A null image skips the copying but is still cached, so a failed allocation is not tried
    // again at each repaint.
    if (!image.isNull()) {
        const BitmapPixel* src = bitmap.Bits();
        for (int y = 0; y < bitmap.Height(); ++y) {
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < bitmap.Width(); ++x) {
                const BitmapPixel px = src[std::size_t(y) * bitmap.Width() + x];
                // The format is premultiplied: a transparent pixel must be 0 in its colour bytes
                // too, and with alpha forced to 255 the colour bytes are valid unchanged.
                dst[x] = IsTransparentPixel(px) ? 0u : (px | 0xFF000000u);
            }
        }
    }
    return m_images.emplace(&bitmap, std::move(image)).first->second;
}

// The common guard for whole bitmaps: a null, empty or far-off one draws nothing, so callers may
// pass the pointer on unchecked when they do not need its size.
void CSkinRenderer::DrawImage(QPainter& p, const CSkinBitmap* bitmap, int x, int y)
{
    if (bitmap && !bitmap->IsEmpty() && Drawable(x, y))
        p.drawImage(QPoint(x, y), ImageOf(*bitmap));
}

// The image keeps its own size and is not clipped, so one larger than the control reaches beyond
// the control's rectangle.
void CSkinRenderer::PaintButton(QPainter& p, const CViewerControl& c, const CViewerControlState& s, bool disabled)
{
    const CViewerImage* image = ButtonImage(c, s, disabled);
    if (!image || !image->bitmap)
        return;
    const CSkinBitmap& b = *image->bitmap;
    DrawImage(p, &b, CentreOffset(c.rect.left, c.rect.right, b.Width()),
              CentreOffset(c.rect.top, c.rect.bottom, b.Height()));
}

// The thumb is drawn last so that it covers the cut edge of the selection image.
void CSkinRenderer::PaintSlider(QPainter& p, const CViewerControl& c, const CViewerControlState& s, bool disabled)
{
    if (const CViewerImage* bg = c.Image("background"))
        DrawImage(p, bg->bitmap, c.rect.left, c.rect.top);
    const CRect thumb = ThumbRect(c, s);
    // The selection image stands for the part of the track up to the thumb's centre.
    if (const CViewerImage* sel = c.Image("selection"); sel && sel->bitmap) {
        // With the thumb at 90 and 20 wide, 90 + 10 shows the first 100 columns of the selection
        // image; an image only 80 wide is shown whole. It is cut, not stretched.
        const int w = std::min(sel->bitmap->Width(), ThumbOffset(c, s) + c.thumbWidth / 2);
        if (w > 0 && Drawable(c.rect.left, c.rect.top)) {
            const QImage& image = ImageOf(*sel->bitmap);
            p.drawImage(QPoint(c.rect.left, c.rect.top), image, QRect(0, 0, w, image.height()));
        }
    }
    if (const CViewerImage* t = ThumbImage(c, s, disabled))
        DrawImage(p, t->bitmap, thumb.left, thumb.top);
}

// The clip, font and pen are set between save and restore; otherwise the clip would also cut the
// controls drawn afterwards.
void CSkinRenderer::PaintText(QPainter& p, const CViewerControl& c)
{
    if (c.rect.IsEmpty())
        return;
    p.save();
    const QRect r = ToQRect(c.rect);
    p.setClipRect(r);
    p.setFont(LabelFont(c.font));
    p.setPen(ToQColor(c.textColor));
    const int h = c.align == TextAlign::Right ? Qt::AlignRight : c.align == TextAlign::Center ? Qt::AlignHCenter
                                                                                             : Qt::AlignLeft;
    p.drawText(r, h | Qt::AlignVCenter | Qt::TextSingleLine, SampleText(c.id));
    p.restore();
}

// The border is made by filling the whole box and then filling it again one pixel smaller on each
// side, which needs at least 2 x 2 pixels.
void CSkinRenderer::PaintCombo(QPainter& p, const CViewerControl& c, bool disabled)
{
    const QRect r = ToQRect(c.rect);
    if (r.width() < 2 || r.height() < 2)
        return;
    p.fillRect(r, ToQColor(kComboBorder));
    p.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(disabled ? kComboFieldDisabled : kComboField));
    // The drop-down button: 17 pixels inside the right border, with a 7-pixel arrow.
    if (r.width() < 20)
        return;
    // For a box at left 0 and 100 wide, the button covers 82 to 98, leaving the border at 99. The
    // arrow's centre is then 90 and its four rows are 7, 5, 3 and 1 pixels wide, the first
    // starting at 87.
    const int bx = r.left() + r.width() - 18;
    p.fillRect(QRect(bx, r.top() + 1, 17, r.height() - 2), ToQColor(kComboButton));
    const QColor arrow = ToQColor(disabled ? kComboArrowDisabled : kComboArrow);
    const int cx = bx + 8, ay = r.top() + 8;
    for (int k = 0; k < 4; ++k)
        p.fillRect(QRect(cx - 3 + k, ay + k, 7 - 2 * k, 1), arrow);
}

// An area that names a "disabled" image shows it whatever the viewer's disabled switch says; the
// switch affects only the level meters below.
void CSkinRenderer::PaintBitmapArea(QPainter& p, const CViewerControl& c, bool disabled)
{
    if (const CViewerImage* image = c.Image("disabled")) {
        // The sound image with nothing loaded; a name the file lacks draws nothing.
        if (image->bitmap)
            DrawImage(p, image->bitmap, CentreOffset(c.rect.left, c.rect.right, image->bitmap->Width()),
                      CentreOffset(c.rect.top, c.rect.bottom, image->bitmap->Height()));
        return;
    }
    const QRect r = ToQRect(c.rect);
    if (r.isEmpty())
        return;
    // The level goes over this background: three fifths of the width, so 120 of 200 pixels.
    p.fillRect(r, ToQColor(kMeterBack));
    // A level meter shows a sample level; a sound image without its image stays dark.
    if (!disabled && (EqualsNoCase(c.id, "level_left") || EqualsNoCase(c.id, "level_right")))
        p.fillRect(QRect(r.left(), r.top(), int(std::int64_t{r.width()} * 3 / 5), r.height()), ToQColor(kMeterLevel));
}

// Nothing is cleared first: whatever the painter's surface holds shows through transparent pixels,
// so the caller must fill it beforehand. Control order matters, as later controls cover earlier
// ones.
void CSkinRenderer::Paint(QPainter& p, const CViewerMode& mode, const CViewerState& state)
{
    DrawImage(p, mode.body, 0, 0);
    for (const CViewerControl& c : mode.controls) {
        const CViewerControlState s = state.Of(c.id);
        switch (c.kind) {
        case ViewerKind::Button:
        case ViewerKind::CheckButton:
        case ViewerKind::RadioButton: PaintButton(p, c, s, state.disabled); break;
        case ViewerKind::Slider: PaintSlider(p, c, s, state.disabled); break;
        case ViewerKind::TextLabel: PaintText(p, c); break;
        case ViewerKind::Panel:
            if (!c.rect.IsEmpty())
                p.fillRect(ToQRect(c.rect), ToQColor(c.iconsBackground));
            break;
        case ViewerKind::ComboBox: PaintCombo(p, c, state.disabled); break;
        case ViewerKind::Bitmap: PaintBitmapArea(p, c, state.disabled); break;
        }
    }
}

// The pixel count is taken in 64 bits before allocating: 8192 x 8192 is exactly the limit and
// passes, 8193 x 8192 does not.
QImage CSkinRenderer::Render(const CViewerMode& mode, const CViewerState& state)
{
    const CSize size = PictureSize(mode);
    QImage image;
    if (size.cx > 0 && size.cy > 0 && std::int64_t{size.cx} * size.cy <= kMaxPicturePixels)
        image = QImage(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
    // Catches both a refused size and an allocation that failed inside QImage.
    if (image.isNull())
        ThrowMessage(IDS_VIEWER_TOO_LARGE, mode.id, size.cx, size.cy);
    // A new QImage holds uninitialised memory, which would show wherever nothing is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    Paint(p, mode, state);
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}
