#include "io/skin_bitmap.h"

#include <algorithm>
#include <cstring>

#include "base/messages.h"
#include "io/file_system.h"

namespace {

// The largest file a bitmap within the limits can need (32 bits per pixel, the longest
// header, a full colour table and masks); a longer file is refused unread.
constexpr std::uint64_t kMaxFileBytes = kMaxBitmapPixels * 4 + 4096;

void CheckSize(int width, int height)
{
    // The sides are widened before multiplying, so the area cannot overflow int.
    if (width > kMaxBitmapSide || height > kMaxBitmapSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels)
        ThrowMessage(IDS_BITMAP_TOO_LARGE, width, height);
}

// Copies the part (sx, sy, w, h) of `src` to (x, y) of `dst`, clipped to both; pixels
// of the transparent colour are skipped when `transparent`.
void Blit(const CBitmapPixels& src, CBitmapPixels& dst, long long x, long long y, long long sx, long long sy,
          long long w, long long h, bool transparent)
{
    if (src.IsEmpty() || dst.IsEmpty() || w <= 0 || h <= 0)
        return;
    // Clip against the source.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    // A negative source start shifts the target by the same amount, so the remaining rows land
    // where they would have: sy = -2, h = 10, y = 5 becomes sy = 0, h = 8, y = 7.
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    w = std::min<long long>(w, src.width - sx);
    h = std::min<long long>(h, src.height - sy);
    // Clip against the target.
    if (x < 0) { sx -= x; w += x; x = 0; }
    // The mirror case: y = -3, h = 10, sy = 0 becomes y = 0, h = 7, sy = 3. The sum sy + h is
    // unchanged, so the source limit set above still holds.
    if (y < 0) { sy -= y; h += y; y = 0; }
    w = std::min<long long>(w, dst.width - x);
    h = std::min<long long>(h, dst.height - y);
    // A part wholly outside either bitmap leaves a size of zero or less here, which must not reach
    // the size_t cast below.
    if (w <= 0 || h <= 0)
        return;
    for (long long row = 0; row < h; ++row) {
        const BitmapPixel* s = src.pixels.data() + (sy + row) * src.width + sx;
        BitmapPixel* d = dst.pixels.data() + (y + row) * dst.width + x;
        if (!transparent) {
            // memmove: a bitmap may be drawn onto itself with overlapping parts.
            std::memmove(d, s, static_cast<std::size_t>(w) * sizeof(BitmapPixel));
            continue;
        }
        for (long long i = 0; i < w; ++i)
            if (!IsTransparentPixel(s[i]))
                d[i] = s[i];
    }
}

CFileBytes ReadBitmapBytes(const std::string& path)
{
    CFileBytes bytes;
    FileError error;
    if (!TryReadWholeFile(path, bytes, error, kMaxFileBytes)) {
        if (error.notRegular)
            ThrowNotRegularFile(path);
        ThrowMessage(IDS_LOAD_BITMAP_FAILED, path, error.code, SystemErrorText(error.code));
    }
    return bytes;
}

// The pixels of a BMP file in the project's form: a file with alpha flattened onto
// what lies beneath it.
CBitmapPixels DecodeBitmapBytes(std::span<const std::uint8_t> bytes, const std::string& path, const CBackdrop& beneath)
{
    bool hasAlpha = false;
    std::string whyNot;
    std::optional<CArgbPixels> image = DecodeBmpFileWithAlpha(bytes, hasAlpha, &whyNot);
    if (!image)
        ThrowMessage(IDS_LOAD_BITMAP_UNREADABLE, path, whyNot);
    if (hasAlpha) {
        const CSkinBitmap* body = beneath.Body();
        const CPoint origin = body && beneath.origin ? beneath.origin({image->width, image->height}) : CPoint{0, 0};
        return FlattenImage(*image, body, origin);
    }
    return CBitmapPixels{image->width, image->height, std::move(image->pixels)};
}

// The backdrop's colour at a body point; black outside it.
ColorRef UnderPixel(const CSkinBitmap& backdrop, std::int64_t x, std::int64_t y)
{
    // Compared in 64 bits before the narrowing below, since an origin plus an offset may not fit
    // an int.
    if (x < 0 || y < 0 || x >= backdrop.Width() || y >= backdrop.Height())
        return MakeColor(0, 0, 0);
    return backdrop.GetPixel(int(x), int(y));
}

} // namespace

std::uint64_t MaxBitmapFileBytes() noexcept
{
    return kMaxFileBytes;
}

void CSkinBitmap::LoadFile(const std::string& path, const CBackdrop& beneath)
{
    // Reading and decoding throw before anything is assigned, so a failed load keeps the old
    // pixels and file time.
    m_data = DecodeBitmapBytes(ReadBitmapBytes(path), path, beneath);
    m_fileTime = GetLastWriteTime(path);
}

CBitmapFile ReadBitmapFile(const std::string& path, const CBackdrop& beneath)
{
    return ReadBitmapFile(path, ReadBitmapBytes(path), beneath);
}

CBitmapFile ReadBitmapFile(const std::string& path, CFileBytes bytes, const CBackdrop& beneath)
{
    CBitmapFile file;
    file.bytes = std::move(bytes);
    file.dib = MakeCanonicalBmpFile(file.bytes);
    if (!file.dib) {
        file.decoded.Attach(DecodeBitmapBytes(file.bytes, path, beneath));
        file.bytes = {};
    }
    return file;
}

CSkinBitmap CBitmapFile::Decode() const
{
    if (!dib)
        return decoded;
    CSkinBitmap bitmap;
    // Pixels are decoded anew on each call; if that yields nothing, the caller gets an empty
    // bitmap and no exception.
    if (auto pixels = DecodePackedDib(Dib()))
        bitmap.Attach(std::move(*pixels));
    return bitmap;
}

