#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/geometry.h"

// The layout tools' geometry, free of widgets: aligning, distributing and
// sizing several controls alike, moving a group, snapping a dragged edge to
// guides and the grid, and finding room for a newly placed control. All
// rectangles are in body pixels.
namespace LayoutGeometry {

// How far (in view pixels, whatever the zoom) an edge is pulled to a guide.
inline constexpr int kSnapPixels = 5;
// A control that finds no free spot goes this far right and down of the last one.
inline constexpr int kCascadeOffset = 10;
inline constexpr int kMinGrid = 2;
inline constexpr int kMaxGrid = 256;

enum class Align {
    Left,
    Right,
    Top,
    Bottom,
    HCentre, // the same horizontal centre (a vertical line through the centres)
    VCentre, // the same vertical centre
};

enum class Distribute { Horizontal, Vertical };

enum class SameSize { Width, Height, Both };

// What may change of each rectangle: a fixed width or height stays.
struct CLayoutBox {
    CRect rect;
    bool fixedWidth = false;
    bool fixedHeight = false;
};

bool Intersects(const CRect& a, const CRect& b) noexcept;
// The smallest rectangle holding all of `rects` (empty span: all zero).
CRect BoundingRect(std::span<const CRect> rects) noexcept;
// Moves `rect` inside the body on each axis on its own, as a drag does; an axis
// on which it is larger than the body is left alone.
CRect ClampMove(const CRect& rect, CSize body) noexcept;

// Aligns to the first rectangle, or to the body when there is only one.
std::vector<CRect> AlignRects(std::span<const CRect> rects, Align how, CSize body);
// Equal gaps between neighbours in position order; the first stays, and the
// last ends where the furthest one ended. Rectangles marked in `fixed`
// (locked controls) stay too and split the row: each run between two of them
// gets equal gaps of its own. Fewer than three rectangles stay as they are.
std::vector<CRect> DistributeRects(std::span<const CRect> rects, Distribute how, CSize body,
                                   const std::vector<bool>& fixed = {});
// Gives every box the first one's width and/or height where its size can
// change; left and top stay unless the body's edge pushes them back.
std::vector<CRect> SameSizeRects(std::span<const CLayoutBox> boxes, SameSize how, CSize body);

// The offset that moves a group of rectangles by (dx, dy) without letting
// their bounding rectangle leave the body, axis by axis.
CPoint ClampGroupMove(std::span<const CRect> rects, int dx, int dy, CSize body) noexcept;

// The lines a dragged edge or centre snaps to: the body's edges and centre
// lines and every other control's edges and centres.
struct CSnapTargets {
    std::vector<int> xs;
    std::vector<int> ys;
};
CSnapTargets SnapTargets(std::span<const CRect> others, CSize body);

struct CSnapResult {
    CRect rect;
    std::optional<int> guideX; // the vertical guide line that holds, in body pixels
    std::optional<int> guideY;
};
// Snaps a dragged rectangle. `grab` holds BodyGeometry's grab bits: a move
// snaps the nearest of left, centre and right (top, centre, bottom); a resize
// snaps the edges it holds. A guide within kSnapPixels view pixels wins;
// otherwise, with a grid (size > 0), the edge goes to the nearest grid line.
// A move stays inside the body; an edge never crosses the opposite one.
CSnapResult Snap(const CRect& rect, unsigned grab, const CSnapTargets& targets, double scale, int grid, CSize body);

// Where a control of `size` fits covering none of `placed`: the first spot in
// reading order (top, then left) inside the body, or nothing.
std::optional<CPoint> FirstFreeSpot(std::span<const CRect> placed, CSize size, CSize body);
// Right and down of `last` by kCascadeOffset, kept inside the body.
CPoint CascadeFrom(const CRect& last, CSize size, CSize body) noexcept;

// The indices of the rectangles a selection band touches, in list order.
std::vector<int> TouchedBy(std::span<const CRect> rects, const CRect& band);

} // namespace LayoutGeometry
