#pragma once

#include <cstdint>
#include <span>

#include "base/geometry.h"

// The body editor's geometry, free of widgets so that it can be reasoned about
// and tested on its own: the mapping between body pixels and view pixels, hit
// testing of nested controls, dragging, the arrow keys, Tab order and zoom.
namespace BodyGeometry {

// What a press grabbed: edges (combinable) or the whole control.
enum GrabKind : unsigned {
    GrabNone = 0,
    GrabLeft = 1,
    GrabTop = 2,
    GrabRight = 4,
    GrabBottom = 8,
    GrabMove = 16,
};

inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 32;
// How far outside its frame a control can still be grabbed, and how wide the
// edge zones are, in view pixels whatever the zoom.
inline constexpr int kGrabMargin = 3;
// A Ctrl+drag rectangle smaller than this (either side) counts as a click.
inline constexpr int kMinZoomRect = 12;

// view = body * scale - scroll, on both axes.
struct CViewMapping {
    double scale = 1.0;
    int scrollX = 0;
    int scrollY = 0;

    int ToViewX(int bodyX) const noexcept;
    int ToViewY(int bodyY) const noexcept;
    CRect ToView(const CRect& body) const noexcept;
    // The nearest pixel boundary: edges sit between pixels, so a mouse position
    // goes to the closest one.
    int ToBodyX(int viewX) const noexcept;
    int ToBodyY(int viewY) const noexcept;
};

// What hit testing needs of one placed control.
struct CHitBox {
    CRect rect;
    bool fixedWidth = false;
    bool fixedHeight = false;
};

struct CHit {
    int index = -1; // into the boxes; -1 when nothing was hit
    unsigned grab = GrabNone;
};

// a lies inside b (right and bottom strictly inside).
bool LiesInside(const CRect& a, const CRect& b) noexcept;

// The control under view point (x, y), boxes in list order. A control is hit
// up to kGrabMargin pixels around its drawn frame. Of the hits that lie inside
// another hit, the one inside the most other hits wins (ties: earliest in the
// list); with no such hit, the first hit wins. The grab kind is worked out
// for the winner in view pixels.
CHit HitTest(std::span<const CHitBox> boxes, int x, int y, const CViewMapping& map);

// One mouse move of a drag: (x, y) is the mouse in body pixels, bodyW x bodyH
// the body's size. A move keeps the size and is clamped to the body on each
// axis on its own; an edge follows the mouse while it stays on its side of
// the opposite edge.
CRect DragRect(const CRect& current, unsigned grab, int x, int y, CPoint grabOffset, int bodyW, int bodyH);

// Arrow keys: Left/Up/Right/Down move one pixel within the body; with Shift
// they move the right or bottom edge, never below a size of 1.
enum class Arrow { Left, Up, Right, Down };
CRect ArrowRect(const CRect& current, Arrow arrow, bool shift, int bodyW, int bodyH);

// Tab order: reading order by left + bodyW * top (ties in list order). The
// control after (or, backward, before) `selected`, wrapping; the first in
// reading order when `selected` is -1; -1 without controls.
int NextInReadingOrder(std::span<const CRect> rects, int selected, bool backward, int bodyW);

// Zoom factor rules: the factor made whole and limited to 1..32.
int ClampZoom(double factor) noexcept;

// Scroll position that keeps the body point under the view centre there after
// a change of scale from oldScale to newScale, within the scroll range.
CPoint ScrollForZoom(CPoint scroll, double oldScale, double newScale, CSize client, CSize body);

// The largest valid scroll position on each axis (never below 0).
CPoint MaxScroll(double scale, CSize client, CSize body);

// The result of a Ctrl+drag zoom rectangle: the new (fractional) scale and
// the scroll that centres the rectangle, in the new scale, within range.
struct CZoomRectResult {
    double scale = 1.0;
    CPoint scroll;
};
// `rect` is in view pixels (normalised: left <= right, top <= bottom).
CZoomRectResult ZoomToRect(const CRect& rect, const CViewMapping& map, CSize client, CSize body);

// Label font cell height for a zoom scale.
int LabelFontHeight(double scale) noexcept;

} // namespace BodyGeometry
