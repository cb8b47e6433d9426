// Reading and writing BMP data. Every read goes through CByteReader, which checks
// offset + size against the buffer in 64-bit arithmetic, so no lying header can
// make the decoder read outside the bytes it was given.
#include "io/skin_bitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

class CByteReader
{
public:
    explicit CByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint64_t Size() const noexcept { return m_bytes.size(); }
    bool Has(std::uint64_t offset, std::uint64_t length) const noexcept
    {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    // Callers check Has() first; these read little-endian values.
    std::uint16_t U16(std::uint64_t at) const noexcept
    {
        return static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
    }
    std::uint32_t U32(std::uint64_t at) const noexcept
    {
        return static_cast<std::uint32_t>(m_bytes[at]) | (static_cast<std::uint32_t>(m_bytes[at + 1]) << 8) |
               (static_cast<std::uint32_t>(m_bytes[at + 2]) << 16) |
               (static_cast<std::uint32_t>(m_bytes[at + 3]) << 24);
    }
    std::int32_t I32(std::uint64_t at) const noexcept { return static_cast<std::int32_t>(U32(at)); }
    const std::uint8_t* At(std::uint64_t at) const noexcept { return m_bytes.data() + at; }

private:
    std::span<const std::uint8_t> m_bytes;
};

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// One colour channel of a bit-field pixel, scaled to 8 bits by repeating its bits
// (so a full 5-bit value gives 255, as other readers show it).
struct CChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::array<std::uint8_t, 256> small{}; // lookup for channels of at most 8 bits

    explicit CChannel(std::uint32_t m = 0) : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        bits = 32 - std::countl_zero(mask) - shift;
        if (bits <= 8) {
            for (unsigned v = 0; v < (1u << bits); ++v)
                small[v] = Scale(v);
        }
    }
    std::uint8_t Scale(std::uint32_t v) const noexcept
    {
        if (bits >= 8)
            return static_cast<std::uint8_t>(v >> (bits - 8));
        unsigned out = 0;
        for (int filled = 0; filled < 8; filled += bits) {
            const int s = 8 - filled - bits;
            out |= s >= 0 ? (v << s) : (v >> -s);
        }
        return static_cast<std::uint8_t>(out);
    }
    std::uint32_t Get(std::uint32_t pixel) const noexcept
    {
        if (mask == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        return bits <= 8 ? small[v] : Scale(v);
    }
};

struct CDibInfo {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: top-down
    unsigned bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    bool core = false;
};

bool SizeAllowed(std::int64_t width, std::int64_t height, std::uint64_t maxPixels)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= std::min(maxPixels, kMaxBitmapPixels);
}

// Reads `image` rows of packed indices (1, 4 or 8 bits).
bool DecodeIndexed(const CByteReader& in, std::uint64_t offset, std::uint64_t rowSize, const CDibInfo& info,
                   std::span<const BitmapPixel> palette, CBitmapPixels& image, bool topDown)
{
    const int w = image.width;
    const unsigned bits = info.bits;
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    const std::size_t count = palette.size();
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src = in.At(offset + rowSize * static_cast<std::uint64_t>(row));
        BitmapPixel* dst = image.pixels.data() + static_cast<std::size_t>(topDown ? row : image.height - 1 - row) * w;
        for (int x = 0; x < w; ++x) {
            const unsigned byte = src[static_cast<unsigned>(x) / perByte];
            const unsigned shift = 8 - bits * (static_cast<unsigned>(x) % perByte + 1);
            const unsigned index = (byte >> shift) & mask;
            if (index >= count)
                return false;
            dst[x] = palette[index];
        }
    }
    return true;
}

