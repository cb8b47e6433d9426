/*
 * Draws a picture of the host's main window in code, placing everything from the rectangles in the
 * control catalog and filling it with sample texts and levels. DrawFrame paints the background
 * first: caption bar, menu titles, toolbar strip, group boxes and captions. DrawControl then
 * paints each toolbar and window placement on top, choosing a routine by control type and details
 * by control id. HostWindowPicture draws the picture once from the shared catalog and keeps it.
 * The helpers change the painter's pen, brush and font freely, so each drawing step sets what it
 * needs.
 */
#include "panes/host_window_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "catalog/host_catalog.h"

namespace {

// Colours of a light desktop theme.
const QColor kFace(240, 240, 240);
const QColor kFrame(43, 87, 154);
const QColor kFrameDark(24, 55, 104);
const QColor kText(30, 30, 30);
const QColor kShadow(160, 160, 160);
const QColor kDarkShadow(105, 105, 105);
const QColor kLight(255, 255, 255);
const QColor kBlue(40, 92, 170);
const QColor kGreen(46, 150, 60);
const QColor kRed(205, 40, 40);
// This colour and kWave go together in the time read-out, the sound image and the sound window
// icon, so changing one affects all three.
const QColor kScreen(18, 28, 38);
const QColor kWave(80, 220, 120);

// QRect's right() and bottom() name the last pixel inside: left 10 and width 20 give right() 29.
// The layout code below adds or subtracts 1 for that reason.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// The size is given in pixels, not points, so text keeps its proportion to the catalog rectangles
// whatever the screen resolution. Where the family is not installed, Qt picks a substitute and
// text widths may differ.
QFont UiFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// The font and pen stay set on the painter afterwards, so lines drawn after a text need their own
// pen. TextSingleLine keeps the text from wrapping in a narrow rectangle.
void DrawText(QPainter& p, const QRect& r, const QString& text, int flags, const QFont& font, const QColor& color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, flags | Qt::TextSingleLine, text);
}

// A raised push button (or a pushed-in one for checked states).
void ButtonFace(QPainter& p, const QRect& r, bool down = false)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, down ? QColor(205, 220, 240) : QColor(253, 253, 253));
    g.setColorAt(1, down ? QColor(185, 205, 232) : QColor(226, 226, 226));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The face is filled one pixel inside the rectangle, leaving the outer ring to the outline.
    p.drawRect(r.adjusted(1, 1, -1, -1));
    p.setBrush(Qt::NoBrush);
    p.setPen(down ? QColor(110, 140, 190) : QColor(150, 150, 150));
    // The half-pixel shift puts a one-pixel line on pixel centres: a button from 10 with width 20
    // is outlined from 10.5 to 29.5, which covers pixels 10 and 29 and stays crisp when
    // antialiased.
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    // The light line under the top edge makes the button look raised, so a pressed one goes
    // without it.
    if (!down) {
        p.setPen(kLight);
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    }
}

