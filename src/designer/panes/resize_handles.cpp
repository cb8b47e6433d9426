/*
 * Lays out, hit-tests and paints the squares that resize a frame, and paints a padlock on a locked
 * one. The list built by Handles serves both HandleAt and Draw, so with the same list the squares
 * seen are the squares that can be grabbed. CursorFor turns the edge bits found into a cursor.
 * Nothing is kept between calls.
 */
#include "panes/resize_handles.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "panes/body_editor_geometry.h"

namespace ResizeHandles {

using namespace BodyGeometry;

std::vector<CHandle> Handles(const CRect& frame, bool fixedWidth, bool fixedHeight, int size)
{
    const int l = frame.left;
    const int t = frame.top;
    const int r = frame.right;
    const int b = frame.bottom;
    const int cx = l + (r - l) / 2;
    const int cy = t + (b - t) / 2;
    // Centres a square on the point: with size 7, half is 3, so x = 100 spans 97 up to but not
    // including 104.
    const auto at = [size](int x, int y, unsigned grab) {
        const int half = size / 2;
        return CHandle{{x - half, y - half, x - half + size, y - half + size}, grab};
    };
    std::vector<CHandle> handles;
    // Corners go in first because HandleAt takes the first match: where squares overlap on a tiny
    // frame, the corner wins.
    if (!fixedWidth && !fixedHeight) {
        handles.push_back(at(l, t, GrabLeft | GrabTop));
        handles.push_back(at(r, t, GrabRight | GrabTop));
        handles.push_back(at(r, b, GrabRight | GrabBottom));
        handles.push_back(at(l, b, GrabLeft | GrabBottom));
    }
    if (!fixedHeight) {
        handles.push_back(at(cx, t, GrabTop));
        handles.push_back(at(cx, b, GrabBottom));
    }
    if (!fixedWidth) {
        handles.push_back(at(l, cy, GrabLeft));
        handles.push_back(at(r, cy, GrabRight));
    }
    return handles;
}

unsigned HandleAt(std::span<const CHandle> handles, int x, int y)
{
    for (const CHandle& h : handles)
        if (h.square.Contains(x, y))
            return h.grab;
    return GrabNone;
}

Qt::CursorShape CursorFor(unsigned grab)
{
    const bool horizontal = grab & (GrabLeft | GrabRight);
    const bool vertical = grab & (GrabTop | GrabBottom);
    if (horizontal && vertical) {
        // Right with bottom falls from top left to bottom right, as left with top does; right with
        // top rises.
        const bool falling = (grab & GrabLeft) ? (grab & GrabTop) : (grab & GrabBottom);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    if (grab & GrabMove)
        return Qt::SizeAllCursor;
    return Qt::ArrowCursor;
}

void Draw(QPainter& painter, std::span<const CHandle> handles)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(30, 30, 30), 0));
    painter.setBrush(Qt::white);
    // An outlined drawRect covers one pixel more than the width it is given, so 6 paints a 7-pixel
    // square.
    for (const CHandle& h : handles)
        painter.drawRect(h.square.left, h.square.top, h.square.Width() - 1, h.square.Height() - 1);
    painter.restore();
}

void DrawLockMark(QPainter& painter, const CRect& frame, int size)
{
    // Size 12 gives a mark 9 wide and 12 high, which needs a frame of at least 13 by 16.
    const int h = std::max(size, 6);
    const int w = h * 3 / 4;
    const int x = frame.right - w - 2;
    const int y = frame.top + 2;
    if (frame.Width() < w + 4 || frame.Height() < h + 4)
        return; // too small to say anything: the frame alone shows
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF body(x, y + h * 0.45, w, h * 0.55);
    const QRectF shackle(x + w * 0.2, y, w * 0.6, h * 0.8);
    QPen pen(QColor(30, 30, 30), std::max(1.0, h / 8.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree anticlockwise from three o'clock, so this is the
    // upper half; the body, painted last, covers the ends of the legs.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
    painter.setPen(QPen(QColor(30, 30, 30), 1));
    painter.setBrush(QColor(255, 196, 0));
    painter.drawRoundedRect(body, 1.5, 1.5);
    painter.restore();
}

} // namespace ResizeHandles
