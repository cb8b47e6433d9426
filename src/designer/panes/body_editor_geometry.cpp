/*
 * Does the body editor's arithmetic: converting between body and view pixels, hit testing, moving
 * and sizing rectangles, tab order, zoom and scrolling. Nothing is stored between calls; the
 * mapping and sizes come in as arguments. HitTest takes a view point and yields grab bits, which
 * DragRect applies to a point in body coordinates, so the mouse position has to be converted in
 * between. Scroll offsets count zoomed pixels.
 */
#include "panes/body_editor_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace BodyGeometry {

namespace {

// Scales first and subtracts the scroll after: body 10 at scale 1.5 with scroll 4 gives 15 - 4 =
// 11.
int ScaleToView(int body, double scale, int scroll) noexcept
{
    return static_cast<int>(std::lround(body * scale)) - scroll;
}

// The reverse order: (11 + 4) / 1.5 = 10. The scale must not be zero.
int ViewToBody(int view, double scale, int scroll) noexcept
{
    return static_cast<int>(std::lround((view + static_cast<double>(scroll)) / scale));
}

} // namespace

int CViewMapping::ToViewX(int bodyX) const noexcept { return ScaleToView(bodyX, scale, scrollX); }
int CViewMapping::ToViewY(int bodyY) const noexcept { return ScaleToView(bodyY, scale, scrollY); }

CRect CViewMapping::ToView(const CRect& body) const noexcept
{
    return {ToViewX(body.left), ToViewY(body.top), ToViewX(body.right), ToViewY(body.bottom)};
}

int CViewMapping::ToBodyX(int viewX) const noexcept { return ViewToBody(viewX, scale, scrollX); }
int CViewMapping::ToBodyY(int viewY) const noexcept { return ViewToBody(viewY, scale, scrollY); }

// Left and top edges may coincide, right and bottom may not. Equal rectangles therefore do not lie
// inside each other, and neither gains depth over the other in HitTest.
bool LiesInside(const CRect& a, const CRect& b) noexcept
{
    return b.left <= a.left && b.top <= a.top && a.right < b.right && a.bottom < b.bottom;
}

CHit HitTest(std::span<const CHitBox> boxes, int x, int y, const CViewMapping& map)
{
    std::vector<int> hits;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const CRect v = map.ToView(boxes[i].rect);
        // 3 pixels around the frame, which is drawn on column `right` and row `bottom`.
        if (x >= v.left - kGrabMargin && x < v.right + kGrabMargin + 1 && y >= v.top - kGrabMargin &&
            y < v.bottom + kGrabMargin + 1)
            hits.push_back(i);
    }
    if (hits.empty())
        return {};

    // The deepest nested hit wins; a control lying inside a panel beats the panel.
    int winner = hits.front();
    // Depth is the number of other hit boxes around this one: a panel, a group in it and a button
    // in the group get 0, 1 and 2, and the button wins. Among equal depths the first box stays the
    // winner.
    int bestDepth = 0;
    for (int a : hits) {
        int depth = 0;
        for (int b : hits)
            if (a != b && LiesInside(boxes[a].rect, boxes[b].rect))
                ++depth;
        if (depth > bestDepth) {
            bestDepth = depth;
            winner = a;
        }
    }

    CHit hit{winner, GrabNone};
    const CHitBox& box = boxes[winner];
    const CRect v = map.ToView(box.rect);
    // The axes are tested separately, so a corner sets two bits. On a box so narrow that both
    // sides are in reach, the left one is taken, and likewise the top.
    if (!box.fixedWidth) {
        if (std::abs(x - v.left) <= kGrabMargin)
            hit.grab |= GrabLeft;
        else if (std::abs(x - v.right) <= kGrabMargin)
            hit.grab |= GrabRight;
    }
    if (!box.fixedHeight) {
        if (std::abs(y - v.top) <= kGrabMargin)
            hit.grab |= GrabTop;
        else if (std::abs(y - v.bottom) <= kGrabMargin)
            hit.grab |= GrabBottom;
    }
    if (hit.grab == GrabNone)
        hit.grab = GrabMove;
    return hit;
}

CRect DragRect(const CRect& current, unsigned grab, int x, int y, CPoint grabOffset, int bodyW, int bodyH)
{
    CRect r = current;
    if (grab & GrabMove) {
        // The size is kept and only the position is clamped: body width 100, control width 30, x
        // 95 and offset 5 give 90, held to 70, so right becomes 100.
        const int w = current.Width();
        const int h = current.Height();
        // A control wider than the body cannot be kept inside it; leave that axis alone.
        if (bodyW - w >= 0) {
            r.left = std::clamp(x - grabOffset.x, 0, bodyW - w);
            r.right = r.left + w;
        }
        if (bodyH - h >= 0) {
            r.top = std::clamp(y - grabOffset.y, 0, bodyH - h);
            r.bottom = r.top + h;
        }
        return r;
    }
    // An edge moves only while it stays on its own side of the opposite edge; a point beyond that
    // leaves it where it was, so a drag cannot turn the rectangle inside out.
    if ((grab & GrabLeft) && x < r.right)
        r.left = x;
    if ((grab & GrabRight) && x > r.left)
        r.right = x;
    if ((grab & GrabTop) && y < r.bottom)
        r.top = y;
    if ((grab & GrabBottom) && y > r.top)
        r.bottom = y;
    return r;
}