// BI_RLE8 / BI_RLE4. Pixels the stream never sets stay black; a stream that ends early
// keeps what it set, runs past the right edge are clipped.
bool DecodeRle(const CByteReader& in, std::uint64_t offset, const CDibInfo& info,
               std::span<const BitmapPixel> palette, CBitmapPixels& image, bool topDown)
{
    const bool four = info.compression == kBiRle4;
    const std::int64_t w = image.width;
    const std::int64_t h = image.height;
    std::int64_t x = 0;
    std::int64_t y = 0; // counted in stream order, from the first stored row
    std::uint64_t at = offset;
    const std::size_t count = palette.size();
    auto put = [&](unsigned index) -> bool {
        if (index >= count)
            return false;
        if (x < w && y < h) {
            const std::int64_t row = topDown ? y : h - 1 - y;
            image.pixels[static_cast<std::size_t>(row * w + x)] = palette[index];
        }
        ++x;
        return true;
    };
    while (y < h && in.Has(at, 2)) {
        const unsigned n = in.At(at)[0];
        const unsigned code = in.At(at)[1];
        at += 2;
        if (n > 0) {
            for (unsigned i = 0; i < n; ++i) {
                const unsigned index = four ? ((i & 1) ? (code & 0x0F) : (code >> 4)) : code;
                if (!put(index))
                    return false;
            }
            continue;
        }
        if (code == 0) { // end of line
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            break;
        } else if (code == 2) { // delta
            if (!in.Has(at, 2))
                break;
            x += in.At(at)[0];
            y += in.At(at)[1];
            at += 2;
        } else { // absolute run of `code` pixels, padded to a 16-bit boundary
            const std::uint64_t bytes = four ? (code + 1) / 2 : code;
            if (!in.Has(at, bytes))
                return false;
            const std::uint8_t* src = in.At(at);
            for (unsigned i = 0; i < code; ++i) {
                const unsigned index = four ? ((i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)) : src[i];
                if (!put(index))
                    return false;
            }
            at += (bytes + 1) & ~std::uint64_t(1);
        }
    }
    return true;
}

bool DecodeBitfields(const CByteReader& in, std::uint64_t offset, std::uint64_t rowSize, const CDibInfo& info,
                     CBitmapPixels& image, bool topDown)
{
    const CChannel r(info.masks[0]), g(info.masks[1]), b(info.masks[2]);
    const int w = image.width;
    const bool two = info.bits == 16;
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src = in.At(offset + rowSize * static_cast<std::uint64_t>(row));
        BitmapPixel* dst = image.pixels.data() + static_cast<std::size_t>(topDown ? row : image.height - 1 - row) * w;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            if (two) {
                p = static_cast<std::uint32_t>(src[0] | (src[1] << 8));
                src += 2;
            } else {
                p = static_cast<std::uint32_t>(src[0]) | (static_cast<std::uint32_t>(src[1]) << 8) |
                    (static_cast<std::uint32_t>(src[2]) << 16) | (static_cast<std::uint32_t>(src[3]) << 24);
                src += 4;
            }
            dst[x] = 0xFF000000u | (r.Get(p) << 16) | (g.Get(p) << 8) | b.Get(p);
        }
    }
    return true;
}

void Decode24(const CByteReader& in, std::uint64_t offset, std::uint64_t rowSize, CBitmapPixels& image, bool topDown)
{
    const int w = image.width;
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src = in.At(offset + rowSize * static_cast<std::uint64_t>(row));
        BitmapPixel* dst = image.pixels.data() + static_cast<std::size_t>(topDown ? row : image.height - 1 - row) * w;
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Blue, green, red and the next pixel's blue read as one word are 0x??RRGGBB;
            // the last pixel of a row may have no byte after it, so it goes the slow way.
            for (; x + 1 < w; ++x, src += 3) {
                std::uint32_t v;
                std::memcpy(&v, src, 4);
                dst[x] = v | 0xFF000000u;
            }
        }
        for (; x < w; ++x, src += 3)
            dst[x] = 0xFF000000u | (static_cast<std::uint32_t>(src[2]) << 16) |
                     (static_cast<std::uint32_t>(src[1]) << 8) | src[0];
    }
}