void CSkinBitmap::Attach(CBitmapPixels pixels)
{
    // The pixel methods index by width and height without looking at the vector's size, so a
    // mismatch between them is replaced by an empty bitmap.
    if (pixels.IsEmpty() ||
        pixels.pixels.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height))
        pixels = CBitmapPixels();
    m_data = std::move(pixels);
    m_fileTime = 0;
}

CBitmapPixels CSkinBitmap::Detach()
{
    CBitmapPixels out = std::move(m_data);
    // A moved-from object could keep its old width and height with no pixels behind them, so it is
    // reset explicitly.
    m_data = CBitmapPixels();
    m_fileTime = 0;
    return out;
}

void CSkinBitmap::CreateFilled(int width, int height, ColorRef colour)
{
    CBitmapPixels data;
    // A size of zero or less gives an empty bitmap, not an error. One that is too large throws
    // while m_data is still untouched.
    if (width > 0 && height > 0) {
        CheckSize(width, height);
        data.width = width;
        data.height = height;
        data.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), PixelFromColor(colour));
    }
    m_data = std::move(data);
    m_fileTime = 0;
}

void CSkinBitmap::SaveFile(const std::string& path) const
{
    FileError error;
    if (!TryWriteFileAtomically(path, EncodeBmpFile(m_data), error))
        ThrowMessage(IDS_SAVE_BITMAP_FAILED, path, error.code, SystemErrorText(error.code));
}

void CSkinBitmap::Draw(CSkinBitmap& surface, int x, int y) const
{
    Blit(m_data, surface.m_data, x, y, 0, 0, m_data.width, m_data.height, false);
}

void CSkinBitmap::DrawPart(CSkinBitmap& surface, int x, int y, int srcX, int srcY, int width, int height) const
{
    Blit(m_data, surface.m_data, x, y, srcX, srcY, width, height, false);
}

void CSkinBitmap::DrawTransparent(CSkinBitmap& surface, int x, int y) const
{
    Blit(m_data, surface.m_data, x, y, 0, 0, m_data.width, m_data.height, true);
}

CSkinBitmap CSkinBitmap::Crop(const CRect& rect) const
{
    CSkinBitmap out;
    const long long w = static_cast<long long>(rect.right) - rect.left;
    const long long h = static_cast<long long>(rect.bottom) - rect.top;
    if (w <= 0 || h <= 0)
        return out;
    // Checked before the casts to int below; CreateFilled then checks the area.
    if (w > kMaxBitmapSide || h > kMaxBitmapSide)
        ThrowMessage(IDS_BITMAP_TOO_LARGE, w, h);
    // Parts of rect outside the bitmap keep this fill. With left = -4 and right = 6, columns 0 to
    // 3 stay in the transparent colour and source column 0 lands in column 4.
    out.CreateFilled(static_cast<int>(w), static_cast<int>(h), kTransparentColor);
    Blit(m_data, out.m_data, 0, 0, rect.left, rect.top, w, h, false);
    return out;
}

void CSkinBitmap::SetPixel(int x, int y, ColorRef colour)
{
    if (x >= 0 && y >= 0 && x < m_data.width && y < m_data.height)
        m_data.pixels[static_cast<std::size_t>(y) * m_data.width + x] = PixelFromColor(colour);
}

ColorRef CSkinBitmap::GetPixel(int x, int y) const
{
    if (x >= 0 && y >= 0 && x < m_data.width && y < m_data.height)
        return ColorFromPixel(m_data.pixels[static_cast<std::size_t>(y) * m_data.width + x]);
    return 0;
}

void CSkinBitmap::InvertRun(int x, int y, int count)
{
    if (y < 0 || y >= m_data.height || count <= 0)
        return;
    long long from = std::max(0, x);
    // Widened so that x + count cannot overflow. In a bitmap at least 3 wide, x = -2 with count =
    // 5 inverts columns 0 to 2; a run wholly outside leaves from >= to and changes nothing.
    const long long to = std::min<long long>(static_cast<long long>(x) + count, m_data.width);
    BitmapPixel* row = m_data.pixels.data() + static_cast<std::size_t>(y) * m_data.width;
    // Flips red, green and blue but not the top byte, so inverting the same run again restores it.
    for (; from < to; ++from)
        row[from] ^= 0x00FFFFFFu;
}

CBitmapPixels FlattenImage(const CArgbPixels& image, const CSkinBitmap* backdrop, CPoint origin)
{
    CBitmapPixels out;
    if (image.width <= 0 || image.height <= 0)
        return out;
    if (image.width > kMaxBitmapSide || image.height > kMaxBitmapSide ||
        std::uint64_t(image.width) * std::uint64_t(image.height) > kMaxBitmapPixels)
        ThrowMessage(IDS_BITMAP_TOO_LARGE, image.width, image.height);
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    // Too few pixels for the stated size gives an empty result, as out has no size yet.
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
            // Fully clear pixels become the transparent colour whatever their colour bits hold,
            // and the backdrop is not consulted.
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
                // Adding 127 rounds to the nearest value: over = 200, below = 100, a = 129 gives
                // 38527 / 255 = 151, where plain division would give 150.
                return (over * a + below * (255 - a) + 127) / 255;
            };
            std::uint32_t r = blend((p >> 16) & 0xFF, ColorRed(under));
            const std::uint32_t g = blend((p >> 8) & 0xFF, ColorGreen(under));
            const std::uint32_t b = blend(p & 0xFF, ColorBlue(under));
            // A blend that comes out as exactly 255, 0, 255 is moved one step of red away; a fully
            // opaque source pixel of that colour was stored above unchanged.
            if (r == 255 && g == 0 && b == 255)
                r = 254;
            out.pixels[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return out;
}
