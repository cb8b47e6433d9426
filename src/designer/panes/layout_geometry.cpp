/*
 * Computes where rectangles go when controls are aligned, spread, resized, snapped or newly
 * placed, by arithmetic alone and with no state kept between calls. The functions that take a list
 * and return rectangles keep its order, so a caller can match results to controls by index. Most
 * results pass through ClampMove() last, which means the body's edge wins over an exact alignment
 * or gap. Snap() expects its lines from SnapTargets() and picks among them with NearestTarget(),
 * falling back to the grid.
 */
#include "panes/layout_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "panes/body_editor_geometry.h"

namespace LayoutGeometry {

namespace {

// Half the width is rounded down: left 10 and width 5 give 12. AlignRects() halves the same way,
// so a rectangle it centres has exactly the anchor's centre.
int CentreX(const CRect& r) noexcept { return r.left + r.Width() / 2; }
int CentreY(const CRect& r) noexcept { return r.top + r.Height() / 2; }

CRect Moved(const CRect& r, int dx, int dy) noexcept
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The move along one axis that brings one of `edges` onto a target within
// `limit`; the nearest wins, the earlier edge and target on ties.
struct CAxisSnap {
    int delta = 0;
    // Empty when no target was near enough. A delta of 0 with a guide set means the edge already
    // lies on the line.
    std::optional<int> guide;
};

// Edges 10, 20, 30 with targets 0 and 33 and a limit of 5 give delta 3 and guide 33. The delta
// applies to the whole rectangle, whichever edge found it.
CAxisSnap NearestTarget(std::span<const int> edges, const std::vector<int>& targets, double limit)
{
    CAxisSnap best;
    long long bestDistance = LLONG_MAX;
    for (int e : edges)
        for (int t : targets) {
            // Widened before subtracting, so coordinates far apart cannot overflow.
            const long long d = static_cast<long long>(t) - e;
            if (std::llabs(d) <= limit && std::llabs(d) < bestDistance) {
                bestDistance = std::llabs(d);
                best = {static_cast<int>(d), t};
            }
        }
    return best;
}

int NearestGridLine(int v, int grid) noexcept
{
    // Halves go up on both sides of zero: with a grid of 10, 14 gives 10, 15 gives 20 and -15
    // gives -10. `grid` must not be 0; Snap() calls this only for a positive one.
    const double q = std::floor(v / static_cast<double>(grid) + 0.5);
    return static_cast<int>(q) * grid;
}

} // namespace

bool Intersects(const CRect& a, const CRect& b) noexcept
{
    // Strict comparisons: rectangles that only share an edge do not intersect. FirstFreeSpot()
    // depends on this to place a control directly against another.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect BoundingRect(std::span<const CRect> rects) noexcept
{
    if (rects.empty())
        return {};
    // Starts from a real rectangle; starting from zeros would stretch the box to the body's
    // origin.
    CRect box = rects.front();
    for (const CRect& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

CRect ClampMove(const CRect& rect, CSize body) noexcept
{
    int dx = 0, dy = 0;
    // The test also keeps std::clamp valid, which needs a lower bound no greater than the upper.
    // Left 95 and width 20 in a body of 100 give dx = 80 - 95 = -15.
    if (rect.Width() <= body.cx)
        dx = std::clamp(rect.left, 0, body.cx - rect.Width()) - rect.left;
    if (rect.Height() <= body.cy)
        dy = std::clamp(rect.top, 0, body.cy - rect.Height()) - rect.top;
    return Moved(rect, dx, dy);
}

std::vector<CRect> AlignRects(std::span<const CRect> rects, Align how, CSize body)
{
    std::vector<CRect> out(rects.begin(), rects.end());
    if (out.empty())
        return out;
    // A copy, because the loop overwrites the elements of `out`, the first one included.
    const CRect anchor = out.size() == 1 ? CRect{0, 0, body.cx, body.cy} : out.front();
    for (CRect& r : out) {
        int dx = 0, dy = 0;
        switch (how) {
        case Align::Left:
            dx = anchor.left - r.left;
            break;
        case Align::Right:
            dx = anchor.right - r.right;
            break;
        case Align::Top:
            dy = anchor.top - r.top;
            break;
        case Align::Bottom:
            dy = anchor.bottom - r.bottom;
            break;
        case Align::HCentre:
            // An anchor from 0 to 100 has its centre at 50; a rectangle 21 wide gets left 50 - 10
            // = 40.
            dx = CentreX(anchor) - r.Width() / 2 - r.left;
            break;
        case Align::VCentre:
            dy = CentreY(anchor) - r.Height() / 2 - r.top;
            break;
        }
        // The clamp can undo part of the alignment: a control 20 wide, aligned to left 90 in a
        // body of 100, ends at left 80.
        r = ClampMove(Moved(r, dx, dy), body);
    }
    return out;
}

std::vector<CRect> DistributeRects(std::span<const CRect> rects, Distribute how, CSize body,
                                   const std::vector<bool>& fixed)
{
    std::vector<CRect> out(rects.begin(), rects.end());
    const int n = static_cast<int>(out.size());
    if (n < 3)
        return out;
    const bool horizontal = how == Distribute::Horizontal;
    auto start = [&](const CRect& r) { return horizontal ? r.left : r.top; };
    auto end = [&](const CRect& r) { return horizontal ? r.right : r.bottom; };
    auto length = [&](const CRect& r) { return horizontal ? r.Width() : r.Height(); };
    // `fixed` may be shorter than the list or empty; rectangles past its end count as free.
    auto isFixed = [&](int i) { return static_cast<std::size_t>(i) < fixed.size() && fixed[i]; };

    // Indices are sorted instead of the rectangles, so `out` stays in the caller's order.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // By position; the same start by the far end, then list order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (start(out[a]) != start(out[b]))
            return start(out[a]) < start(out[b]);
        return end(out[a]) < end(out[b]);
    });

    // The first control and every fixed one stay; the run after each is spread
    // up to the next fixed one (the last run up to the furthest end).
    int from = 0;
    // Each pass handles one run, order[from] to order[to], where `to` is the next fixed rectangle
    // or the last of all.
    while (from < n - 1) {
        int to = from + 1;
        while (to < n - 1 && !isFixed(order[to]))
            ++to;
        const bool closed = isFixed(order[to]);
        const long long first = start(out[order[from]]);
        long long last = closed ? end(out[order[to]]) : first;
        long long total = 0;
        for (int k = from; k <= to; ++k) {
            // The last rectangle by start need not reach furthest, since a long one before it may
            // end beyond it. An open run is therefore measured to the furthest end.
            if (!closed)
                last = std::max<long long>(last, end(out[order[k]]));
            total += length(out[order[k]]);
        }
        // The spare room shared out as whole pixels, the first gaps one larger.
        const long long gaps = to - from;
        // Three rectangles 10 wide between 0 and 41 leave 41 - 30 = 11 for two gaps: gap 5 and
        // extra 1, so gaps of 6 and 5 and starts at 0, 16 and 31. Rectangles too long for the run
        // make this negative and overlap evenly.
        const long long spare = last - first - total;
        long long gap = spare / gaps;
        long long extra = spare % gaps;
        // Division rounds towards zero, so a negative remainder is turned positive. For -7 over 3
        // gaps, -2 and -1 become -3 and 2, giving overlaps of 2, 2 and 3.
        if (extra < 0) {
            gap -= 1;
            extra += gaps;
        }
        long long pos = first;
        for (int k = from; k <= to; ++k) {
            CRect& r = out[order[k]];
            // The first of a run stays, and so does the fixed one closing it. Their lengths still
            // count in `pos`, which must advance for each rectangle.
            if (k > from && !(closed && k == to)) {
                const int delta = static_cast<int>(pos - start(r));
                r = horizontal ? Moved(r, delta, 0) : Moved(r, 0, delta);
            }
            pos += length(r) + gap + (k - from < extra ? 1 : 0);
        }
        // The closing rectangle opens the next run. After an open run this is the last index and
        // the loop ends.
        from = to;
    }
    // Fixed rectangles are left out, so a locked control keeps its place even when it reaches
    // outside the body.
    for (int i = 0; i < n; ++i)
        if (!isFixed(i))
            out[i] = ClampMove(out[i], body);
    return out;
}

std::vector<CRect> SameSizeRects(std::span<const CLayoutBox> boxes, SameSize how, CSize body)
{
    std::vector<CRect> out;
    out.reserve(boxes.size());
    if (boxes.empty())
        return out;
    const CRect model = boxes.front().rect;
    for (const CLayoutBox& box : boxes) {
        CRect r = box.rect;
        // Both passes this test and the one for the height. The box grows from its left edge and
        // is then pushed back if needed: left 90 made 20 wide in a body of 100 ends at 80.
        if (how != SameSize::Height && !box.fixedWidth)
            r.right = r.left + model.Width();
        if (how != SameSize::Width && !box.fixedHeight)
            r.bottom = r.top + model.Height();
        out.push_back(ClampMove(r, body));
    }
    return out;
}

CPoint ClampGroupMove(std::span<const CRect> rects, int dx, int dy, CSize body) noexcept
{
    const CRect box = BoundingRect(rects);
    // Clamping the bounding box gives one offset for the whole group, so spacing inside it is
    // kept. A group from 10 to 60 moved by 70 in a body of 100 would end at 130; the offset
    // returned is 40.
    const CRect moved = Moved(box, dx, dy);
    const CRect clamped = ClampMove(moved, body);
    // An axis on which the group is larger than the body does not move.
    return {box.Width() <= body.cx ? clamped.left - box.left : 0, box.Height() <= body.cy ? clamped.top - box.top : 0};
}

CSnapTargets SnapTargets(std::span<const CRect> others, CSize body)
{
    CSnapTargets t;
    // `others` must not contain the dragged rectangle, or it would be pulled back to its own old
    // edges. The body's lines come first and so win a tie for the same edge.
    t.xs = {0, body.cx / 2, body.cx};
    t.ys = {0, body.cy / 2, body.cy};
    for (const CRect& r : others) {
        t.xs.insert(t.xs.end(), {r.left, CentreX(r), r.right});
        t.ys.insert(t.ys.end(), {r.top, CentreY(r), r.bottom});
    }
    return t;
}

CSnapResult Snap(const CRect& rect, unsigned grab, const CSnapTargets& targets, double scale, int grid, CSize body)
{
    using namespace BodyGeometry;
    CSnapResult result{rect, {}, {}};
    // The pull is constant on screen: 5 body pixels at scale 1, 1.25 at scale 4. Scales below 1
    // count as 1, which also rules out a division by zero.
    const double limit = kSnapPixels / std::max(scale, 1.0);
    CRect& r = result.rect;

    if (grab & GrabMove) {
        const int xs[] = {r.left, CentreX(r), r.right};
        const int ys[] = {r.top, CentreY(r), r.bottom};
        CAxisSnap x = NearestTarget(xs, targets.xs, limit);
        CAxisSnap y = NearestTarget(ys, targets.ys, limit);
        // Each axis decides for itself, so x may hold a guide while y follows the grid. On a move
        // the grid takes only the left and top edges.
        if (!x.guide && grid > 0)
            x.delta = NearestGridLine(r.left, grid) - r.left;
        if (!y.guide && grid > 0)
            y.delta = NearestGridLine(r.top, grid) - r.top;
        const CRect moved = Moved(r, x.delta, y.delta);
        r = ClampMove(moved, body);
        // A guide only holds while the snap it made survived the clamp.
        if (r.left == moved.left)
            result.guideX = x.guide;
        if (r.top == moved.top)
            result.guideY = y.guide;
        return result;
    }

    // One edge of an axis: snapped, kept on its side of the opposite edge and inside the body.
    auto snapEdge = [&](int& edge, const std::vector<int>& lines, int lowest, int highest, std::optional<int>& guide) {
        const int edges[] = {edge};
        const CAxisSnap s = NearestTarget(edges, lines, limit);
        int next = edge + s.delta;
        if (!s.guide && grid > 0)
            next = NearestGridLine(edge, grid);
        // A line out of range is refused, not clamped to: the edge stays where the drag put it and
        // no guide is reported. With the right edge at 20, a left edge may go to 19 at most, so
        // one pixel of width remains.
        if (next < lowest || next > highest)
            return;
        edge = next;
        guide = s.guide;
    };
    if (grab & GrabLeft)
        snapEdge(r.left, targets.xs, 0, r.right - 1, result.guideX);
    else if (grab & GrabRight)
        snapEdge(r.right, targets.xs, r.left + 1, body.cx, result.guideX);
    if (grab & GrabTop)
        snapEdge(r.top, targets.ys, 0, r.bottom - 1, result.guideY);
    else if (grab & GrabBottom)
        snapEdge(r.bottom, targets.ys, r.top + 1, body.cy, result.guideY);
    return result;
}

std::optional<CPoint> FirstFreeSpot(std::span<const CRect> placed, CSize size, CSize body)
{
    if (size.cx > body.cx || size.cy > body.cy)
        return std::nullopt;
    // The first free spot lies at 0 or against another control's right (bottom)
    // edge: anything further up or left would also be free.
    std::vector<int> xs{0}, ys{0};
    for (const CRect& r : placed) {
        if (r.IsEmpty())
            continue;
        // Starts from which `size` would run past the body are dropped here, so each candidate
        // below fits inside without another test.
        if (r.right >= 0 && r.right <= body.cx - size.cx)
            xs.push_back(r.right);
        if (r.bottom >= 0 && r.bottom <= body.cy - size.cy)
            ys.push_back(r.bottom);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Rows outside, columns inside, both ascending, make the first hit the topmost and then the
    // leftmost. With one control covering 30 x 20 at the origin, a size of 30 x 10 in a body of 50
    // x 50 goes to (0, 20): x = 30 was dropped because 30 > 50 - 30.
    for (int y : ys)
        for (int x : xs) {
            const CRect candidate{x, y, x + size.cx, y + size.cy};
            const bool free = std::none_of(placed.begin(), placed.end(),
                                           [&](const CRect& r) { return Intersects(candidate, r); });
            if (free)
                return CPoint{x, y};
        }
    return std::nullopt;
}

CPoint CascadeFrom(const CRect& last, CSize size, CSize body) noexcept
{
    // The clamp works on the new control's size, not on that of `last`: from (90, 90), a 20 x 20
    // control in a 100 x 100 body goes to (80, 80).
    const CRect r = ClampMove({last.left + kCascadeOffset, last.top + kCascadeOffset,
                               last.left + kCascadeOffset + size.cx, last.top + kCascadeOffset + size.cy},
                              body);
    return {r.left, r.top};
}

std::vector<int> TouchedBy(std::span<const CRect> rects, const CRect& band)
{
    std::vector<int> hits;
    // The band must have left < right and top < bottom, so one dragged up or to the left has to be
    // put in order first.
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (Intersects(rects[i], band))
            hits.push_back(i);
    return hits;
}

} // namespace LayoutGeometry
