// The layout tools' geometry on its own: align, distribute, same size, group
// moves, snapping at several zooms and the first free spot.
#include <vector>

#include <gmock/gmock.h>

#include "panes/body_editor_geometry.h"
#include "panes/layout_geometry.h"

namespace {

using namespace LayoutGeometry;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr CSize kBody{400, 300};

// Three controls of different sizes; the first is the anchor.
const std::vector<CRect> kThree = {{100, 50, 160, 90}, {20, 120, 50, 140}, {250, 200, 330, 260}};

TEST(LayoutGeometry, AlignToTheFirstOrToTheBody)
{
    struct Case {
        Align how;
        std::vector<CRect> in;
        std::vector<CRect> out;
    };
    const Case cases[] = {
        {Align::Left, kThree, {{100, 50, 160, 90}, {100, 120, 130, 140}, {100, 200, 180, 260}}},
        {Align::Right, kThree, {{100, 50, 160, 90}, {130, 120, 160, 140}, {80, 200, 160, 260}}},
        {Align::Top, kThree, {{100, 50, 160, 90}, {20, 50, 50, 70}, {250, 50, 330, 110}}},
        {Align::Bottom, kThree, {{100, 50, 160, 90}, {20, 70, 50, 90}, {250, 30, 330, 90}}},
        {Align::HCentre, kThree, {{100, 50, 160, 90}, {115, 120, 145, 140}, {90, 200, 170, 260}}},
        {Align::VCentre, kThree, {{100, 50, 160, 90}, {20, 60, 50, 80}, {250, 40, 330, 100}}},
        // One control aligns to the body.
        {Align::Right, {{10, 10, 50, 30}}, {{360, 10, 400, 30}}},
        {Align::HCentre, {{10, 10, 50, 30}}, {{180, 10, 220, 30}}},
        {Align::Bottom, {{10, 10, 50, 30}}, {{10, 280, 50, 300}}},
        // Aligning a wide control's centre to a narrow one near the border keeps it inside.
        {Align::HCentre, {{0, 0, 10, 10}, {100, 50, 300, 80}}, {{0, 0, 10, 10}, {0, 50, 200, 80}}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(AlignRects(c.in, c.how, kBody), ElementsAreArray(c.out)) << static_cast<int>(c.how);
}

TEST(LayoutGeometry, DistributeLeavesEqualGapsBetweenTheOutermost)
{
    // Listed out of order: the positions decide.
    const std::vector<CRect> in = {{300, 0, 340, 10}, {0, 50, 20, 60}, {50, 100, 60, 110}, {100, 150, 130, 160}};
    // Room 340, widths 100: three gaps of 80.
    EXPECT_THAT(DistributeRects(in, Distribute::Horizontal, kBody),
                ElementsAre(CRect{300, 0, 340, 10}, CRect{0, 50, 20, 60}, CRect{100, 100, 110, 110},
                            CRect{190, 150, 220, 160}));
    // Gaps that do not divide evenly: the first ones are a pixel larger.
    const std::vector<CRect> uneven = {{0, 0, 10, 10}, {0, 12, 10, 22}, {0, 23, 10, 33}, {0, 40, 10, 50}};
    EXPECT_THAT(DistributeRects(uneven, Distribute::Vertical, kBody),
                ElementsAre(CRect{0, 0, 10, 10}, CRect{0, 14, 10, 24}, CRect{0, 27, 10, 37}, CRect{0, 40, 10, 50}));
    // A fixed (locked) control stays and splits the row: each side gets its own equal gaps.
    const std::vector<CRect> row = {{0, 0, 10, 10}, {12, 0, 22, 10}, {30, 0, 40, 10}, {41, 0, 51, 10}, {80, 0, 90, 10}};
    EXPECT_THAT(DistributeRects(row, Distribute::Horizontal, kBody, {false, false, true, false, false}),
                ElementsAre(CRect{0, 0, 10, 10}, CRect{15, 0, 25, 10}, CRect{30, 0, 40, 10}, CRect{55, 0, 65, 10},
                            CRect{80, 0, 90, 10}));
    // Two controls have nothing between them.
    const std::vector<CRect> two(kThree.begin(), kThree.begin() + 2);
    EXPECT_THAT(DistributeRects(two, Distribute::Horizontal, kBody), ElementsAreArray(two));
}

TEST(LayoutGeometry, SameSizeKeepsFixedSidesAndTheBody)
{
    const std::vector<CLayoutBox> boxes = {
        {{10, 10, 110, 60}},                       // the model: 100 x 50
        {{200, 10, 220, 31}, false, true},         // a combo box: height fixed
        {{350, 280, 360, 290}},                    // pushed back inside the body
    };
    EXPECT_THAT(SameSizeRects(boxes, SameSize::Both, kBody),
                ElementsAre(CRect{10, 10, 110, 60}, CRect{200, 10, 300, 31}, CRect{300, 250, 400, 300}));
    EXPECT_THAT(SameSizeRects(boxes, SameSize::Height, kBody),
                ElementsAre(CRect{10, 10, 110, 60}, CRect{200, 10, 220, 31}, CRect{350, 250, 360, 300}));
}

TEST(LayoutGeometry, GroupMovesStopWhereTheirBoundsMeetTheBorder)
{
    EXPECT_EQ(ClampGroupMove(kThree, 100, -60, kBody), (CPoint{70, -50}));
    EXPECT_EQ(ClampGroupMove(kThree, -5, 5, kBody), (CPoint{-5, 5}));
    const std::vector<CRect> wide = {{0, 0, 500, 10}};
    EXPECT_EQ(ClampGroupMove(wide, 5, 5, kBody), (CPoint{0, 5}));
}

TEST(LayoutGeometry, SnappingHoldsWithinFiveViewPixelsAtAnyZoom)
{
    using namespace BodyGeometry;
    const std::vector<CRect> others = {{100, 100, 150, 140}};
    const CSnapTargets targets = SnapTargets(others, kBody);
    struct Case {
        CRect in;
        unsigned grab;
        double scale;
        int grid;
        CRect out;
        std::optional<int> guideX;
        std::optional<int> guideY;
    };
    const Case cases[] = {
        // Left edge 5 away from the other's left at zoom 1: snaps; 6 away: does not.
        {{105, 10, 115, 20}, GrabMove, 1, 0, {100, 10, 110, 20}, 100, std::nullopt},
        {{106, 10, 116, 20}, GrabMove, 1, 0, {106, 10, 116, 20}, std::nullopt, std::nullopt},
        // At zoom 4 the same 5 view pixels are one body pixel.
        {{101, 10, 111, 20}, GrabMove, 4, 0, {100, 10, 110, 20}, 100, std::nullopt},
        {{102, 10, 112, 20}, GrabMove, 4, 0, {102, 10, 112, 20}, std::nullopt, std::nullopt},
        // Right edge onto the body's centre line; bottom onto the other's top.
        {{178, 60, 198, 97}, GrabMove, 1, 0, {180, 63, 200, 100}, 200, 100},
        // Centres snap to centres (the other's centre is 125, 120).
        {{113, 160, 137, 170}, GrabMove, 1, 0, {113, 160, 137, 170}, 125, std::nullopt},
        {{111, 160, 135, 170}, GrabMove, 1, 0, {113, 160, 137, 170}, 125, std::nullopt},
        // The body's right edge.
        {{377, 10, 397, 20}, GrabMove, 1, 0, {380, 10, 400, 20}, 400, std::nullopt},
        // A resized right edge snaps; the left edge stays.
        {{10, 10, 97, 20}, GrabRight, 1, 0, {10, 10, 100, 20}, 100, std::nullopt},
        // A resized top edge never reaches the bottom edge.
        {{10, 96, 20, 98}, GrabTop, 1, 0, {10, 96, 20, 98}, std::nullopt, std::nullopt},
        // The grid holds where no guide is near; a guide beats it.
        {{13, 13, 23, 23}, GrabMove, 1, 8, {16, 16, 26, 26}, std::nullopt, std::nullopt},
        {{11, 11, 21, 21}, GrabMove, 1, 8, {8, 8, 18, 18}, std::nullopt, std::nullopt},
        {{98, 13, 108, 23}, GrabMove, 1, 8, {100, 16, 110, 26}, 100, std::nullopt},
        {{10, 10, 29, 20}, GrabRight, 1, 8, {10, 10, 32, 20}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const CSnapResult r = Snap(c.in, c.grab, targets, c.scale, c.grid, kBody);
        EXPECT_EQ(r.rect, c.out) << c.in.left << "," << c.in.top << " at " << c.scale;
        EXPECT_EQ(r.guideX, c.guideX) << c.in.left << "," << c.in.top << " at " << c.scale;
        EXPECT_EQ(r.guideY, c.guideY) << c.in.left << "," << c.in.top << " at " << c.scale;
    }
}

TEST(LayoutGeometry, FirstFreeSpotInReadingOrder)
{
    const CSize size{64, 40};
    EXPECT_EQ(FirstFreeSpot({}, size, kBody), (CPoint{0, 0}));
    // Beside the first control, then beside two, then under the row.
    std::vector<CRect> placed = {{0, 0, 64, 40}};
    EXPECT_EQ(FirstFreeSpot(placed, size, kBody), (CPoint{64, 0}));
    placed = {{0, 0, 200, 30}, {200, 0, 400, 50}};
    EXPECT_EQ(FirstFreeSpot(placed, size, kBody), (CPoint{0, 30}));
    // A gap too narrow is skipped.
    placed = {{0, 0, 100, 40}, {150, 0, 400, 40}};
    EXPECT_EQ(FirstFreeSpot(placed, size, kBody), (CPoint{0, 40}));
    // No room at all, and a control larger than the body.
    placed = {{0, 0, 400, 300}};
    EXPECT_EQ(FirstFreeSpot(placed, size, kBody), std::nullopt);
    EXPECT_EQ(FirstFreeSpot({}, CSize{500, 10}, kBody), std::nullopt);
    // Without room: right and down of the last one, inside the body.
    EXPECT_EQ(CascadeFrom({10, 10, 74, 50}, size, kBody), (CPoint{20, 20}));
    EXPECT_EQ(CascadeFrom({336, 260, 400, 300}, size, kBody), (CPoint{336, 260}));
}

} // namespace
