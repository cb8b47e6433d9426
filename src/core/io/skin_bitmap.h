#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "io/file_system.h"

// One pixel in memory: 0xFFRRGGBB (alpha always 0xFF). This is the layout of
// QImage::Format_RGB32, so the designer can wrap a bitmap's bits without copying.
using BitmapPixel = std::uint32_t;

constexpr BitmapPixel PixelFromColor(ColorRef c) noexcept
{
    return 0xFF000000u | (ColorRed(c) << 16) | (ColorGreen(c) << 8) | ColorBlue(c);
}
constexpr ColorRef ColorFromPixel(BitmapPixel p) noexcept
{
    return MakeColor((p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu);
}

// The transparent colour of skins: whatever has it is not drawn by the host.
constexpr ColorRef kTransparentColor = MakeColor(255, 0, 255);

// The one rule of transparency, for every view that draws a skin's images as the host
// does (the body editor's preview, the skin viewer, DrawTransparent): a pixel of the
// transparent colour is left out, whatever the image's other colours are.
constexpr bool IsTransparentPixel(BitmapPixel p) noexcept
{
    return (p & 0x00FFFFFFu) == (PixelFromColor(kTransparentColor) & 0x00FFFFFFu);
}

// Limits for any bitmap the program makes or reads: a side of at most 65535 pixels
// and at most 256 Mi pixels in all, so a hostile size can never allocate without bound.
constexpr int kMaxBitmapSide = 65535;
constexpr std::uint64_t kMaxBitmapPixels = 256ull * 1024 * 1024;

// Pixel data: `width` x `height` pixels, rows from the top down, each row exactly
// `width` pixels (the stride is width * 4 bytes). Empty when either side is 0.
struct CBitmapPixels {
    int width = 0;
    int height = 0;
    std::vector<BitmapPixel> pixels;

    bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }
};

// An image as paint programs save it: 0xAARRGGBB pixels with straight (not
// premultiplied) alpha, rows from the top down, `width` pixels each.
struct CArgbPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class CSkinBitmap;

// What lies beneath an image with alpha that is read from a file: the body bitmap,
// and where the image's top-left corner falls on it for an image of a given size.
// Empty: nothing (a body itself).
struct CBackdrop {
    const CSkinBitmap* body = nullptr;
    std::function<CPoint(CSize)> origin;
    // Gives the body when `body` is unset, asked only for an image that needs it (one with
    // alpha): a body that no image is flattened onto is never decoded.
    std::function<const CSkinBitmap*()> bodyOnDemand;
    const CSkinBitmap* Body() const { return body ? body : bodyOnDemand ? bodyOnDemand() : nullptr; }
};

class CSkinBitmap
{
public:
    CSkinBitmap() = default;

    // Reads a BMP file of any common variant (core/info/V4/V5 headers; 1, 4, 8, 16, 24 and
    // 32 bits per pixel; RLE4/RLE8; bitfields; bottom-up or top-down). A file with an
    // alpha channel is flattened onto `beneath` (FlattenImage). The file time becomes
    // the file's last-write time. Throws CMyException "Unable to load bitmap ..." on
    // failure, with the system error or the reason the file cannot be read; the bitmap
    // is then unchanged.
    void LoadFile(const std::string& path, const CBackdrop& beneath = {});

    // Takes the pixel data over (from a skin file, a crop, ...); the file time becomes 0.
    void Attach(CBitmapPixels pixels);

    // Gives the pixel data away and leaves this bitmap empty.
    CBitmapPixels Detach();

    // Every pixel `colour`; a side of 0 or less gives an empty bitmap. Throws CMyException
    // when the size passes the limits above.
    void CreateFilled(int width, int height, ColorRef colour);

    // Writes an uncompressed 24-bit bottom-up BMP (54-byte header), replacing `path`
    // atomically. Throws CMyException "Unable to save bitmap ..." on failure.
    void SaveFile(const std::string& path) const;

    // Opaque copy of the whole bitmap with its top-left corner at x, y of `surface`;
    // what falls outside the surface is clipped.
    void Draw(CSkinBitmap& surface, int x, int y) const;

