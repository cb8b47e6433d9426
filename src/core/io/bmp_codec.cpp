// Reading and writing BMP data. Every read goes through CByteView, which checks
// offset + size against the buffer in 64-bit arithmetic, so no lying header can
// make the decoder read outside the bytes it was given.
#include "io/skin_bitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/messages.h"
#include "io/byte_view.h"

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Why a file cannot be read, in a sentence for the user. Thrown inside the decoder
// only; the public functions turn it into their `whyNot`.
struct CBmpRefusal {
    std::string reason;
};

template <typename... Args>
[[noreturn]] void Refuse(int id, const Args&... args)
{
    throw CBmpRefusal{FormatMessage(id, args...)};
}

// Requires `size` bytes at `offset` for the named part of the file.
void RequireBytes(const CByteView& in, std::uint64_t offset, std::uint64_t size, const char* part)
{
    if (!in.Has(offset, size))
        Refuse(IDS_BMP_CUT_SHORT, part, static_cast<long long>(size), static_cast<long long>(offset),
               static_cast<long long>(in.Size()));
}

// One channel of a bit-field pixel, scaled to 8 bits with rounding: v * 255 / max to
// the nearest whole number, so a full channel of any width is 255 and the steps
// between are as even as 8 bits allow.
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
        if (bits == 8)
            return static_cast<std::uint8_t>(v);
        const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
        return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + max / 2) / max);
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
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    bool core = false;
};

const char* CompressionName(std::uint32_t compression)
{
    switch (compression) {
    case 4: return "JPEG";
    case 5: return "PNG";
    case 11: return "CMYK";
    case 12: return "CMYK RLE8";
    case 13: return "CMYK RLE4";
    default: return nullptr;
    }
}

bool SizeAllowed(std::int64_t width, std::int64_t height, std::uint64_t maxPixels)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= std::min(maxPixels, kMaxBitmapPixels);
}

[[noreturn]] void RefuseIndex(unsigned index, std::size_t count)
{
    Refuse(IDS_BMP_BAD_INDEX, index, static_cast<long long>(count) - 1);
}

// Reads `image` rows of packed indices (1, 4 or 8 bits).
void DecodeIndexed(const CByteView& in, std::uint64_t offset, std::uint64_t rowSize, const CDibInfo& info,
                   std::span<const BitmapPixel> palette, CBitmapPixels& image, bool topDown)
{
    const int w = image.width;
    const unsigned bits = info.bits;
    const unsigned perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    const std::size_t count = palette.size();
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src =
            in.At(offset + rowSize * static_cast<std::uint64_t>(row), (static_cast<std::uint64_t>(w) * bits + 7) / 8);
        BitmapPixel* dst = image.pixels.data() + static_cast<std::size_t>(topDown ? row : image.height - 1 - row) * w;
        for (int x = 0; x < w; ++x) {
            const unsigned byte = src[static_cast<unsigned>(x) / perByte];
            const unsigned shift = 8 - bits * (static_cast<unsigned>(x) % perByte + 1);
            const unsigned index = (byte >> shift) & mask;
            if (index >= count)
                RefuseIndex(index, count);
            dst[x] = palette[index];
        }
    }
}

// BI_RLE8 / BI_RLE4. Pixels the stream never sets stay black; a stream that ends early
// keeps what it set, runs past the right edge are clipped.
void DecodeRle(const CByteView& in, std::uint64_t offset, const CDibInfo& info,
               std::span<const BitmapPixel> palette, CBitmapPixels& image, bool topDown)
{
    const bool four = info.compression == kBiRle4;
    const std::int64_t w = image.width;
    const std::int64_t h = image.height;
    std::int64_t x = 0;
    std::int64_t y = 0; // counted in stream order, from the first stored row
    std::uint64_t at = offset;
    const std::size_t count = palette.size();
    auto put = [&](unsigned index) {
        if (index >= count)
            RefuseIndex(index, count);
        if (x < w && y < h) {
            const std::int64_t row = topDown ? y : h - 1 - y;
            image.pixels[static_cast<std::size_t>(row * w + x)] = palette[index];
        }
        ++x;
    };
    while (y < h && in.Has(at, 2)) {
        const unsigned n = in.U8(at);
        const unsigned code = in.U8(at + 1);
        at += 2;
        if (n > 0) {
            for (unsigned i = 0; i < n; ++i) {
                put(four ? ((i & 1) ? (code & 0x0F) : (code >> 4)) : code);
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
            x += in.U8(at);
            y += in.U8(at + 1);
            at += 2;
        } else { // absolute run of `code` pixels, padded to a 16-bit boundary
            const std::uint64_t bytes = four ? (code + 1) / 2 : code;
            RequireBytes(in, at, bytes, "RLE pixel data");
            const std::uint8_t* src = in.At(at, bytes);
            for (unsigned i = 0; i < code; ++i)
                put(four ? ((i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)) : src[i]);
            at += (bytes + 1) & ~std::uint64_t(1);
        }
    }
}

// Pixels get the alpha of the alpha mask in their top byte, or 0xFF without one.
void DecodeBitfields(const CByteView& in, std::uint64_t offset, std::uint64_t rowSize, const CDibInfo& info,
                     CBitmapPixels& image, bool topDown)
{
    const CChannel r(info.masks[0]), g(info.masks[1]), b(info.masks[2]), a(info.masks[3]);
    const std::uint32_t opaque = info.masks[3] == 0 ? 0xFF000000u : 0;
    const int w = image.width;
    const bool two = info.bits == 16;
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src =
            in.At(offset + rowSize * static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(w) * (two ? 2 : 4));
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
            dst[x] = opaque | (a.Get(p) << 24) | (r.Get(p) << 16) | (g.Get(p) << 8) | b.Get(p);
        }
    }
}