CRect ArrowRect(const CRect& current, Arrow arrow, bool shift, int bodyW, int bodyH)
{
    CRect r = current;
    switch (arrow) {
    case Arrow::Left:
        // Shift moves the right edge alone, down to a width of 1; without it both edges move, so
        // the width stays.
        if (shift) {
            if (r.Width() > 1)
                --r.right;
        } else if (r.left > 0) {
            --r.left;
            --r.right;
        }
        break;
    case Arrow::Up:
        if (shift) {
            if (r.Height() > 1)
                --r.bottom;
        } else if (r.top > 0) {
            --r.top;
            --r.bottom;
        }
        break;
    case Arrow::Right:
        // One test serves both cases, since the right edge advances with or without Shift.
        if (r.right < bodyW) {
            if (!shift)
                ++r.left;
            ++r.right;
        }
        break;
    case Arrow::Down:
        if (r.bottom < bodyH) {
            if (!shift)
                ++r.top;
            ++r.bottom;
        }
        break;
    }
    return r;
}

int NextInReadingOrder(std::span<const CRect> rects, int selected, bool backward, int bodyW)
{
    const int n = static_cast<int>(rects.size());
    if (n == 0)
        return -1;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorts by row, then column: with body width 200, (150,10) gets 2150 and (5,11) gets 2205. The
    // product is taken in 64 bits so that it cannot overflow int; equal keys keep their list
    // order.
    auto key = [&](int i) { return static_cast<long long>(rects[i].left) + static_cast<long long>(bodyW) * rects[i].top; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    const auto at = std::find(order.begin(), order.end(), selected);
    // A `selected` that is no index of the list, such as -1, starts at the first in either
    // direction.
    if (at == order.end())
        return order.front();
    const int pos = static_cast<int>(at - order.begin());
    // Going n - 1 steps on equals one step back without a negative remainder: of 4, position 0
    // goes back to 3.
    return order[(pos + (backward ? n - 1 : 1)) % n];
}

int ClampZoom(double factor) noexcept
{
    if (!(factor >= kMinZoom)) // also NaN
        return kMinZoom;
    if (factor >= kMaxZoom)
        return kMaxZoom;
    // Cuts the fraction; the range was checked first because converting a double too large for int
    // is undefined.
    return static_cast<int>(factor);
}

CPoint MaxScroll(double scale, CSize client, CSize body)
{
    const int w = static_cast<int>(std::lround(body.cx * scale));
    const int h = static_cast<int>(std::lround(body.cy * scale));
    // A body of 100 at scale 3 in a client of 200 can scroll by 100; one that fits gives 0, never
    // less, which the clamps in CentreOn need.
    return {std::max(0, w - client.cx), std::max(0, h - client.cy)};
}

namespace {

CPoint CentreOn(double bodyX, double bodyY, double scale, CSize client, CSize body)
{
    const CPoint limit = MaxScroll(scale, client, body);
    const int x = static_cast<int>(std::lround(bodyX * scale - client.cx / 2.0));
    const int y = static_cast<int>(std::lround(bodyY * scale - client.cy / 2.0));
    return {std::clamp(x, 0, limit.x), std::clamp(y, 0, limit.y)};
}

} // namespace

CPoint ScrollForZoom(CPoint scroll, double oldScale, double newScale, CSize client, CSize body)
{
    // Finds the body point at the client's middle, to be centred again: scroll 100, client 200,
    // scale 2 gives 100, and scale 4 then scrolls to 300 before the limits.
    const double cx = (scroll.x + client.cx / 2.0) / oldScale;
    const double cy = (scroll.y + client.cy / 2.0) / oldScale;
    return CentreOn(cx, cy, newScale, client, body);
}

CZoomRectResult ZoomToRect(const CRect& rect, const CViewMapping& map, CSize client, CSize body)
{
    const int w = rect.Width();
    const int h = rect.Height();
    double scale;
    // So small a rectangle would give an extreme factor, or divide by zero, so the zoom goes up by
    // a fixed step.
    if (w < kMinZoomRect || h < kMinZoomRect)
        scale = map.scale + 0.5;
    else
        scale = map.scale * std::min((client.cx + 1.0) / w, (client.cy + 1.0) / h);
    scale = std::max(scale, 1.0);
    // The rectangle is in view pixels; adding the scroll and dividing by the old scale turns its
    // centre into a body point.
    const double bodyX = (rect.left + rect.right) / 2.0 + map.scrollX;
    const double bodyY = (rect.top + rect.bottom) / 2.0 + map.scrollY;
    return {scale, CentreOn(bodyX / map.scale, bodyY / map.scale, scale, client, body)};
}

int LabelFontHeight(double scale) noexcept
{
    if (scale < 2)
        return 10;
    if (scale < 4)
        return 20;
    return 40;
}

} // namespace BodyGeometry