    // Opaque copy of the part (srcX, srcY, width, height) to x, y of `surface`; clipped to
    // both this bitmap and the surface.
    void DrawPart(CSkinBitmap& surface, int x, int y, int srcX, int srcY, int width, int height) const;

    // A new bitmap of the rectangle's size holding this bitmap's pixels under it; parts of
    // the rectangle outside this bitmap are kTransparentColor. An empty or inverted
    // rectangle gives an empty bitmap. Throws CMyException when the size passes the limits.
    CSkinBitmap Crop(const CRect& rect) const;

    // Like Draw, but pixels of the transparent colour (IsTransparentPixel) leave the
    // surface unchanged, as the host leaves them out.
    void DrawTransparent(CSkinBitmap& surface, int x, int y) const;

    // Sets one pixel; a position outside the bitmap does nothing.
    void SetPixel(int x, int y, ColorRef colour);
    // The colour of one pixel; 0 (black) outside the bitmap.
    ColorRef GetPixel(int x, int y) const;
    // Inverts (colour XOR white) `count` pixels of row y from column x on, clipped to the bitmap.
    void InvertRun(int x, int y, int count);

    bool IsEmpty() const noexcept { return m_data.IsEmpty(); }
    int Width() const noexcept { return m_data.width; }
    int Height() const noexcept { return m_data.height; }
    // Bytes from one row to the next.
    std::size_t Stride() const noexcept { return static_cast<std::size_t>(m_data.width) * sizeof(BitmapPixel); }
    // Rows from the top down, Width() pixels each; null when empty.
    BitmapPixel* Bits() noexcept { return m_data.pixels.empty() ? nullptr : m_data.pixels.data(); }
    const BitmapPixel* Bits() const noexcept { return m_data.pixels.empty() ? nullptr : m_data.pixels.data(); }
    const CBitmapPixels& Pixels() const noexcept { return m_data; }

    // Last-write time of the file the bitmap was loaded from (as GetLastWriteTime gives
    // it); 0 when it was not loaded from a file.
    std::uint64_t FileTime() const noexcept { return m_fileTime; }
    void SetFileTime(std::uint64_t time) noexcept { m_fileTime = time; }

private:
    CBitmapPixels m_data;
    std::uint64_t m_fileTime = 0;
};

// The project's own 24-bit form of an image with alpha, for a skin whose host
// knows no alpha, only the transparent colour: fully transparent pixels become
// RGB 255, 0, 255; opaque ones keep their colour; partly transparent ones are
// blended onto what lies beneath them, the pixels of `backdrop` with the
// image's top-left corner at `origin` (black where the image reaches past the
// backdrop, or everywhere when there is none). A blend that happens to give the
// transparent colour is moved off it by one step of red, so that it stays seen.
// Throws CMyException when the size passes the bitmap limits.
CBitmapPixels FlattenImage(const CArgbPixels& image, const CSkinBitmap* backdrop, CPoint origin);

// --- The BMP codec, for files and for bitmap resources in memory.
// Decoders never read outside `bytes` and refuse sizes past the limits above before
// allocating; they return nothing for anything they cannot read, and `whyNot` (when
// given) receives the reason in a sentence: the header kind, depth or compression
// that is not supported, or where the data is cut short. `maxPixels` can only lower
// the limit (the fuzzer does, to keep each run fast). Channels narrower or wider than
// 8 bits are scaled with rounding.

// A whole BMP file ("BM" file header, info header, colour table or masks, pixels), its
// colours as stored: an alpha channel is ignored.
std::optional<CBitmapPixels> DecodeBmpFile(std::span<const std::uint8_t> bytes,
                                          std::uint64_t maxPixels = kMaxBitmapPixels, std::string* whyNot = nullptr);

// The same with the alpha channel of a file that has one (bit fields or a V4/V5 header
// with an alpha mask): `hasAlpha` is set and the pixels carry it. Otherwise every alpha
// is 0xFF. An alpha mask that is 0 in every pixel is taken as no alpha channel.
std::optional<CArgbPixels> DecodeBmpFileWithAlpha(std::span<const std::uint8_t> bytes, bool& hasAlpha,
                                                  std::string* whyNot = nullptr,
                                                  std::uint64_t maxPixels = kMaxBitmapPixels);

