#pragma once

#include <span>
#include <vector>

#include <Qt>

#include "base/geometry.h"

class QPainter;

// The eight squares on the selected control's frame that resize it: corners and
// edge middles, of a size in view pixels whatever the zoom. A control whose
// width (height) is fixed has no handles that would change it.
namespace ResizeHandles {

// The side of a handle in view pixels (device-independent: crisp at 200 % too).
inline constexpr int kHandleSize = 7;

struct CHandle {
    CRect square; // view pixels, right and bottom exclusive
    unsigned grab; // BodyGeometry::GrabKind bits
};

// The handles of a frame drawn through `frame`'s corners (view pixels).
std::vector<CHandle> Handles(const CRect& frame, bool fixedWidth, bool fixedHeight, int size = kHandleSize);

// The grab of the handle under (x, y), or BodyGeometry::GrabNone.
unsigned HandleAt(std::span<const CHandle> handles, int x, int y);

// The cursor a grab implies: double arrows for edges and corners, the four-headed
// arrow for a move, the arrow otherwise.
Qt::CursorShape CursorFor(unsigned grab);

// Draws the handles: white squares with a dark outline, visible on any body.
void Draw(QPainter& painter, std::span<const CHandle> handles);

// A small padlock at the top-right corner inside `frame` (view pixels), the mark
// of a locked control; `size` is its height in view pixels.
void DrawLockMark(QPainter& painter, const CRect& frame, int size);

} // namespace ResizeHandles
