#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"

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

class CSkinBitmap
{
public:
    CSkinBitmap() = default;

    // Reads a BMP file of any common variant (core/info/V4/V5 headers; 1, 4, 8, 16, 24 and
    // 32 bits per pixel; RLE4/RLE8; bitfields; bottom-up or top-down). The file time becomes
    // the file's last-write time. Throws CMyException "Unable to load bitmap ..." on failure;
    // the bitmap is then unchanged.
    void LoadFile(const std::string& path);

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

    // Like Draw, but pixels equal to this bitmap's own pixel (0, 0) leave the surface unchanged.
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

private:
    CBitmapPixels m_data;
    std::uint64_t m_fileTime = 0;
};

// --- The BMP codec, for files and for bitmap resources in memory.
// Decoders never read outside `bytes` and refuse sizes past the limits above before
// allocating; they return nothing for anything they cannot read. `maxPixels` can only
// lower the limit (the fuzzer does, to keep each run fast).

// A whole BMP file ("BM" file header, info header, colour table or masks, pixels).
std::optional<CBitmapPixels> DecodeBmpFile(std::span<const std::uint8_t> bytes,
                                          std::uint64_t maxPixels = kMaxBitmapPixels);

// A packed DIB as bitmap resources hold it: info header (any of the sizes a BMP file
// may have), colour table or masks, then the pixels, without the file header.
std::optional<CBitmapPixels> DecodePackedDib(std::span<const std::uint8_t> bytes,
                                            std::uint64_t maxPixels = kMaxBitmapPixels);

// The size a packed DIB's header claims, from the header alone (no pixel is decoded);
// nothing when DecodePackedDib would refuse the header.
std::optional<CSize> PackedDibSize(std::span<const std::uint8_t> bytes);

// The bytes SaveFile writes: 54-byte header, 24-bit rows bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> EncodeBmpFile(const CBitmapPixels& image);

// A packed DIB for a bitmap resource: a 40-byte BITMAPINFOHEADER (24 bits, uncompressed,
// positive height, image size and the other counts 0) followed by the same 24-bit rows.
std::vector<std::uint8_t> EncodePackedDib(const CBitmapPixels& image);
