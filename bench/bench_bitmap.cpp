// Decode and encode speed of an uncompressed 24-bit 1024 x 768 BMP held in memory.
#include <benchmark/benchmark.h>

#include "io/skin_bitmap.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Counts three bytes per pixel and no header: 1024 * 768 * 3 = 2359296. The width is widened
// first, so the whole product is computed in 64 bits.
constexpr std::int64_t kPixelBytes = std::int64_t(kWidth) * kHeight * 3;

CBitmapPixels Picture()
{
    CBitmapPixels image{kWidth, kHeight, std::vector<BitmapPixel>(std::size_t(kWidth) * kHeight)};
    // Each of the low three bytes follows its own function of x and y: x = 1, y = 2 gives 7, 6 and
    // 3, so the pixel is 0xFF070603.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.pixels[std::size_t(y) * kWidth + x] = 0xFF000000u | ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    return image;
}

void BM_Decode24(benchmark::State& state)
{
    // Encoded before the loop, so the timing covers decoding alone.
    const std::vector<std::uint8_t> file = EncodeBmpFile(Picture());
    for (auto _ : state) {
        auto image = DecodeBmpFile(file);
        benchmark::DoNotOptimize(image);
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_Decode24);

void BM_Encode24(benchmark::State& state)
{
    const CBitmapPixels image = Picture();
    for (auto _ : state) {
        auto file = EncodeBmpFile(image);
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_Encode24);

} // namespace

BENCHMARK_MAIN();
