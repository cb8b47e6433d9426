#include "controls/image_flattening.h"

#include "base/messages.h"
#include "controls/control_values.h"
#include "controls/skin_control.h"
#include "controls/slider_control.h"

namespace {

// The backdrop's colour at a body point; black outside it.
ColorRef UnderPixel(const CSkinBitmap& backdrop, std::int64_t x, std::int64_t y)
{
    if (x < 0 || y < 0 || x >= backdrop.Width() || y >= backdrop.Height())
        return MakeColor(0, 0, 0);
    return backdrop.GetPixel(int(x), int(y));
}

} // namespace

CBitmapPixels FlattenImage(const CArgbPixels& image, const CSkinBitmap* backdrop, CPoint origin)
{
    CBitmapPixels out;
    if (image.width <= 0 || image.height <= 0)
        return out;
    if (image.width > kMaxBitmapSide || image.height > kMaxBitmapSide ||
        std::uint64_t(image.width) * std::uint64_t(image.height) > kMaxBitmapPixels)
        ThrowMessage(IDS_BITMAP_TOO_LARGE, image.width, image.height);
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    if (image.pixels.size() < count)
        return out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(count);
    const BitmapPixel transparent = PixelFromColor(kTransparentColor);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(image.width) + std::size_t(x);
            const std::uint32_t p = image.pixels[i];
            const std::uint32_t a = p >> 24;
            if (a == 0) {
                out.pixels[i] = transparent;
                continue;
            }
            if (a == 255) {
                out.pixels[i] = 0xFF000000u | p;
                continue;
            }
            const ColorRef under = backdrop ? UnderPixel(*backdrop, std::int64_t{origin.x} + x, std::int64_t{origin.y} + y)
                                            : MakeColor(0, 0, 0);
            const auto blend = [a](std::uint32_t over, std::uint32_t below) {
                return (over * a + below * (255 - a) + 127) / 255;
            };
            std::uint32_t r = blend((p >> 16) & 0xFF, ColorRed(under));
            const std::uint32_t g = blend((p >> 8) & 0xFF, ColorGreen(under));
            const std::uint32_t b = blend(p & 0xFF, ColorBlue(under));
            if (r == 255 && g == 0 && b == 255)
                r = 254;
            out.pixels[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}

CPoint ImageOriginOnBody(const CSkinControl& control, std::string_view state, CSize size)
{
    CRect where = control.GetRect();
    if (const auto* slider = dynamic_cast<const CSliderControl*>(&control);
        slider && state.substr(0, ImageState::Thumb.size()) == ImageState::Thumb) {
        const int th = slider->GetThumbHeight();
        where.top = controls_detail::CentreOffset(where.top, where.bottom, th);
        where.bottom = controls_detail::ClampToInt(std::int64_t{where.top} + th);
        where.right = controls_detail::ClampToInt(std::int64_t{where.left} + slider->GetThumbWidth());
    }
    return {controls_detail::CentreOffset(where.left, where.right, size.cx),
            controls_detail::CentreOffset(where.top, where.bottom, size.cy)};
}
