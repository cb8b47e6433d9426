// The layout tools with every host control placed: one mouse move of a snapping
// drag, the first free spot on a crowded body (the worst case of placing a
// control), and distributing all of them. Each must stay far below a frame.
#include <vector>

#include <benchmark/benchmark.h>

#include "panes/body_editor_geometry.h"
#include "panes/layout_geometry.h"

namespace {

using namespace LayoutGeometry;

constexpr CSize kBody{2000, 1500};
constexpr int kControls = 113;

// Controls on a loose grid, as a full skin has them.
std::vector<CRect> Placed()
{
    std::vector<CRect> rects;
    for (int i = 0; i < kControls; ++i) {
        const int col = i % 12, row = i / 12;
        rects.push_back({col * 166 + 10, row * 150 + 10, col * 166 + 110, row * 150 + 70});
    }
    return rects;
}

void BM_SnapOneDragStep(benchmark::State& state)
{
    const std::vector<CRect> others = Placed();
    int x = 0;
    for (auto _ : state) {
        const CSnapTargets targets = SnapTargets(others, kBody);
        const CRect moved{x % 1900, 700, x % 1900 + 64, 740};
        benchmark::DoNotOptimize(Snap(moved, BodyGeometry::GrabMove, targets, 1.0, 8, kBody));
        ++x;
    }
}
BENCHMARK(BM_SnapOneDragStep);

void BM_FirstFreeSpotOnACrowdedBody(benchmark::State& state)
{
    // Larger than every gap between the controls: the only spot is beside the short last row.
    const std::vector<CRect> placed = Placed();
    for (auto _ : state)
        benchmark::DoNotOptimize(FirstFreeSpot(placed, CSize{170, 160}, kBody));
}
BENCHMARK(BM_FirstFreeSpotOnACrowdedBody);

void BM_DistributeEveryControl(benchmark::State& state)
{
    const std::vector<CRect> placed = Placed();
    for (auto _ : state)
        benchmark::DoNotOptimize(DistributeRects(placed, Distribute::Horizontal, kBody));
}
BENCHMARK(BM_DistributeEveryControl);

} // namespace

BENCHMARK_MAIN();