void Decode24(const CByteView& in, std::uint64_t offset, std::uint64_t rowSize, CBitmapPixels& image, bool topDown)
{
    const int w = image.width;
    for (int row = 0; row < image.height; ++row) {
        const std::uint8_t* src = in.At(offset + rowSize * static_cast<std::uint64_t>(row), 3ull * static_cast<std::uint64_t>(w));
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

// Reads and checks the info header at infoAt: a known header kind, a size within the
// limits and a depth that goes with the compression. Touches no pixel; refuses with
// the reason otherwise.
void ReadDibInfo(const CByteView& in, std::uint64_t infoAt, std::uint64_t maxPixels, CDibInfo& info)
{
    RequireBytes(in, infoAt, 4, "info header");
    info.headerSize = in.U32(infoAt);
    switch (info.headerSize) {
    case 12: case 40: case 52: case 56: case 108: case 124:
        break;
    default:
        // OS/2 2.x headers are 16 to 64 bytes long; the sizes above are Windows' own.
        if (info.headerSize >= 16 && info.headerSize <= 64)
            Refuse(IDS_BMP_OS2_HEADER, info.headerSize);
        Refuse(IDS_BMP_UNKNOWN_HEADER, info.headerSize);
    }
    RequireBytes(in, infoAt, info.headerSize, "info header");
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

    // Which combinations of depth and compression exist.
    const unsigned bits = info.bits;
    switch (info.compression) {
    case kBiRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            Refuse(IDS_BMP_BITS, bits);
        if (info.core && (bits == 16 || bits == 32)) // core headers know 1, 4, 8 and 24 bits only
            Refuse(IDS_BMP_BITS_CORE, bits);
        break;
    case kBiRle8:
        if (bits != 8 || info.core)
            Refuse(IDS_BMP_COMPRESSION_BITS, "RLE8", "8", bits);
        break;
    case kBiRle4:
        if (bits != 4 || info.core)
            Refuse(IDS_BMP_COMPRESSION_BITS, "RLE4", "4", bits);
        break;
    case kBiBitfields:
    case kBiAlphaBitfields:
        if (bits != 16 && bits != 32)
            Refuse(IDS_BMP_COMPRESSION_BITS, "Bit-field", "16 or 32", bits);
        break;
    default:
        if (const char* name = CompressionName(info.compression))
            Refuse(IDS_BMP_COMPRESSION, name);
        Refuse(IDS_BMP_COMPRESSION_UNKNOWN, static_cast<long long>(info.compression));
    }
    const std::int64_t height = info.height < 0 ? -info.height : info.height;
    if (!SizeAllowed(info.width, height, maxPixels))
        Refuse(IDS_BMP_SIZE, info.width, height, kMaxBitmapSide,
               static_cast<long long>(std::min(maxPixels, kMaxBitmapPixels)));
}

// Decodes the DIB whose info header is at `infoAt`. `pixelsAt` is the file header's
// offset of the pixels, or none for a packed DIB, whose pixels follow the colour table.
// With `alpha`, a file with an alpha channel keeps it in the pixels' top byte and sets
// *alpha; otherwise every pixel's top byte is 0xFF.
CBitmapPixels DecodeDib(const CByteView& in, std::uint64_t infoAt, std::optional<std::uint64_t> pixelsAt,
                        std::uint64_t maxPixels, bool* alpha)
{
    CDibInfo info;
    ReadDibInfo(in, infoAt, maxPixels, info);
    const bool topDown = info.height < 0;
    const std::int64_t height = topDown ? -info.height : info.height;
    const unsigned bits = info.bits;

    std::uint64_t tableAt = infoAt + info.headerSize;
    if (info.compression == kBiBitfields || info.compression == kBiAlphaBitfields) {
        // A 40-byte header keeps its masks after it; the longer ones hold them inside,
        // the alpha mask from 56 bytes on.
        if (info.headerSize == 40) {
            const int count = info.compression == kBiAlphaBitfields ? 4 : 3;
            RequireBytes(in, tableAt, 4ull * count, "bit masks");
            for (int i = 0; i < count; ++i)
                info.masks[i] = in.U32(tableAt + 4 * i);
            tableAt += 4ull * count;
        } else {
            const int count = info.headerSize >= 56 ? 4 : 3;
            for (int i = 0; i < count; ++i)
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
        // V4 and V5 headers name an alpha mask for uncompressed pixels too.
        if (info.headerSize >= 108)
            info.masks[3] = in.U32(infoAt + 52) & 0xFF000000u;
    }
    if (!alpha)
        info.masks[3] = 0;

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
        RequireBytes(in, tableAt, entries * entrySize, "colour table");
        palette.resize(static_cast<std::size_t>(entries));
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = in.At(tableAt + i * entrySize, 3);
            palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
        }
        tableAt += entries * entrySize;
    } else if (!info.core && info.colorsUsed > 0 && !pixelsAt) {
        // A packed DIB of a deep format may still carry a colour table before its pixels.
        if (info.colorsUsed > 256)
            Refuse(IDS_BMP_PALETTE_TOO_LONG, static_cast<long long>(info.colorsUsed));
        tableAt += 4ull * info.colorsUsed;
    }

    // A file header offset of 0 is taken as "right after the tables".
    const std::uint64_t offset = pixelsAt && *pixelsAt != 0 ? *pixelsAt : tableAt;

    CBitmapPixels image;
    image.width = static_cast<int>(info.width);
    image.height = static_cast<int>(height);
    const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
    if (rle) {
        RequireBytes(in, offset, 0, "RLE pixel data");
        image.pixels.assign(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(height), 0xFF000000u);
        DecodeRle(in, offset, info, palette, image, topDown);
        return image;
    }
    const std::uint64_t rowSize = ((static_cast<std::uint64_t>(info.width) * bits + 31) / 32) * 4;
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(info.width) * bits + 7) / 8;
    // The last row may lack its padding; everything else must be there.
    RequireBytes(in, offset, rowSize * static_cast<std::uint64_t>(height - 1) + lastRow, "pixel data");
    image.pixels.resize(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(height));
    if (bits <= 8) {
        DecodeIndexed(in, offset, rowSize, info, palette, image, topDown);
    } else if (bits == 24) {
        Decode24(in, offset, rowSize, image, topDown);
    } else {
        DecodeBitfields(in, offset, rowSize, info, image, topDown);
        if (info.masks[3] != 0) {
            // Writers that name an alpha mask but leave it empty mean an opaque
            // picture, not an invisible one.
            const bool seen = std::any_of(image.pixels.begin(), image.pixels.end(), [](BitmapPixel p) { return (p >> 24) != 0; });
            if (seen)
                *alpha = true;
            else
                for (BitmapPixel& p : image.pixels)
                    p |= 0xFF000000u;
        }
    }
    return image;
}

