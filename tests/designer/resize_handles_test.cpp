// Where the resize handles sit and what they grab, and the lock mark.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "panes/body_editor_geometry.h"
#include "panes/resize_handles.h"

using namespace BodyGeometry;
using namespace ResizeHandles;

// Checks the handle geometry without a widget: a control's rectangle is mapped to view pixels,
// Handles lays squares on that frame, HandleAt turns a point into a set of edge bits, and
// CursorFor turns such bits into a cursor shape. The lock mark is painted onto an image in memory
// and judged by the pixels it changed.
TEST(ResizeHandles, EightSquaresOfFixedSizeOnTheFrameAndTheirCursors)
{
    // A 30 x 20 control at 10, 10 at zoom 1 and at zoom 4: the squares keep their size.
    for (const double scale : {1.0, 4.0}) {
        const CViewMapping map{scale, 0, 0};
        const CRect frame = map.ToView({10, 10, 40, 30});
        const auto handles = Handles(frame, false, false);
        ASSERT_EQ(handles.size(), 8u);
        for (const CHandle& h : handles) {
            EXPECT_EQ(h.square.Width(), kHandleSize);
            EXPECT_EQ(h.square.Height(), kHandleSize);
        }
        // A corner is the OR of its two edges, so one value tells which sides move.
        EXPECT_EQ(HandleAt(handles, frame.left, frame.top), GrabLeft | GrabTop);
        // A hit need not be exact: two pixels off the corner still falls in the square.
        EXPECT_EQ(HandleAt(handles, frame.right + 2, frame.bottom - 2), GrabRight | GrabBottom);
        EXPECT_EQ(HandleAt(handles, (frame.left + frame.right) / 2, frame.bottom), GrabBottom);
        EXPECT_EQ(HandleAt(handles, frame.left, (frame.top + frame.bottom) / 2), GrabLeft);
        // This point is inside the frame but clear of the squares, even at zoom 1, where the frame
        // is just 30 x 20.
        EXPECT_EQ(HandleAt(handles, frame.left + 12, frame.top + 6), GrabNone);
    }
    // A combo box's height is fixed: only the left and right middles remain.
    const auto combo = Handles({0, 0, 59, 21}, false, true);
    ASSERT_EQ(combo.size(), 2u);
    EXPECT_EQ(combo[0].grab, unsigned(GrabLeft));
    EXPECT_EQ(combo[1].grab, unsigned(GrabRight));

    const std::pair<unsigned, Qt::CursorShape> cursors[] = {
        {GrabLeft | GrabTop, Qt::SizeFDiagCursor},     {GrabRight | GrabBottom, Qt::SizeFDiagCursor},
        {GrabRight | GrabTop, Qt::SizeBDiagCursor},    {GrabLeft | GrabBottom, Qt::SizeBDiagCursor},
        {GrabLeft, Qt::SizeHorCursor},                 {GrabBottom, Qt::SizeVerCursor},
        {GrabMove, Qt::SizeAllCursor},                 {GrabNone, Qt::ArrowCursor},
    };
    for (const auto& [grab, cursor] : cursors)
        EXPECT_EQ(CursorFor(grab), cursor) << grab;
}

TEST(ResizeHandles, TheLockMarkSitsInsideTheFrameCornerAndOnlyWhereItFits)
{
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        DrawLockMark(painter, {10, 10, 90, 50}, 12);
        DrawLockMark(painter, {0, 55, 6, 60}, 12); // too small: nothing
    }
    int marked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++marked;
                // The mark must stay in the 20 x 20 block at the frame's top right, x 70 to 89 and
                // y 10 to 29. A pixel from the second call would lie at x below 6 and fail here.
                EXPECT_TRUE(x >= 70 && x < 90 && y >= 10 && y < 30) << x << "," << y;
            }
    EXPECT_GT(marked, 20);
}