// Decodes the info header at `infoAt`. `pixelsAt` is the file header's offset of the
// pixels, or none for a packed DIB, whose pixels follow the colour table.
// Reads and checks the info header at infoAt: a known header size, a size within the
// limits and a depth that goes with the compression. Touches no pixel.
bool ReadDibInfo(const CByteReader& in, std::uint64_t infoAt, std::uint64_t maxPixels, CDibInfo& info)
{
    if (!in.Has(infoAt, 4))
        return false;
    info.headerSize = in.U32(infoAt);
    switch (info.headerSize) {
    case 12: case 40: case 52: case 56: case 108: case 124:
        break;
    default:
        return false;
    }
    if (!in.Has(infoAt, info.headerSize))
        return false;
    if (info.headerSize == 12) {
        info.core = true;
        info.width = in.U16(infoAt + 4);
        info.height = in.U16(infoAt + 6);
        info.bits = in.U16(infoAt + 10);
        info.compression = kBiRgb;
    } else {
        info.width = in.I32(infoAt + 4);
        info.height = in.I32(infoAt + 8);
        info.bits = in.U16(infoAt + 14);
        info.compression = in.U32(infoAt + 16);
        info.colorsUsed = in.U32(infoAt + 32);
    }
    if (!SizeAllowed(info.width, info.height < 0 ? -info.height : info.height, maxPixels))
        return false;

    // Which combinations of depth and compression exist.
    const unsigned bits = info.bits;
    switch (info.compression) {
    case kBiRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        return !info.core || (bits != 16 && bits != 32); // core headers know 1, 4, 8 and 24 bits only
    case kBiRle8:
        return bits == 8 && !info.core;
    case kBiRle4:
        return bits == 4 && !info.core;
    case kBiBitfields:
    case kBiAlphaBitfields:
        return bits == 16 || bits == 32;
    default: // JPEG, PNG and anything unknown
        return false;
    }
}

std::optional<CBitmapPixels> DecodeDib(const CByteReader& in, std::uint64_t infoAt, std::optional<std::uint64_t> pixelsAt,
                                       std::uint64_t maxPixels)
{
    CDibInfo info;
    if (!ReadDibInfo(in, infoAt, maxPixels, info))
        return std::nullopt;
    const bool topDown = info.height < 0;
    const std::int64_t height = topDown ? -info.height : info.height;
    const unsigned bits = info.bits;

    std::uint64_t tableAt = infoAt + info.headerSize;
    if (info.compression == kBiBitfields || info.compression == kBiAlphaBitfields) {
        // A 40-byte header keeps its masks after it; the longer ones hold them inside.
        if (info.headerSize == 40) {
            const std::uint64_t maskBytes = info.compression == kBiAlphaBitfields ? 16 : 12;
            if (!in.Has(tableAt, maskBytes))
                return std::nullopt;
            for (int i = 0; i < 3; ++i)
                info.masks[i] = in.U32(tableAt + 4 * i);
            tableAt += maskBytes;
        } else {
            for (int i = 0; i < 3; ++i)
                info.masks[i] = in.U32(infoAt + 40 + 4 * i);
        }
    } else if (bits == 16) {
        info.masks[0] = 0x7C00;
        info.masks[1] = 0x03E0;
        info.masks[2] = 0x001F;
    } else if (bits == 32) {
        info.masks[0] = 0x00FF0000;
        info.masks[1] = 0x0000FF00;
        info.masks[2] = 0x000000FF;
    }

    std::vector<BitmapPixel> palette;
    if (bits <= 8) {
        const std::uint64_t entrySize = info.core ? 3 : 4;
        std::uint64_t entries = 1ull << bits;
        if (!info.core && info.colorsUsed > 0 && info.colorsUsed < entries)
            entries = info.colorsUsed;
        // Some writers of core headers store fewer entries than the depth allows; the
        // offset of the pixels says how many.
        if (info.core && pixelsAt && *pixelsAt > tableAt && (*pixelsAt - tableAt) / entrySize < entries)
            entries = (*pixelsAt - tableAt) / entrySize;
        if (!in.Has(tableAt, entries * entrySize))
            return std::nullopt;
        palette.resize(static_cast<std::size_t>(entries));
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = in.At(tableAt + i * entrySize);
            palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
        }
        tableAt += entries * entrySize;
    } else if (!info.core && info.colorsUsed > 0 && !pixelsAt) {
        // A packed DIB of a deep format may still carry a colour table before its pixels.
        if (info.colorsUsed > 256)
            return std::nullopt;
        tableAt += 4ull * info.colorsUsed;
    }

    // A file header offset of 0 is taken as "right after the tables".
    const std::uint64_t offset = pixelsAt && *pixelsAt != 0 ? *pixelsAt : tableAt;
    if (offset > in.Size())
        return std::nullopt;

    CBitmapPixels image;
    image.width = static_cast<int>(info.width);
    image.height = static_cast<int>(height);
    const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
    if (!rle) {
        const std::uint64_t rowSize = ((static_cast<std::uint64_t>(info.width) * bits + 31) / 32) * 4;
        const std::uint64_t lastRow = (static_cast<std::uint64_t>(info.width) * bits + 7) / 8;
        // The last row may lack its padding; everything else must be there.
        if (!in.Has(offset, rowSize * static_cast<std::uint64_t>(height - 1) + lastRow))
            return std::nullopt;
        image.pixels.resize(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(height));
        if (bits <= 8)
            return DecodeIndexed(in, offset, rowSize, info, palette, image, topDown) ? std::optional(std::move(image))
                                                                                    : std::nullopt;
        if (bits == 24) {
            Decode24(in, offset, rowSize, image, topDown);
            return image;
        }
        DecodeBitfields(in, offset, rowSize, info, image, topDown);
        return image;
    }
    image.pixels.assign(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(height), 0xFF000000u);
    if (!DecodeRle(in, offset, info, palette, image, topDown))
        return std::nullopt;
    return image;
}