// Runs one of the decoders, turning its refusal into `whyNot`.
template <typename Decode>
auto Decoding(std::string* whyNot, Decode&& decode) -> std::optional<decltype(decode())>
{
    try {
        return decode();
    } catch (const CBmpRefusal& refusal) {
        if (whyNot)
            *whyNot = refusal.reason;
    } catch (const CPeFormatError&) {
        if (whyNot)
            *whyNot = FormatMessage(IDS_BMP_CUT_SHORT_SOMEWHERE);
    }
    return std::nullopt;
}

CByteView BmpFileView(std::span<const std::uint8_t> bytes)
{
    const CByteView in(bytes);
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        Refuse(IDS_BMP_NOT_BMP);
    RequireBytes(in, 0, 14, "file header");
    return in;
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

std::optional<CBitmapPixels> DecodeBmpFile(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels,
                                          std::string* whyNot)
{
    return Decoding(whyNot, [&] {
        const CByteView in = BmpFileView(bytes);
        return DecodeDib(in, 14, in.U32(10), maxPixels, nullptr);
    });
}

std::optional<CArgbPixels> DecodeBmpFileWithAlpha(std::span<const std::uint8_t> bytes, bool& hasAlpha,
                                                  std::string* whyNot, std::uint64_t maxPixels)
{
    hasAlpha = false;
    return Decoding(whyNot, [&] {
        const CByteView in = BmpFileView(bytes);
        CBitmapPixels image = DecodeDib(in, 14, in.U32(10), maxPixels, &hasAlpha);
        return CArgbPixels{image.width, image.height, std::move(image.pixels)};
    });
}

std::optional<CBitmapPixels> DecodePackedDib(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels,
                                            std::string* whyNot)
{
    return Decoding(whyNot, [&] { return DecodeDib(CByteView(bytes), 0, std::nullopt, maxPixels, nullptr); });
}

std::optional<CSize> PackedDibSize(std::span<const std::uint8_t> bytes)
{
    return Decoding(nullptr, [&] {
        CDibInfo info;
        ReadDibInfo(CByteView(bytes), 0, kMaxBitmapPixels, info);
        return CSize{static_cast<int>(info.width), static_cast<int>(info.height < 0 ? -info.height : info.height)};
    });
}

std::vector<std::uint8_t> EncodeBmpFile(const CBitmapPixels& image)
{
    const std::size_t dib = DibSize(image);
    std::vector<std::uint8_t> out(14 + dib);
    const auto header = BmpFileHeader(dib);
    std::copy(header.begin(), header.end(), out.begin());
    EncodeDib(image, out.data() + 14);
    return out;
}

std::vector<std::uint8_t> EncodePackedDib(const CBitmapPixels& image)
{
    std::vector<std::uint8_t> out(DibSize(image));
    EncodeDib(image, out.data());
    return out;
}

namespace {

// A 24-bit uncompressed bottom-up DIB without colour table, complete: its shape, and
// whether its bytes are already exactly those EncodePackedDib would write.
std::optional<CCanonicalDib> CanonicalShape(std::span<const std::uint8_t> dib, std::uint64_t maxPixels, bool& exact)
{
    const CByteView in(dib);
    if (!in.Has(0, 40) || in.U32(0) != 40 || in.U16(14) != 24 || in.U32(16) != kBiRgb || in.U32(32) != 0)
        return std::nullopt;
    const std::int64_t width = in.I32(4);
    const std::int64_t height = in.I32(8); // bottom-up only: a top-down one must be turned over
    if (!SizeAllowed(width, height, maxPixels))
        return std::nullopt;
    const std::size_t rowSize = RowSize24(static_cast<int>(width));
    const std::size_t used = 3 * static_cast<std::size_t>(width);
    if (!in.Has(40, rowSize * static_cast<std::uint64_t>(height)))
        return std::nullopt;
    exact = in.U16(12) == 1 && std::all_of(dib.begin() + 20, dib.begin() + 40, [](std::uint8_t b) { return b == 0; });
    for (std::int64_t row = 0; exact && rowSize != used && row < height; ++row) {
        const auto padding = dib.begin() + static_cast<std::ptrdiff_t>(40 + rowSize * static_cast<std::size_t>(row) + used);
        exact = std::all_of(padding, padding + static_cast<std::ptrdiff_t>(rowSize - used), [](std::uint8_t b) { return b == 0; });
    }
    return CCanonicalDib{static_cast<int>(width), static_cast<int>(height),
                         40 + rowSize * static_cast<std::size_t>(height)};
}

} // namespace

std::optional<CCanonicalDib> ExactCanonicalDib(std::span<const std::uint8_t> dib, std::uint64_t maxPixels)
{
    bool exact = false;
    std::optional<CCanonicalDib> shape = CanonicalShape(dib, maxPixels, exact);
    return exact ? shape : std::nullopt;
}

std::optional<CCanonicalDib> MakeCanonicalDib(std::span<std::uint8_t> dib, std::uint64_t maxPixels)
{
    bool exact = false;
    const std::optional<CCanonicalDib> shape = CanonicalShape(dib, maxPixels, exact);
    if (!shape || exact)
        return shape;
    // What the encoder writes as 1 and 0, and padding of zeros: the same bytes it would give.
    PutU16(dib.data() + 12, 1);
    std::memset(dib.data() + 20, 0, 20);
    const std::size_t rowSize = RowSize24(shape->width);
    const std::size_t used = 3 * static_cast<std::size_t>(shape->width);
    if (rowSize != used) {
        for (int row = 0; row < shape->height; ++row)
            std::memset(dib.data() + 40 + rowSize * static_cast<std::size_t>(row) + used, 0, rowSize - used);
    }
    return shape;
}

std::optional<CCanonicalDib> MakeCanonicalBmpFile(std::span<std::uint8_t> file, std::uint64_t maxPixels)
{
    const CByteView in(file);
    if (!in.Has(0, 14) || file[0] != 'B' || file[1] != 'M' || in.U32(10) != 54)
        return std::nullopt;
    return MakeCanonicalDib(file.subspan(14), maxPixels);
}

std::array<std::uint8_t, 14> BmpFileHeader(std::size_t dibSize)
{
    std::array<std::uint8_t, 14> header{};
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header.data() + 2, static_cast<std::uint32_t>(14 + dibSize));
    PutU32(header.data() + 10, 54);
    return header;
}