// A packed DIB as bitmap resources hold it: info header (any of the sizes a BMP file
// may have), colour table or masks, then the pixels, without the file header. Its
// colours as stored, as the host draws them.
std::optional<CBitmapPixels> DecodePackedDib(std::span<const std::uint8_t> bytes,
                                            std::uint64_t maxPixels = kMaxBitmapPixels, std::string* whyNot = nullptr);

// The size a packed DIB's header claims, from the header alone (no pixel is decoded);
// nothing when DecodePackedDib would refuse the header.
std::optional<CSize> PackedDibSize(std::span<const std::uint8_t> bytes);

// The bytes SaveFile writes: 54-byte header, 24-bit rows bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> EncodeBmpFile(const CBitmapPixels& image);

// A packed DIB for a bitmap resource: a 40-byte BITMAPINFOHEADER (24 bits, uncompressed,
// positive height, image size and the other counts 0) followed by the same 24-bit rows.
std::vector<std::uint8_t> EncodePackedDib(const CBitmapPixels& image);

// A bitmap in the form EncodePackedDib writes, found in place: its size and the length
// of the DIB (header and rows; bytes after it are not part of it).
struct CCanonicalDib {
    int width = 0;
    int height = 0;
    std::size_t size = 0;
};

// When `dib` starts with a 24-bit uncompressed bottom-up bitmap without a colour table,
// rewrites in place what the encoder would write differently (planes, image size,
// resolutions, colour counts, row padding) so that the bytes are exactly what
// EncodePackedDib gives for its pixels, and returns where they end. Otherwise nothing and
// `dib` is unchanged. A bitmap so passes from a BMP file into a skin file and back without
// being decoded and encoded.
std::optional<CCanonicalDib> MakeCanonicalDib(std::span<std::uint8_t> dib, std::uint64_t maxPixels = kMaxBitmapPixels);
// The same test without the rewrite: the shape only when `dib` needs none.
std::optional<CCanonicalDib> ExactCanonicalDib(std::span<const std::uint8_t> dib,
                                               std::uint64_t maxPixels = kMaxBitmapPixels);
// The same for a whole BMP file whose pixels follow its 54 bytes of headers: the DIB
// starts at byte 14.
std::optional<CCanonicalDib> MakeCanonicalBmpFile(std::span<std::uint8_t> file,
                                                  std::uint64_t maxPixels = kMaxBitmapPixels);
// The 14-byte file header SaveFile writes before a DIB of `dibSize` bytes.
std::array<std::uint8_t, 14> BmpFileHeader(std::size_t dibSize);

// A BMP file read to go into a skin file, decoded only when it has to be: a file whose
// pixels are already in the packed-DIB form of skin files goes in as it is.
struct CBitmapFile {
    CFileBytes bytes;                 // the whole file, when `dib` is set
    std::optional<CCanonicalDib> dib; // the DIB at byte 14 of `bytes`
    CSkinBitmap decoded;              // the pixels otherwise

    int Width() const noexcept { return dib ? dib->width : decoded.Width(); }
    int Height() const noexcept { return dib ? dib->height : decoded.Height(); }
    std::span<const std::uint8_t> Dib() const noexcept
    {
        return dib ? std::span<const std::uint8_t>(bytes).subspan(14, dib->size) : std::span<const std::uint8_t>();
    }
    // The pixels, decoding the bytes when they were not.
    CSkinBitmap Decode() const;
};

// Reads the file once; a file with alpha is flattened onto `beneath` as LoadFile does.
// The failures of CSkinBitmap::LoadFile.
CBitmapFile ReadBitmapFile(const std::string& path, const CBackdrop& beneath = {});
// The same for the file's bytes read already; `path` names it in messages.
CBitmapFile ReadBitmapFile(const std::string& path, CFileBytes bytes, const CBackdrop& beneath = {});
// The largest BMP file ReadBitmapFile reads.
std::uint64_t MaxBitmapFileBytes() noexcept;
