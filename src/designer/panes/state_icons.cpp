/*
 * Paints all the state icons into one strip and cuts single icons from it on demand. MakeStrip
 * draws each image through cell(), which shifts the origin, so the drawing functions use
 * coordinates from 0 to 15 wherever the image lies. The enum value is the cell's position in the
 * strip, so a new image needs its own index and a larger Count. Strip and Icon keep what they make
 * for later calls.
 */
#include "panes/state_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace StateIcons {

namespace {

void DrawSkinRoot(QPainter& p)
{
    // A square in four colours.
    const QColor colours[4] = {QColor(220, 30, 30), QColor(30, 170, 40), QColor(240, 200, 0), QColor(30, 80, 220)};
    // The quarters fill pixels 2 to 13 both ways; the frame below runs around them on pixels 1 and
    // 14.
    const QRect quarters[4] = {{2, 2, 6, 6}, {8, 2, 6, 6}, {2, 8, 6, 6}, {8, 8, 6, 6}};
    for (int i = 0; i < 4; ++i)
        p.fillRect(quarters[i], colours[i]);
    p.setPen(QColor(40, 40, 40));
    p.drawRect(1, 1, 13, 13);
}

void DrawTextPage(QPainter& p)
{
    // A page with a folded corner and lines of text.
    QPainterPath page;
    page.moveTo(3, 1);
    page.lineTo(10, 1);
    page.lineTo(13, 4);
    page.lineTo(13, 14);
    page.lineTo(3, 14);
    page.closeSubpath();
    p.fillPath(page, QColor(255, 255, 250));
    p.setPen(QColor(70, 70, 90));
    p.drawPath(page);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QColor(90, 110, 170));
    // Lines at y 6, 8, 10 and 12; the last is shorter, like the end of a paragraph.
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(5, y, y == 12 ? 9 : 11, y);
}

void DrawGreenSquare(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(60, 180, 60));
    p.setPen(QColor(20, 100, 20));
    // The outline reaches one pixel beyond the rectangle's size, so it is shrunk by one to stay
    // inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QColor(150, 225, 150));
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
}

void DrawCheckBox(QPainter& p, bool ticked)
{
    p.fillRect(QRect(2, 2, 12, 12), QColor(255, 255, 254));
    p.setPen(QColor(60, 60, 70));
    p.drawRect(2, 2, 11, 11);
    if (ticked) {
        QPen pen(QColor(20, 20, 20), 2);
        p.setPen(pen);
        // Smoothing is on for the slanted tick only; the straight edges must stay sharp.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
        p.setRenderHint(QPainter::Antialiasing, false);
    }
}

QPixmap MakeStrip()
{
    QImage image(kSize * Count, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The clip is set after the shift, so it is in cell coordinates and keeps a drawing out of its
    // neighbours. Save and restore stop pens and shifts from adding up.
    auto cell = [&](int index, auto draw) {
        p.save();
        p.translate(index * kSize, 0);
        p.setClipRect(0, 0, kSize, kSize);
        draw();
        p.restore();
    };
    cell(SkinRoot, [&] { DrawSkinRoot(p); });
    cell(Properties, [&] { DrawTextPage(p); });
    cell(Modes, [&] {
        DrawGreenSquare(p, QRect(1, 1, 10, 10));
        DrawGreenSquare(p, QRect(5, 5, 10, 10));
    });
    cell(Mode, [&] { DrawGreenSquare(p, QRect(2, 2, 12, 12)); });
    cell(NotPlaced, [&] { DrawCheckBox(p, false); });
    cell(Placed, [&] { DrawCheckBox(p, true); });
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

const QPixmap& Strip()
{
    // Drawn at the first call rather than at program start, since a QPixmap needs the application
    // object.
    static const QPixmap strip = MakeStrip();
    return strip;
}

QIcon Icon(int index)
{
    if (index <= None || index >= Count)
        return {};
    static QIcon icons[Count];
    // A null entry means not cut yet; each icon is copied from the strip once.
    if (icons[index].isNull())
        icons[index] = QIcon(Strip().copy(index * kSize, 0, kSize, kSize));
    return icons[index];
}

} // namespace StateIcons