void PutU16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v)
{
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

std::size_t RowSize24(int width) { return ((24 * static_cast<std::size_t>(width) + 31) / 32) * 4; }

// Writes the 40-byte info header at `out` and the 24-bit bottom-up rows after it.
void EncodeDib(const CBitmapPixels& image, std::uint8_t* out)
{
    const int w = image.IsEmpty() ? 0 : image.width;
    const int h = image.IsEmpty() ? 0 : image.height;
    PutU32(out + 0, 40);
    PutU32(out + 4, static_cast<std::uint32_t>(w));
    PutU32(out + 8, static_cast<std::uint32_t>(h));
    PutU16(out + 12, 1);
    PutU16(out + 14, 24);
    // compression, image size, resolutions and colour counts stay 0
    const std::size_t rowSize = RowSize24(w);
    std::uint8_t* rows = out + 40;
    for (int y = 0; y < h; ++y) {
        const BitmapPixel* src = image.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
        std::uint8_t* dst = rows + rowSize * y;
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes at a time, the fourth overwritten by the next pixel; the last
            // pixel of a row could write past the buffer, so it goes the slow way.
            for (; x + 1 < w; ++x, dst += 3)
                std::memcpy(dst, &src[x], 4);
        }
        for (; x < w; ++x, dst += 3) {
            const BitmapPixel p = src[x];
            dst[0] = static_cast<std::uint8_t>(p);
            dst[1] = static_cast<std::uint8_t>(p >> 8);
            dst[2] = static_cast<std::uint8_t>(p >> 16);
        }
        std::memset(dst, 0, rows + rowSize * (y + 1) - dst); // padding
    }
}

std::size_t DibSize(const CBitmapPixels& image)
{
    return image.IsEmpty() ? 40 : 40 + RowSize24(image.width) * static_cast<std::size_t>(image.height);
}

} // namespace

std::optional<CBitmapPixels> DecodeBmpFile(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels)
{
    const CByteReader in(bytes);
    if (!in.Has(0, 14) || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    return DecodeDib(in, 14, in.U32(10), maxPixels);
}

std::optional<CBitmapPixels> DecodePackedDib(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels)
{
    return DecodeDib(CByteReader(bytes), 0, std::nullopt, maxPixels);
}

std::optional<CSize> PackedDibSize(std::span<const std::uint8_t> bytes)
{
    CDibInfo info;
    if (!ReadDibInfo(CByteReader(bytes), 0, kMaxBitmapPixels, info))
        return std::nullopt;
    return CSize{static_cast<int>(info.width), static_cast<int>(info.height < 0 ? -info.height : info.height)};
}

std::vector<std::uint8_t> EncodeBmpFile(const CBitmapPixels& image)
{
    const std::size_t dib = DibSize(image);
    std::vector<std::uint8_t> out(14 + dib);
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out.data() + 2, static_cast<std::uint32_t>(out.size()));
    PutU32(out.data() + 10, 54);
    EncodeDib(image, out.data() + 14);
    return out;
}

std::vector<std::uint8_t> EncodePackedDib(const CBitmapPixels& image)
{
    std::vector<std::uint8_t> out(DibSize(image));
    EncodeDib(image, out.data());
    return out;
}
