// Writing a large skin file (8,000 bitmaps of 64 x 40 and a 60,000-character description)
// against writing the same number of bytes to a file in one piece, in the same run.
// Counters: ratio = median skin file time / median one-piece time (goal <= 2), both through
// the same durable file replace; peak_heap_per_file = the most heap in use while writing
// (the held bitmaps included) / the file's size (goal < 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "container/skin_file.h"
#include "io/file_system.h"

namespace {

// Heap accounting: every allocation carries its size in front of it.
std::atomic<std::int64_t> g_heapNow{0};
std::atomic<std::int64_t> g_heapPeak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size)
{
    void* raw = std::malloc(size + kHeader);
    if (!raw)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(raw) = size;
    const std::int64_t now = g_heapNow += static_cast<std::int64_t>(size);
    std::int64_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(raw) + kHeader;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    void* raw = static_cast<char*>(p) - kHeader;
    g_heapNow -= static_cast<std::int64_t>(*static_cast<std::size_t*>(raw));
    std::free(raw);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

constexpr int kBitmaps = 8000;
constexpr int kWidth = 64;
constexpr int kHeight = 40;
constexpr std::size_t kDescriptionLength = 60000;

std::string Description()
{
    std::string text = "<skin id=\"big\"><description>";
    while (text.size() < kDescriptionLength - 30)
        text += "<image id=\"normal\" file=\"m_c_normal\"/>\n";
    text.resize(kDescriptionLength - 22, ' ');
    text += "</description></skin>";
    text.resize(kDescriptionLength, ' ');
    return text;
}

std::string Folder()
{
    const auto folder = std::filesystem::temp_directory_path() / "auralis-bench-skin-file";
    std::filesystem::create_directories(folder);
    return folder.string();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SkinFileVsOnePiece(benchmark::State& state)
{
    const std::string folder = Folder();
    const std::string skinPath = folder + "/big.dll";
    const std::string piecePath = folder + "/piece.bin";
    const std::string description = Description();
    std::vector<double> skinTimes, pieceTimes;
    double peak = 0;
    std::uintmax_t fileSize = 0;
    for (auto _ : state) {
        const std::int64_t before = g_heapNow.load();
        g_heapPeak = before;
        std::vector<CSkinBitmap> bitmaps(kBitmaps);
        for (int i = 0; i < kBitmaps; ++i)
            bitmaps[i].CreateFilled(kWidth, kHeight, MakeColor(i & 0xFF, (i >> 8) & 0xFF, 128));

        const auto t0 = std::chrono::steady_clock::now();
        {
            CSkinFile file;
            file.OpenForWriting(skinPath);
            for (int i = 0; i < kBitmaps; ++i)
                file.AddBitmap("mode_control" + std::to_string(i) + "_normal", std::move(bitmaps[i]));
            file.SetString(0, description);
            file.Close();
        }
        const auto t1 = std::chrono::steady_clock::now();
        peak = std::max(peak, static_cast<double>(g_heapPeak.load() - before));
        bitmaps.clear();

        // The same bytes in one piece, through the same durable replace of a file.
        fileSize = std::filesystem::file_size(skinPath);
        const std::vector<std::uint8_t> bytes(fileSize, 0x5A);
        const auto t2 = std::chrono::steady_clock::now();
        WriteFileAtomically(piecePath, bytes);
        const auto t3 = std::chrono::steady_clock::now();

        skinTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
        pieceTimes.push_back(std::chrono::duration<double>(t3 - t2).count());
        state.SetIterationTime(skinTimes.back());
    }
    // Medians: other work on the machine disturbs single writes far more than the code does.
    state.counters["file_MB"] = static_cast<double>(fileSize) / 1e6;
    state.counters["skin_ms"] = 1000 * Median(skinTimes);
    state.counters["one_piece_ms"] = 1000 * Median(pieceTimes);
    state.counters["ratio"] = Median(skinTimes) / Median(pieceTimes);
    state.counters["peak_heap_per_file"] = peak / static_cast<double>(fileSize);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SkinFileVsOnePiece)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

BENCHMARK_MAIN();
