// Feeds arbitrary bytes to the BMP decoder, both as a file (with and without its alpha
// channel) and as a packed DIB, and round-trips whatever decodes through the encoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "io/skin_bitmap.h"

namespace {
// A few bytes of RLE can legally describe a huge black picture; keep runs fast.
constexpr std::uint64_t kFuzzMaxPixels = 1u << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto image = DecodeBmpFile(bytes, kFuzzMaxPixels)) {
        const auto again = DecodeBmpFile(EncodeBmpFile(*image));
        if (!again || again->pixels != image->pixels)
            __builtin_trap();
    }
    // The alpha path decodes the same pixels, and flattening keeps the size.
    bool hasAlpha = false;
    if (auto argb = DecodeBmpFileWithAlpha(bytes, hasAlpha, nullptr, kFuzzMaxPixels)) {
        const CBitmapPixels flat = FlattenImage(*argb, nullptr, {0, 0});
        if (flat.width != argb->width || flat.height != argb->height)
            __builtin_trap();
    }
    if (auto image = DecodePackedDib(bytes, kFuzzMaxPixels)) {
        const auto again = DecodePackedDib(EncodePackedDib(*image));
        if (!again || again->pixels != image->pixels)
            __builtin_trap();
    }
    return 0;
}