// A recessed field (labels, meters, the sound image).
void Sunken(QPainter& p, const QRect& r, const QColor& fill)
{
    p.fillRect(r, fill);
    p.setPen(kShadow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The light edges come after the dark ones and so win the two corners they share, bottom left
    // and top right.
    p.setPen(kLight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void GroupBox(QPainter& p, const QRect& r, const QString& title)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const QFont f = UiFont(9, true);
    const int w = QFontMetrics(f).horizontalAdvance(title) + 6;
    // The title box straddles the top border: with the box's top at 100 it covers 94 to 105.
    // Filling it with the window colour cuts the border open behind the text, so the border has to
    // be drawn first. The 6 added to the text width leave 3 pixels on either side.
    const QRect t(r.left() + 6, r.top() - 6, w, 12);
    p.fillRect(t, kFace);
    DrawText(p, t, title, Qt::AlignCenter, f, QColor(60, 80, 120));
}

// ---- 16 x 16 icons, drawn in a box of that size -------------------------------

enum class Icon {
    // A new icon needs a value here, a case in DrawIcon and a row in ButtonIcons that ties it to a
    // control id.
    New, Open, Save, Settings, Scheduler, Batch, Undo, Redo, Split, Repeat, Append, Insert, AutoStop, Interrupt,
    Cut, Copy, Paste, DeleteSel, DeleteExcept, SaveSel, SoundWindow, FindSplit, DeleteBefore, SaveDeleteBefore,
    UseSaveAs, SetBegin, ShiftBeginLeft, GoBegin, SetEnd, ShiftEndLeft, GoEndSel, Flip, ToggleOff, StopAtBoundary,
    GoStart, LeftBy, RightBy, GoEnd, JumpTime, Play, Pause, Stop, Record,
};

QPen Pen(const QColor& c, qreal w = 1.0)
{
    // Qt's default pen has square caps, which lengthen a line by half its width at both ends. Flat
    // caps end it exactly at its points, which matters in a box of 16 units.
    QPen pen(c, w);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void Page(QPainter& p, const QRectF& r)
{
    // The outline cuts the top right corner by 4 units, and the two lines drawn afterwards
    // complete the folded corner.
    QPolygonF poly;
    poly << r.topLeft() << QPointF(r.right() - 4, r.top()) << QPointF(r.right(), r.top() + 4) << r.bottomRight()
         << r.bottomLeft();
    p.setPen(Pen(QColor(90, 90, 90)));
    p.setBrush(kLight);
    p.drawPolygon(poly);
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

void Floppy(QPainter& p, const QRectF& r, const QColor& body)
{
    p.setPen(Pen(body.darker(150)));
    p.setBrush(body);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    // The label and the shutter are measured from the rectangle, so the same drawing serves the
    // 12-unit Save icon and the 8-unit one in SaveDeleteBefore.
    p.drawRect(QRectF(r.left() + 2.5, r.top() + 0.5, r.width() - 5, r.height() * 0.42));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.32, r.width() * 0.4, r.height() * 0.32 - 0.5));
}


// x, y, w and h give the box around the triangle, and the tip lies halfway down its right or left
// side. The Play icon passes 4, 2.5, 9, 11 and gets its tip at (13, 8).
void Triangle(QPainter& p, qreal x, qreal y, qreal w, qreal h, bool right, const QColor& c)
{
    QPolygonF tri;
    if (right)
        tri << QPointF(x, y) << QPointF(x + w, y + h / 2) << QPointF(x, y + h);
    else
        tri << QPointF(x + w, y) << QPointF(x, y + h / 2) << QPointF(x + w, y + h);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(tri);
}

// x is the upright stroke, which runs from 2 to 14; the arms reach 3 units to the right for an
// opening bracket and to the left for a closing one. A closing bracket at 13 thus takes up 10 to
// 13.
void Bracket(QPainter& p, qreal x, bool open, const QColor& c)
{
    p.setPen(Pen(c, 2));
    p.setBrush(Qt::NoBrush);
    const qreal d = open ? 3 : -3;
    QPolygonF b;
    b << QPointF(x + d, 2) << QPointF(x, 2) << QPointF(x, 14) << QPointF(x + d, 14);
    p.drawPolyline(b);
}

void Cross(QPainter& p, const QRectF& r, const QColor& c, qreal w = 2)
{
    p.setPen(Pen(c, w));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void Clock(QPainter& p, const QRectF& r)
{
    p.setPen(Pen(QColor(70, 70, 70)));
    p.setBrush(kLight);
    p.drawEllipse(r);
    const QPointF c = r.center();
    p.setPen(Pen(kBlue, 1.5));
    // One hand points up and the other right, both starting at the centre and ending short of the
    // rim.
    p.drawLine(c, QPointF(c.x(), r.top() + 2.5));
    p.drawLine(c, QPointF(r.right() - 3, c.y()));
}

void Wave(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath path;
    for (int i = 0; i <= 24; ++i) {
        const qreal x = r.left() + r.width() * i / 24.0;
        // Halving every third point makes the sine look irregular, like recorded sound, yet the
        // same on each call. The curve stays within 0.45 of the height from the centre: at height
        // 8, at most 3.6 units up or down.
        const qreal y = r.center().y() + std::sin(i * 0.9) * r.height() * 0.45 * (i % 3 == 0 ? 0.5 : 1.0);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setPen(Pen(c, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The coordinates are fixed for the 16-unit box. The right-hand arrow is the left one mirrored
// about x 8: 13 becomes 3, and the head's point at 1 becomes 15.
void CurvedArrow(QPainter& p, bool left, const QColor& c)
{
    QPainterPath path;
    if (left) {
        path.moveTo(13, 13);
        path.cubicTo(14, 5, 8, 3, 4, 7);
    } else {
        path.moveTo(3, 13);
        path.cubicTo(2, 5, 8, 3, 12, 7);
    }
    p.setPen(Pen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QPolygonF head;
    if (left)
        head << QPointF(1, 9.5) << QPointF(6.5, 3) << QPointF(7.5, 9.5);
    else
        head << QPointF(15, 9.5) << QPointF(9.5, 3) << QPointF(8.5, 9.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void DrawIcon(QPainter& p, const QRect& button, Icon icon)
{
    // Saving the painter keeps the shifted origin and the antialiasing inside this call; without
    // the restore at the end, later controls would be drawn out of place.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Moves the origin so that the icon box is centred in the button. For a button of 24 by 22 the
    // shift is 4 and 3. The whole-number division keeps the icon on the pixel grid when the spare
    // space is odd.
    p.translate(button.left() + (button.width() - 16) / 2, button.top() + (button.height() - 16) / 2);
    const QColor grey(120, 120, 120);
    switch (icon) {
    case Icon::New:
        Page(p, QRectF(3.5, 1.5, 9, 13));
        break;
    case Icon::Open: {
        p.setPen(Pen(QColor(160, 120, 20)));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        p.setBrush(QColor(252, 222, 120));
        QPolygonF front;
        front << QPointF(3.5, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
        p.drawPolygon(front);
        break;
    }
    case Icon::Save:
        Floppy(p, QRectF(2, 2, 12, 12), kBlue);
        break;
    case Icon::Settings: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 120));
        // The eight teeth are one small square turned about (8, 8) in steps of 45 degrees. Each
        // turn is undone by restore, so the angles don't add up. The disc drawn next has radius 5
        // and covers the inner ends of the teeth, which start 4 units from the centre.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.5, -7, 3, 3));
            p.restore();
        }
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.setBrush(kLight);
        p.drawEllipse(QPointF(8, 8), 2, 2);
        break;
    }
    case Icon::Scheduler:
        Clock(p, QRectF(1.5, 1.5, 13, 13));
        break;
    case Icon::Batch:
        // The pages go from back to front, each covering part of the one before.
        Page(p, QRectF(6.5, 1.5, 8, 10));
        Page(p, QRectF(4, 3.5, 8, 10));
        Page(p, QRectF(1.5, 5.5, 8, 10));
        break;
    case Icon::Undo:
        CurvedArrow(p, true, kBlue);
        break;
    case Icon::Redo:
        CurvedArrow(p, false, kBlue);
        break;
    case Icon::Split:
        Wave(p, QRectF(1, 4, 14, 8), kBlue);
        p.setPen(Pen(kRed, 2));
        p.drawLine(QPointF(8, 1), QPointF(8, 15));
        break;
    case Icon::Repeat: {
        p.setPen(Pen(kGreen, 2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc starts at 30 degrees and spans 280, which leaves a gap of 80 on the right; the
        // arrowhead sits at its start.
        p.drawArc(QRectF(2.5, 3, 11, 10), 30 * 16, 280 * 16);
        QPolygonF head;
        head << QPointF(10, 1.5) << QPointF(15.5, 3.5) << QPointF(11.5, 7.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(head);
        break;
    }
    case Icon::Append:
        p.fillRect(QRectF(1, 5, 8, 6), grey);
        p.fillRect(QRectF(9.5, 7, 6, 2), kGreen);
        p.fillRect(QRectF(11.5, 5, 2, 6), kGreen);
        break;
    case Icon::Insert:
        p.fillRect(QRectF(0.5, 9, 5, 5), grey);
        p.fillRect(QRectF(10.5, 9, 5, 5), grey);
        p.fillRect(QRectF(7, 1, 2, 6), kGreen);
        {
            QPolygonF down;
            down << QPointF(4, 6.5) << QPointF(12, 6.5) << QPointF(8, 12);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(down);
        }
        break;
    case Icon::AutoStop:
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        // The letter is drawn after the disc, in the same 16-unit box, since the painter is
        // already shifted to the icon.
        DrawText(p, QRect(0, 0, 16, 16), QStringLiteral("A"), Qt::AlignCenter, UiFont(10, true), kLight);
        break;
    case Icon::Interrupt:
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        Cross(p, QRectF(5, 5, 6, 6), kLight);
        break;
    case Icon::Cut:
        p.setPen(Pen(QColor(60, 60, 60), 1.5));
        p.drawLine(QPointF(5, 1), QPointF(10, 10));
        p.drawLine(QPointF(11, 1), QPointF(6, 10));
        p.setBrush(Qt::NoBrush);
        p.setPen(Pen(kRed, 1.5));
        p.drawEllipse(QRectF(2, 10, 4.5, 4.5));
        p.drawEllipse(QRectF(9.5, 10, 4.5, 4.5));
        break;
    case Icon::Copy:
        Page(p, QRectF(1.5, 1.5, 8, 10));
        Page(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case Icon::Paste:
        p.setPen(Pen(QColor(120, 80, 30)));
        p.setBrush(QColor(200, 150, 80));
        p.drawRoundedRect(QRectF(1.5, 2.5, 11, 12), 1, 1);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(4.5, 1.5, 5, 2));
        Page(p, QRectF(6.5, 6.5, 8, 9));
        break;
    case Icon::DeleteSel:
        // The pale block marks the selection; it goes first so that the wave and the cross stay
        // visible on it.
        p.fillRect(QRectF(3, 3, 10, 10), QColor(170, 200, 240));
        Wave(p, QRectF(1, 4, 14, 8), kBlue);
        Cross(p, QRectF(4, 4, 8, 8), kRed);
        break;
    case Icon::DeleteExcept:
        p.fillRect(QRectF(5, 2, 6, 12), QColor(170, 200, 240));
        Cross(p, QRectF(0.5, 5, 4, 6), kRed, 1.5);
        Cross(p, QRectF(11.5, 5, 4, 6), kRed, 1.5);
        break;
    case Icon::SaveSel:
        p.fillRect(QRectF(0, 1, 16, 14), QColor(170, 200, 240));
        Floppy(p, QRectF(3, 3, 10, 10), kBlue);
        break;
    case Icon::SoundWindow:
        p.setPen(Pen(QColor(70, 70, 70)));
        p.setBrush(kScreen);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.fillRect(QRectF(2, 3, 12, 2.5), kFrame);
        Wave(p, QRectF(3, 7, 10, 5), kWave);
        break;
    case Icon::FindSplit:
        p.setPen(Pen(kRed, 1.5));
        p.drawLine(QPointF(5, 1), QPointF(5, 15));
        p.setPen(Pen(QColor(60, 60, 60), 1.5));
        // The lens is partly transparent, so the split line behind it shows through.
        p.setBrush(QColor(220, 235, 250, 200));
        p.drawEllipse(QRectF(5.5, 3.5, 7, 7));
        p.setPen(Pen(QColor(60, 60, 60), 2.5));
        p.drawLine(QPointF(11.5, 9.5), QPointF(15, 13));
        break;
    case Icon::DeleteBefore:
        Cross(p, QRectF(1.5, 4, 7, 8), kRed);
        p.setPen(Pen(kBlue, 2));
        p.drawLine(QPointF(12, 1), QPointF(12, 15));
        break;
    case Icon::SaveDeleteBefore:
        Floppy(p, QRectF(0.5, 0.5, 8, 8), kBlue);
        Cross(p, QRectF(2, 9.5, 5, 5), kRed, 1.5);
        p.setPen(Pen(kBlue, 2));
        p.drawLine(QPointF(13, 1), QPointF(13, 15));
        break;
    case Icon::UseSaveAs:
        Floppy(p, QRectF(1, 1, 11, 11), kBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(kText);
        // Three dots at 8, 10.6 and 13.2 form an ellipsis below the floppy.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(8 + i * 2.6, 13, 2, 2));
        break;
    case Icon::SetBegin:
        Bracket(p, 5, true, kBlue);
        // In the selection icons a green triangle goes with setting a boundary, and a dark one
        // with moving it or going to it.
        Triangle(p, 9, 5, 5, 6, false, kGreen);
        break;
    case Icon::ShiftBeginLeft:
        Triangle(p, 1, 4.5, 5, 7, false, kDarkShadow);
        Bracket(p, 9, true, kBlue);
        break;
    case Icon::GoBegin:
        Bracket(p, 3, true, kBlue);
        Triangle(p, 7, 4, 7, 8, false, kDarkShadow);
        break;
    case Icon::SetEnd:
        Bracket(p, 11, false, kBlue);
        Triangle(p, 2, 5, 5, 6, true, kGreen);
        break;
    case Icon::ShiftEndLeft:
        Triangle(p, 1, 4.5, 5, 7, false, kDarkShadow);
        Bracket(p, 12, false, kBlue);
        break;
    case Icon::GoEndSel:
        Triangle(p, 2, 4, 7, 8, true, kDarkShadow);
        Bracket(p, 13, false, kBlue);
        break;
    case Icon::Flip:
        Bracket(p, 2, true, kBlue);
        Bracket(p, 14, false, kBlue);
        p.setPen(Pen(kDarkShadow, 1.5));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        Triangle(p, 4, 5.5, 3, 5, false, kDarkShadow);
        Triangle(p, 9, 5.5, 3, 5, true, kDarkShadow);
        break;
    case Icon::ToggleOff:
        Bracket(p, 3, true, kShadow);
        Bracket(p, 13, false, kShadow);
        Cross(p, QRectF(5, 4, 6, 8), kRed);
        break;
    case Icon::StopAtBoundary:
        p.fillRect(QRectF(2, 4, 8, 8), kDarkShadow);
        Bracket(p, 13, false, kBlue);
        break;
    case Icon::GoStart:
        p.fillRect(QRectF(2, 4, 2, 8), kText);
        Triangle(p, 4, 4, 5, 8, false, kText);
        Triangle(p, 9, 4, 5, 8, false, kText);
        break;
    case Icon::LeftBy:
        Triangle(p, 2.5, 4, 5.5, 8, false, kText);
        Triangle(p, 8, 4, 5.5, 8, false, kText);
        break;
    case Icon::RightBy:
        Triangle(p, 2.5, 4, 5.5, 8, true, kText);
        Triangle(p, 8, 4, 5.5, 8, true, kText);
        break;
    case Icon::GoEnd:
        Triangle(p, 2, 4, 5, 8, true, kText);
        Triangle(p, 7, 4, 5, 8, true, kText);
        p.fillRect(QRectF(12, 4, 2, 8), kText);
        break;
    case Icon::JumpTime:
        Clock(p, QRectF(0.5, 1.5, 11, 11));
        Triangle(p, 10, 9, 6, 7, true, kGreen);
        break;
    case Icon::Play:
        Triangle(p, 4, 2.5, 9, 11, true, kGreen);
        break;
    case Icon::Pause:
        p.fillRect(QRectF(4, 3, 3, 10), kText);
        p.fillRect(QRectF(9, 3, 3, 10), kText);
        break;
    case Icon::Stop:
        p.fillRect(QRectF(3.5, 3.5, 9, 9), kText);
        break;
    case Icon::Record:
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    }
    p.restore();
}

// Maps catalog ids to icons. The map is built on the first call and shared from then on; an id
// missing from it makes DrawButton fall back to text.
const std::map<std::string, Icon>& ButtonIcons()
{
    static const std::map<std::string, Icon> icons = {
        {"new", Icon::New}, {"open", Icon::Open}, {"save", Icon::Save}, {"settings", Icon::Settings},
        {"scheduler", Icon::Scheduler}, {"batch_processing", Icon::Batch}, {"undo", Icon::Undo},
        {"redo", Icon::Redo}, {"split_now", Icon::Split}, {"repeat_playback_mode", Icon::Repeat},
        {"append_recording_mode", Icon::Append}, {"insert_recording_mode", Icon::Insert},
        {"autostop_recording", Icon::AutoStop}, {"interrupt_work", Icon::Interrupt}, {"cut", Icon::Cut},
        {"copy", Icon::Copy}, {"paste", Icon::Paste}, {"delete_selection", Icon::DeleteSel},
        {"delete_except_selection", Icon::DeleteExcept}, {"save_selection_as", Icon::SaveSel},
        {"show_sound_image_in_separate_window", Icon::SoundWindow}, {"find_next_split_point", Icon::FindSplit},
        {"delete_before_current_position", Icon::DeleteBefore},
        {"save_delete_before_current_position", Icon::SaveDeleteBefore}, {"use_save_as_dialog", Icon::UseSaveAs},
        {"set_beginning_of_selection", Icon::SetBegin}, {"shift_beginning_of_selection_left", Icon::ShiftBeginLeft},
        {"go_to_beginning_of_selection", Icon::GoBegin}, {"set_end_of_selection", Icon::SetEnd},
        {"shift_end_of_selection_left", Icon::ShiftEndLeft}, {"go_to_end_of_selection", Icon::GoEndSel},
        {"flip_selection", Icon::Flip}, {"toggle_selection_off", Icon::ToggleOff},
        {"stop_playing_at_selection_boundary", Icon::StopAtBoundary}, {"go_to_start", Icon::GoStart},
        {"go_to_left_by", Icon::LeftBy}, {"go_to_right_by", Icon::RightBy}, {"go_to_end", Icon::GoEnd},
        {"jump_to_time", Icon::JumpTime}, {"play", Icon::Play}, {"pause", Icon::Pause}, {"stop", Icon::Stop},
        {"record", Icon::Record},
    };
    return icons;
}

// Check buttons the picture shows pressed in, so they read as toggles.
bool ShownChecked(const std::string& id)
{
    return id == "repeat_playback_mode" || id == "append_recording_mode" || id == "auto_set_optimal_recording_level";
}

// What the window's labels and text buttons show.
QString SampleText(const std::string& id)
{
    // The values agree with the drawn levels and positions: 0:01:10.20, 0:01:23.45 and 0:02:55.80
    // out of 0:05:12.4 are about 23, 27 and 56 percent, the figures used for the timeline and the
    // sound image. When changing a time here, change those percentages too.
    static const std::map<std::string, const char*> texts = {
        {"sound_format", "Format:  PCM 44,100 Hz, 16 bit, Stereo"},
        {"sound_format_info", "Bit rate:  1411 kbit/s"},
        {"lost_seconds_of_other_format", "Free space:  3:12:40 (MP3 128 kbit/s)"},
        {"data_size", "Size:  52.6 MB"},
        {"duration", "Duration:  0:05:12.4"},
        {"in_out_both_percent", "Input/Output:  100% / 100%"},
        {"status", "Playing"},
        {"level_percent", "78%"},
        {"level_db", "-2.2 dB"},
        {"level_value", "75%"},
        {"position", "0:01:23.45"},
        {"mouse_position_in_snd_image", "Mouse: 0:02:41.0   -6.5 dB"},
        {"selection_left", "0:01:10.20"},
        {"selection_right", "0:02:55.80"},
        {"selection_length", "0:01:45.60"},
        {"recording_source_and_parameters", "Line In:  44,100 Hz, 16 bit, Stereo"},
        {"playing_volume_and_recording_level", "Levels"},
        {"auto_set_optimal_recording_level", "Auto"},
        {"system_mixer", "Mixer"},
        {"list_steps", "5 sec"},
    };
    const auto it = texts.find(id);
    // An id without a sample comes back unchanged; DrawButton compares with the id to notice this.
    return it == texts.end() ? QString::fromStdString(id) : QString::fromUtf8(it->second);
}

// Gives the control's first placement of kind Window. An unknown id and an entry placed only in a
// menu or toolbar both give nullopt, and the callers then leave out whatever they would have drawn
// around it.
std::optional<QRect> WindowRect(const CHostCatalog& catalog, const char* id)
{
    const HostControlEntry* e = catalog.Find(id);
    if (!e)
        return std::nullopt;
    for (const PlacementRect& pr : e->placements)
        if (pr.kind == PlacementKind::Window)
            return ToQRect(pr.Rect());
    return std::nullopt;
}

// The smallest rectangle around those controls that have a window placement. Missing ones are
// passed over, so a group box shrinks to what is there, and nullopt comes back only when none is
// found.
std::optional<QRect> UnionOf(const CHostCatalog& catalog, std::initializer_list<const char*> ids)
{
    std::optional<QRect> u;
    for (const char* id : ids)
        if (const auto r = WindowRect(catalog, id))
            u = u ? u->united(*r) : *r;
    return u;
}

// ---- controls ----------------------------------------------------------------

void DrawButton(QPainter& p, const HostControlEntry& e, const QRect& r)
{
    ButtonFace(p, r, ShownChecked(e.id));
    const auto icon = ButtonIcons().find(e.id);
    // A button 40 pixels wide or more shows text even if it has an icon: one of 24 pixels gets the
    // icon, one of 60 the text.
    if (icon != ButtonIcons().end() && r.width() < 40) {
        DrawIcon(p, r, icon->second);
        return;
    }
    QString text = SampleText(e.id);
    // Text equal to the id means there is no sample, so the catalog's caption is used; when that
    // is empty too, the id itself remains.
    if (text == QString::fromStdString(e.id) && !e.caption.empty())
        text = QString::fromStdString(e.caption);
    DrawText(p, r.adjusted(3, 0, -3, 0), text, Qt::AlignCenter, UiFont(9, e.id == "recording_source_and_parameters"),
             kText);
}

void DrawLabel(QPainter& p, const HostControlEntry& e, const QRect& r)
{
    const QString text = SampleText(e.id);
    if (e.id == "position") {
        // The big time read-out.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QColor(10, 15, 20));
        p.setBrush(kScreen);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Both texts use the same rectangle, "POS" from its left side and the time from its right,
        // so the label must be wide enough to keep them apart.
        DrawText(p, r.adjusted(4, 0, -8, 0), QStringLiteral("POS"), Qt::AlignLeft | Qt::AlignVCenter, UiFont(8, true),
                 QColor(90, 140, 110));
        DrawText(p, r.adjusted(4, 0, -8, 0), text, Qt::AlignRight | Qt::AlignVCenter, UiFont(17, true), kWave);
        return;
    }
    // The groups are recognised by their exact path in the catalog; a path spelt differently there
    // would give these labels the plain style.
    const bool inPanel = e.groupPath == "Main window|Status group";
    const bool field = e.groupPath == "Main window|Selection group";
    if (field)
        Sunken(p, r, kLight);
    int flags = Qt::AlignVCenter | Qt::AlignLeft;
    // Changing figures are set flush right, as are all fields of the selection group.
    if (field || e.id == "level_percent" || e.id == "level_db" || e.id == "mouse_position_in_snd_image")
        flags = Qt::AlignVCenter | Qt::AlignRight;
    if (e.id == "level_value")
        flags = Qt::AlignCenter;
    const QColor color = inPanel ? QColor(20, 60, 130) : kText;
    DrawText(p, r.adjusted(2, 0, -3, 0), text, flags, UiFont(9, inPanel && e.id == "status"), color);
}

void DrawPanel(QPainter& p, const QRect& r)
{
    // Covers its whole rectangle, so anything that lies on a panel has to be painted after it.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(226, 236, 250));
    g.setColorAt(1, QColor(206, 222, 244));
    p.fillRect(r, g);
    p.setPen(QColor(130, 155, 195));
    // An outline drawn by drawRect reaches one pixel beyond the given width and height, hence the
    // 1 taken off to stay inside the panel.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void DrawSlider(QPainter& p, const HostControlEntry& e, const QRect& r)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    if (e.id == "selection") {
        // The timeline over the sound image: a time scale, the selected range and the position thumb.
        p.setRenderHint(QPainter::Antialiasing, false);
        Sunken(p, r, QColor(250, 250, 250));
        // The scale is inset by 12 pixels at both ends; the track, ticks and thumb below are all
        // placed between these two limits.
        const int left = r.left() + 12, right = r.right() - 12;
        const int track = r.top() + 20;
        p.setPen(QColor(150, 150, 150));
        // Twenty-one ticks divide the scale into 20 parts, and every fifth is longer and carries a
        // time.
        for (int i = 0; i <= 20; ++i) {
            const int x = left + (right - left) * i / 20;
            p.drawLine(x, r.top() + (i % 5 == 0 ? 9 : 12), x, r.top() + 14);
        }
        const QFont f = UiFont(7);
        for (int i = 0; i <= 4; ++i) {
            const int x = left + (right - left) * i / 4;
            // The labels are 75 seconds apart. For i = 3, 15 / 4 gives 3 minutes and 225 % 60
            // gives 45 seconds, so the five labels read 0:00, 1:15, 2:30, 3:45 and 5:00. The field
            // width of 2 with a zero fill turns 0 into 00.
            DrawText(p, QRect(x - 20, r.top() + 1, 40, 9), QStringLiteral("%1:%2").arg(i * 5 / 4).arg((i * 75) % 60, 2, 10, QLatin1Char('0')),
                     Qt::AlignCenter, f, kDarkShadow);
        }
        Sunken(p, QRect(left, track - 2, right - left, 5), QColor(210, 210, 210));
        // DrawSoundImage uses the same 23, 56 and 27 percent, so the selection and position in
        // both places tell the same story; they should be changed together.
        const int s0 = left + (right - left) * 23 / 100, s1 = left + (right - left) * 56 / 100;
        p.fillRect(QRect(s0, track - 2, s1 - s0, 5), QColor(70, 130, 210));
        const int pos = left + (right - left) * 27 / 100;
        p.setRenderHint(QPainter::Antialiasing, true);
        QPolygonF thumb;
        // Five points make a box with its tip pointing down, and the tip marks the position.
        thumb << QPointF(pos - 5, track - 6) << QPointF(pos + 5, track - 6) << QPointF(pos + 5, track + 4)
              << QPointF(pos, track + 9) << QPointF(pos - 5, track + 4);
        p.setPen(QColor(70, 70, 70));
        p.setBrush(QColor(235, 235, 235));
        p.drawPolygon(thumb);
        p.setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    const int cy = r.center().y();
    // The 75 matches the "75%" that level_value shows; other sliders stand at 60.
    const int fill = e.id == "level" ? 75 : 60;
    const int left = r.left() + 5, right = r.right() - 5;
    // With left 100, right 200 and a fill of 75 the thumb is centred at 175.
    const int pos = left + (right - left) * fill / 100;
    p.setPen(QColor(130, 130, 130));
    p.setBrush(QColor(215, 215, 215));
    p.drawRoundedRect(QRectF(left, cy - 2, right - left, 4), 2, 2);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    // The blue part ends at the thumb's centre, and the thumb is drawn afterwards to cover that
    // end.
    p.drawRoundedRect(QRectF(left, cy - 2, pos - left, 4), 2, 2);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(248, 248, 248));
    p.drawRoundedRect(QRectF(pos - 4, r.top() + 2.5, 8, r.height() - 5), 2, 2);
    p.setPen(QColor(160, 160, 160));
    for (int i = 0; i <= 4; ++i) {
        const int x = left + (right - left) * i / 4;
        p.drawLine(x, r.bottom() - 1, x, r.bottom());
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void DrawMeter(QPainter& p, const HostControlEntry& e, const QRect& r)
{
    Sunken(p, r, QColor(30, 30, 30));
    const QRect in = r.adjusted(1, 1, -1, -1);
    // The gradient spans the whole meter, not just the lit part, so a colour belongs to a place on
    // the scale: a bar at 64 percent ends before pure yellow, one at 78 is already turning red.
    QLinearGradient g(in.topLeft(), in.topRight());
    g.setColorAt(0, QColor(40, 190, 70));
    g.setColorAt(0.7, QColor(230, 220, 40));
    g.setColorAt(1, QColor(230, 50, 40));
    // The left level agrees with the samples "78%" and "-2.2 dB", as 20 * log10(0.78) is about
    // -2.2.
    const int level = e.id == "level_left" ? 78 : 64;
    p.fillRect(QRect(in.left(), in.top(), in.width() * level / 100, in.height()), g);
    p.setPen(QColor(30, 30, 30));
    // A dark line in every fourth column cuts the bar into segments of three lit pixels. The lines
    // go over the gradient, so they must come after it.
    for (int x = in.left() + 3; x < in.right(); x += 4)
        p.drawLine(x, in.top(), x, in.bottom());
}

void DrawSoundImage(QPainter& p, const HostControlEntry& e, const QRect& r)
{
    Sunken(p, r, kScreen);
    const QRect in = r.adjusted(1, 1, -1, -1);
    // The selection, as in the timeline above.
    const int s0 = in.left() + in.width() * 23 / 100, s1 = in.left() + in.width() * 56 / 100;
    p.fillRect(QRect(s0, in.top(), s1 - s0, in.height()), QColor(40, 70, 110));
    // The seed shifts the phase of the curves so that the two channels don't look alike. The
    // result depends only on the id and the width, so each drawing is the same.
    const double seed = e.id == "sound_image_1" ? 0.0 : 1.7;
    const int cy = in.center().y();
    p.setPen(kWave);
    for (int x = in.left(); x <= in.right(); ++x) {
        const double t = (x - in.left()) * 0.19 + seed;
        // The slow envelope runs from 0.35 to 1 and the faster factor in the next step from 0.1 to
        // 1. Their product never exceeds 1, so with an inner height of 40 a stroke reaches at most
        // 19 pixels from the centre line.
        const double env = 0.35 + 0.65 * std::fabs(std::sin((x - in.left()) * 0.021 + seed * 0.5));
        const int a = static_cast<int>((in.height() / 2 - 1) * env * (0.55 + 0.45 * std::sin(t * 2.3) * std::cos(t * 0.7)));
        p.drawLine(x, cy - std::abs(a), x, cy + std::abs(a));
    }
    p.setPen(QColor(60, 100, 80));
    p.drawLine(in.left(), cy, in.right(), cy);
    // The position line is painted last, over the selection and the wave, so that it is never
    // hidden.
    const int pos = in.left() + in.width() * 27 / 100;
    p.setPen(QColor(255, 230, 90));
    p.drawLine(pos, in.top(), pos, in.bottom());
}

void DrawComboBox(QPainter& p, const HostControlEntry& e, const QRect& r)
{
    p.fillRect(r, kLight);
    p.setPen(QColor(130, 130, 130));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The arrow button covers the columns from right() - 15 to right() - 1, leaving the box's
    // border free. The text further down stops 17 pixels short of the edge to keep clear of it.
    const QRect arrow(r.right() - 15, r.top() + 1, 15, r.height() - 2);
    ButtonFace(p, arrow);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF tri;
    // The centre is taken from a QRectF because QRect's own rounds to whole pixels and could put
    // the arrow off the middle.
    const QPointF c = QRectF(arrow).center();
    tri << QPointF(c.x() - 3.5, c.y() - 1.5) << QPointF(c.x() + 3.5, c.y() - 1.5) << QPointF(c.x(), c.y() + 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kText);
    p.drawPolygon(tri);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawText(p, r.adjusted(4, 0, -17, 0), SampleText(e.id), Qt::AlignVCenter | Qt::AlignLeft, UiFont(9), kText);
}

void DrawControl(QPainter& p, const HostControlEntry& e, const QRect& r)
{
    p.save();
    // Long texts and shapes that reach past the control are cut at its rectangle and can't spill
    // onto neighbours. The surrounding save and restore lift the clip again.
    p.setClipRect(r);
    switch (e.type) {
    case HostControlType::MainMenuButton:
    case HostControlType::MinimizeButton:
    case HostControlType::Button:
    case HostControlType::CheckButton:
    case HostControlType::RadioButton:
        DrawButton(p, e, r);
        break;
    case HostControlType::TextLabel:
        DrawLabel(p, e, r);
        break;
    case HostControlType::Panel:
        DrawPanel(p, r);
        break;
    case HostControlType::Slider:
        DrawSlider(p, e, r);
        break;
    case HostControlType::Bitmap:
        // Two bitmaps are level meters; any other bitmap is drawn as a sound image.
        if (e.id == "level_left" || e.id == "level_right")
            DrawMeter(p, e, r);
        else
            DrawSoundImage(p, e, r);
        break;
    case HostControlType::ComboBox:
        DrawComboBox(p, e, r);
        break;
    }
    p.restore();
}

// ---- the window around the controls ------------------------------------------

void DrawFrame(QPainter& p, const CHostCatalog& catalog)
{
    // The strips below have fixed heights: caption 0 to 28, menu bar 29 to 47, toolbar 49 to 71
    // with a line above and below. The catalog's menu and toolbar rectangles have to fall within
    // them to look right.
    const int w = kHostPictureWidth, h = kHostPictureHeight;
    p.fillRect(0, 0, w, h, kFace);

    // Caption bar with the program icon, the title and the window buttons.
    QLinearGradient cap(0, 0, 0, 29);
    cap.setColorAt(0, QColor(58, 110, 186));
    cap.setColorAt(1, kFrame);
    p.fillRect(0, 0, w, 29, cap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 60, 50));
    p.drawEllipse(QRectF(7, 7, 15, 15));
    p.setBrush(kLight);
    p.drawEllipse(QRectF(11.5, 11.5, 6, 6));
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawText(p, QRect(28, 0, 250, 28), QStringLiteral("interview.wav - Auralis"), Qt::AlignVCenter | Qt::AlignLeft,
             UiFont(11, true), kLight);
    const int bw = 26;
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // Lays the three buttons out from the right edge, each 26 wide with 2 between: they start
        // at w - 87, w - 59 and w - 31, and the last ends 5 pixels before the edge.
        const QRect b(w - 5 - bw * (3 - i) - 2 * (2 - i), 5, bw, 18);
        p.fillRect(b, i == 2 ? QColor(200, 60, 50) : QColor(80, 128, 196));
        p.setPen(QColor(255, 255, 255, 120));
        p.drawRect(b.adjusted(0, 0, -1, -1));
        p.setPen(Pen(kLight, 1.5));
        const QPoint c = b.center();
        p.setRenderHint(QPainter::Antialiasing, true);
        if (i == 0)
            p.drawLine(c.x() - 4, c.y() + 4, c.x() + 4, c.y() + 4);
        else if (i == 1)
            p.drawRect(QRectF(c.x() - 4, c.y() - 4, 8, 8));
        else {
            p.drawLine(c.x() - 4, c.y() - 4, c.x() + 4, c.y() + 4);
            p.drawLine(c.x() + 4, c.y() - 4, c.x() - 4, c.y() + 4);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // Menu bar: the titles sit exactly on their catalog rectangles.
    p.fillRect(0, 29, w, 19, QColor(250, 250, 250));
    std::map<std::string, QRect> titles;
    for (const HostControlEntry& e : catalog)
        for (const PlacementRect& pr : e.placements)
            if (pr.kind == PlacementKind::MenuTitle) {
                const std::vector<std::string> seg = SplitGroupPath(e.groupPath);
                if (seg.size() >= 2)
                    titles.emplace(seg[1], ToQRect(pr.Rect()));
            }
    for (const auto& [title, r] : titles)
        DrawText(p, r, QString::fromStdString(title), Qt::AlignCenter, UiFont(10), kText);

    // Toolbar row with a separator wherever the buttons leave a gap.
    QLinearGradient tb(0, 49, 0, 72);
    tb.setColorAt(0, QColor(246, 246, 246));
    tb.setColorAt(1, QColor(228, 228, 228));
    p.fillRect(0, 49, w, 23, tb);
    p.setPen(QColor(250, 250, 250));
    p.drawLine(0, 48, w, 48);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(0, 72, w, 72);
    std::vector<QRect> buttons;
    for (const HostControlEntry& e : catalog)
        for (const PlacementRect& pr : e.placements)
            if (pr.kind == PlacementKind::Toolbar)
                buttons.push_back(ToQRect(pr.Rect()));
    // The gaps are measured between neighbours on screen, and the catalog's order need not run
    // from left to right.
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        // With a button ending at pixel 29 and the next starting at 36, the gap runs from 30 to 36
        // and is 6 wide. That is at least 4, so a dark line goes to 32 and a light one to 33, with
        // two free pixels on either side. Narrower gaps count as ordinary spacing.
        const int gapLeft = buttons[i - 1].right() + 1, gapRight = buttons[i].left();
        if (gapRight - gapLeft >= 4) {
            const int x = (gapLeft + gapRight) / 2 - 1;
            p.setPen(QColor(185, 185, 185));
            p.drawLine(x, 52, x, 68);
            p.setPen(kLight);
            p.drawLine(x + 1, 52, x + 1, 68);
        }
    }

    // Group boxes and captions around the window's controls.
    if (auto r = UnionOf(catalog, {"sound_format", "in_out_both_percent"}))
        GroupBox(p, r->adjusted(-7, -13, 7, 5), QStringLiteral("Properties"));
    // The fixed left edge and width make this box end at pixel 406, the same right limit as the
    // selection box and the groove further down. Only its height follows the controls.
    if (auto r = UnionOf(catalog, {"volume", "level", "system_mixer"}))
        GroupBox(p, QRect(5, r->top() - 14, 402, r->height() + 24), QStringLiteral("Playing volume and recording level"));
    if (auto r = UnionOf(catalog, {"sound_image_1", "sound_image_2", "mouse_position_in_snd_image"}))
        GroupBox(p, r->adjusted(-12, -10, 12, 2), QStringLiteral("Sound Image"));
    // Starts 15 pixels above the controls to make room for the title on the border and ends 4
    // below them.
    if (auto r = UnionOf(catalog, {"selection_left", "selection_length", "set_beginning_of_selection", "toggle_selection_off",
                                   "set_end_of_selection"}))
        GroupBox(p, QRect(282, r->top() - 15, 125, r->bottom() - r->top() + 20), QStringLiteral("Selection"));
    const QFont small = UiFont(9);
    const std::pair<const char*, const char*> captions[] = {
        {"selection_left", "Begin"}, {"selection_right", "End"}, {"selection_length", "Length"}};
    for (const auto& [id, text] : captions)
        if (auto r = WindowRect(catalog, id))
            DrawText(p, QRect(287, r->top(), r->left() - 289, r->height()), QString::fromUtf8(text),
                     Qt::AlignVCenter | Qt::AlignLeft, small, kText);
    if (auto r = WindowRect(catalog, "level_left"))
        DrawText(p, QRect(r->left() - 14, r->top() - 1, 12, r->height() + 2), QStringLiteral("L"), Qt::AlignCenter,
                 UiFont(9, true), kDarkShadow);
    if (auto r = WindowRect(catalog, "level_right"))
        DrawText(p, QRect(r->left() - 14, r->top() - 1, 12, r->height() + 2), QStringLiteral("R"), Qt::AlignCenter,
                 UiFont(9, true), kDarkShadow);
    if (auto l = UnionOf(catalog, {"level_left", "level_right"})) {
        const QFont tiny = UiFont(7);
        // The scale takes the space between the meters and the right limit. Both labels share this
        // rectangle, one aligned to its top and one to its bottom, so they span the two meters
        // together.
        const QRect scale(l->right() + 4, l->top(), 406 - l->right() - 4, l->height());
        DrawText(p, scale, QStringLiteral("0 dB"), Qt::AlignRight | Qt::AlignTop, tiny, kDarkShadow);
        DrawText(p, scale, QStringLiteral("-60"), Qt::AlignRight | Qt::AlignBottom, tiny, kDarkShadow);
    }
    // Icons for the two sliders of the volume row: a speaker and a microphone.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (auto v = WindowRect(catalog, "volume")) {
        // The speaker is placed relative to the slider, 14 pixels to the left of it, and moves
        // along when the catalog moves the slider.
        const QPointF c(v->left() - 14, v->center().y() + 0.5);
        QPolygonF spk;
        spk << QPointF(c.x() - 6, c.y() - 3) << QPointF(c.x() - 3, c.y() - 3) << QPointF(c.x() + 2, c.y() - 7)
            << QPointF(c.x() + 2, c.y() + 7) << QPointF(c.x() - 3, c.y() + 3) << QPointF(c.x() - 6, c.y() + 3);
        p.setPen(Qt::NoPen);
        p.setBrush(kDarkShadow);
        p.drawPolygon(spk);
        p.setPen(Pen(kDarkShadow, 1.3));
        p.setBrush(Qt::NoBrush);
        // From -50 degrees over a span of 100, the arc bulges to the right like a sound wave
        // leaving the speaker.
        p.drawArc(QRectF(c.x() - 2, c.y() - 5, 10, 10), -50 * 16, 100 * 16);
    }
    if (auto v = WindowRect(catalog, "level")) {
        const QPointF c(v->left() - 13, v->center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(kDarkShadow);
        p.drawRoundedRect(QRectF(c.x() - 3, c.y() - 8, 6, 10), 3, 3);
        p.setPen(Pen(kDarkShadow, 1.3));
        p.setBrush(Qt::NoBrush);
        // Starting at 180 degrees and running anticlockwise for another 180, the arc is the lower
        // half of a circle, the holder under the microphone.
        p.drawArc(QRectF(c.x() - 5, c.y() - 6, 10, 10), 180 * 16, 180 * 16);
        p.drawLine(QPointF(c.x(), c.y() + 4), QPointF(c.x(), c.y() + 7));
        p.drawLine(QPointF(c.x() - 3, c.y() + 7.5), QPointF(c.x() + 3, c.y() + 7.5));
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // A groove between the editing strip and the transport strip.
    if (auto a = WindowRect(catalog, "cut"))
        if (auto b = WindowRect(catalog, "play")) {
            // The groove lies midway between the two rows: a row ending at 300 and one starting at
            // 306 put it at 303, with the light line just below. It is left out unless both
            // controls are found.
            const int y = (a->bottom() + b->top()) / 2;
            p.setPen(QColor(200, 200, 200));
            p.drawLine(5, y, 406, y);
            p.setPen(kLight);
            p.drawLine(5, y + 1, 406, y + 1);
        }

    // Thin window border.
    p.setPen(kFrameDark);
    p.setBrush(Qt::NoBrush);
    // The border comes last in the frame because the strips above run to the window's edges and
    // would cover it. Taking 1 off each side keeps it on the outermost pixels.
    p.drawRect(0, 0, w - 1, h - 1);
}

} // namespace

QImage DrawHostWindowPicture(const CHostCatalog& catalog)
{
    // Painting is done in the 32-bit format, which QPainter supports directly, and the result is
    // converted at the end to three bytes per pixel.
    QImage image(kHostPictureWidth, kHostPictureHeight, QImage::Format_RGB32);
    image.fill(kFace);
    {
        // The inner block ends the painter before the image is converted, so all drawing is
        // finished by then.
        QPainter p(&image);
        DrawFrame(p, catalog);
        // Controls are painted in catalog order and later ones cover earlier ones, so a panel has
        // to come before the labels on it. An entry with several placements is drawn at each; menu
        // titles are left out because DrawFrame has already written them.
        for (const HostControlEntry& e : catalog)
            for (const PlacementRect& pr : e.placements)
                if (pr.kind != PlacementKind::MenuTitle)
                    DrawControl(p, e, ToQRect(pr.Rect()));
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

const QImage& HostWindowPicture()
{
    // The picture is made on the first call and then lives until the program ends, so the returned
    // reference stays valid. Drawing text needs Qt's fonts, so that call must come after the
    // application object exists. Changes to the catalog after it do not show.
    static const QImage picture = DrawHostWindowPicture(CHostCatalog::Instance());
    return picture;
}
