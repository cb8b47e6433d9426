#include "shell/toolbar_icons.h"

#include <cmath>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shell/command_ids.h"

namespace Icons {
namespace {

// A small shared palette keeps the images looking like one set.
const QColor kOutline(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 200, 80);
const QColor kFolderDark(190, 140, 30);
const QColor kBlue(40, 100, 200);
const QColor kBlueLight(120, 170, 235);
const QColor kGreen(30, 150, 50);
const QColor kRed(200, 40, 40);
const QColor kGrey(200, 200, 205);
const QColor kGreyDark(120, 120, 128);

QImage Canvas(int w = kToolbarWidth, int h = kToolbarHeight)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Pixel-exact strokes: lines and rectangles sit on pixel centres.
void Crisp(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
}

void Smooth(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
}

void Page(QPainter& p, int x, int y, int w, int h)
{
    Crisp(p);
    const int fold = 4;
    QPolygon shape;
    shape << QPoint(x, y) << QPoint(x + w - fold, y) << QPoint(x + w, y + fold) << QPoint(x + w, y + h)
          << QPoint(x, y + h);
    p.setPen(kOutline);
    p.setBrush(kPaper);
    p.drawPolygon(shape);
    p.setBrush(QColor(220, 220, 225));
    QPolygon corner;
    corner << QPoint(x + w - fold, y) << QPoint(x + w - fold, y + fold) << QPoint(x + w, y + fold);
    p.drawPolygon(corner);
}

void Folder(QPainter& p, bool open)
{
    Crisp(p);
    p.setPen(kFolderDark.darker(130));
    p.setBrush(kFolderDark);
    p.drawRect(0, 3, 13, 10);
    p.drawRect(0, 2, 5, 1);
    if (open) {
        QPolygon front;
        front << QPoint(3, 6) << QPoint(15, 6) << QPoint(12, 13) << QPoint(0, 13);
        p.setBrush(kFolder);
        p.drawPolygon(front);
    } else {
        p.setBrush(kFolder);
        p.drawRect(0, 5, 13, 8);
    }
}

// A small skin-mode window: a frame with a title bar.
void ModeWindow(QPainter& p)
{
    Crisp(p);
    p.setPen(kOutline);
    p.setBrush(kPaper);
    p.drawRect(0, 1, 12, 10);
    p.fillRect(1, 2, 11, 3, kBlue);
    p.fillRect(2, 6, 4, 3, kBlueLight);
    p.fillRect(7, 6, 4, 1, kGreyDark);
    p.fillRect(7, 8, 4, 1, kGreyDark);
}

// A small push button, the sign of a control.
void ControlButton(QPainter& p)
{
    Smooth(p);
    QLinearGradient g(0, 3, 0, 11);
    g.setColorAt(0, QColor(250, 250, 252));
    g.setColorAt(1, QColor(185, 190, 200));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 2.5, 12, 8), 2, 2);
    Crisp(p);
    p.fillRect(3, 6, 7, 1, kGreyDark);
}

void Plus(QPainter& p, int cx, int cy, const QColor& colour)
{
    Crisp(p);
    p.fillRect(cx - 3, cy - 1, 7, 3, Qt::white);
    p.fillRect(cx - 1, cy - 3, 3, 7, Qt::white);
    p.fillRect(cx - 2, cy, 5, 1, colour);
    p.fillRect(cx, cy - 2, 1, 5, colour);
    p.fillRect(cx - 3, cy, 7, 1, colour);
    p.fillRect(cx, cy - 3, 1, 7, colour);
}

void Cross(QPainter& p, int cx, int cy)
{
    Smooth(p);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 2.5, cy - 2.5), QPointF(cx + 2.5, cy + 2.5));
    p.drawLine(QPointF(cx + 2.5, cy - 2.5), QPointF(cx - 2.5, cy + 2.5));
    p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 2.5, cy - 2.5), QPointF(cx + 2.5, cy + 2.5));
    p.drawLine(QPointF(cx + 2.5, cy - 2.5), QPointF(cx - 2.5, cy + 2.5));
}

void Pencil(QPainter& p)
{
    Smooth(p);
    p.save();
    p.translate(10.5, 9.5);
    p.rotate(-45);
    p.setPen(QPen(kOutline, 0.9));
    p.setBrush(QColor(250, 190, 40));
    p.drawRect(QRectF(-5, -1.6, 7.5, 3.2));
    p.setBrush(QColor(230, 160, 160));
    p.drawRect(QRectF(2.5, -1.6, 1.8, 3.2));
    QPolygonF tip;
    tip << QPointF(-5, -1.6) << QPointF(-7.5, 0) << QPointF(-5, 1.6);
    p.setBrush(QColor(240, 220, 180));
    p.drawPolygon(tip);
    p.restore();
}

void Magnifier(QPainter& p, const QString& sign)
{
    Smooth(p);
    p.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    QRadialGradient glass(5.5, 5.5, 6);
    glass.setColorAt(0, QColor(235, 245, 255));
    glass.setColorAt(1, QColor(170, 205, 240));
    p.setPen(QPen(kOutline, 1.3));
    p.setBrush(glass);
    p.drawEllipse(QPointF(6, 6), 5, 5);
    Crisp(p);
    if (sign == QLatin1String("+")) {
        p.fillRect(3, 5, 6, 2, kOutline);
        p.fillRect(5, 3, 2, 6, kOutline);
    } else if (sign == QLatin1String("-")) {
        p.fillRect(3, 5, 6, 2, kOutline);
    } else {
        // "1": a one-to-one scale.
        p.fillRect(6, 3, 1, 6, kOutline);
        p.fillRect(5, 4, 1, 1, kOutline);
        p.fillRect(5, 8, 3, 1, kOutline);
    }
}

void Glyph(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, int pixelSize)
{
    Smooth(p);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void Disc(QPainter& p, const QColor& colour)
{
    Smooth(p);
    QRadialGradient g(6, 5, 9);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 0.5, 14, 14));
}

void Padlock(QPainter& p)
{
    Smooth(p);
    p.setPen(QPen(kGreyDark.darker(130), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4, 1, 8, 9), 0, 180 * 16);
    p.drawLine(QPointF(4, 5.5), QPointF(4, 7));
    p.drawLine(QPointF(12, 5.5), QPointF(12, 7));
    Crisp(p);
    QLinearGradient g(0, 7, 0, 14);
    g.setColorAt(0, QColor(250, 210, 80));
    g.setColorAt(1, QColor(200, 150, 20));
    p.setPen(QColor(130, 90, 10));
    p.setBrush(g);
    p.drawRect(2, 7, 12, 7);
    p.fillRect(7, 9, 2, 3, QColor(90, 60, 10));
}

void Landscape(QPainter& p)
{
    Crisp(p);
    p.setPen(kOutline);
    p.setBrush(QColor(150, 200, 245));
    p.drawRect(0, 1, 15, 12);
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(11, 4.5), 2, 2);
    QPainterPath hill;
    hill.moveTo(1, 13);
    hill.lineTo(1, 10);
    hill.quadTo(5, 5, 9, 10);
    hill.quadTo(12, 8, 15, 10);
    hill.lineTo(15, 13);
    hill.closeSubpath();
    p.setBrush(QColor(60, 160, 60));
    p.drawPath(hill);
}

void Frames(QPainter& p)
{
    Crisp(p);
    p.setBrush(Qt::NoBrush);
    QPen dashed(kOutline, 1, Qt::CustomDashLine);
    dashed.setDashPattern({2, 1});
    p.setPen(dashed);
    p.drawRect(0, 1, 15, 12);
    p.setPen(QPen(kBlue, 1));
    p.drawRect(2, 3, 5, 3);
    p.drawRect(9, 3, 4, 8);
    p.setPen(QPen(kRed, 1));
    p.drawRect(2, 8, 5, 3);
}

void Refresh(QPainter& p)
{
    Smooth(p);
    p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(2.5, 2, 11, 11);
    p.drawArc(ring, 30 * 16, 130 * 16);
    p.drawArc(ring, 210 * 16, 130 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPolygonF top;
    top << QPointF(12.5, 0.5) << QPointF(15, 6) << QPointF(9.5, 5.5);
    p.drawPolygon(top);
    QPolygonF bottom;
    bottom << QPointF(3.5, 14.5) << QPointF(1, 9) << QPointF(6.5, 9.5);
    p.drawPolygon(bottom);
}

void Arrow(QPainter& p)
{
    Crisp(p);
    QPen dashed(kBlue, 1, Qt::CustomDashLine);
    dashed.setDashPattern({2, 2});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 11, 8);
    Smooth(p);
    QPolygonF arrow;
    arrow << QPointF(6, 4) << QPointF(6, 14.5) << QPointF(8.5, 12) << QPointF(10.5, 15) << QPointF(12, 14)
          << QPointF(10.2, 11) << QPointF(13.5, 10.8);
    p.setPen(QPen(kOutline, 0.9));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

void Sheet(QPainter& p)
{
    Crisp(p);
    p.setPen(kOutline);
    p.setBrush(kPaper);
    p.drawRect(1, 0, 13, 14);
    for (int i = 0; i < 4; ++i) {
        const int y = 3 + i * 3;
        p.fillRect(3, y, 2, 2, kBlue);
        p.fillRect(6, y, 6, 1, kGreyDark);
    }
}

// A curved arrow, pointing left (undo) or mirrored to the right (redo).
void TurnArrow(QPainter& p, bool redo)
{
    Smooth(p);
    if (redo) {
        p.translate(kToolbarWidth, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(4.5, 6.5);
    arc.cubicTo(8, 3, 14, 4, 13.5, 9);
    arc.cubicTo(13, 12.5, 9.5, 13, 7.5, 13);
    p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPolygonF head;
    head << QPointF(0.5, 7.5) << QPointF(6.5, 2.5) << QPointF(7, 9.5);
    p.setPen(QPen(kBlue.darker(130), 0.8));
    p.setBrush(kBlueLight.darker(115));
    p.drawPolygon(head);
}

} // namespace

QPixmap ToolbarImage(int commandId)
{
    QImage image = Canvas();
    QPainter p(&image);
    switch (commandId) {
    case ID_FILE_NEW_PROJECT:
        Page(p, 2, 0, 11, 14);
        Smooth(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 190, 20));
        {
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                const double r = i % 2 ? 1.6 : 3.6;
                const double a = -M_PI / 2 + i * M_PI / 5;
                star << QPointF(11.5 + r * std::cos(a), 11 + r * std::sin(a));
            }
            p.setPen(QPen(QColor(170, 110, 0), 0.7));
            p.drawPolygon(star);
        }
        break;
    case ID_FILE_OPEN_PROJECT:
        Folder(p, true);
        break;
    case ID_FILE_SAVE_PROJECT:
        Crisp(p);
        p.setPen(kOutline);
        p.setBrush(kBlue);
        p.drawRect(1, 0, 13, 14);
        p.fillRect(4, 1, 8, 5, kPaper);
        p.fillRect(5, 3, 6, 1, kGreyDark);
        p.fillRect(4, 9, 8, 5, kGrey);
        p.fillRect(9, 10, 2, 3, kOutline);
        break;
    case ID_EDIT_UNDO:
        TurnArrow(p, false);
        break;
    case ID_EDIT_REDO:
        TurnArrow(p, true);
        break;
    case ID_EDIT_ADD_MODE:
        ModeWindow(p);
        Plus(p, 12, 11, kGreen);
        break;
    case ID_EDIT_REMOVE_MODE:
        ModeWindow(p);
        Cross(p, 12, 11);
        break;
    case ID_EDIT_RENAME_MODE:
        ModeWindow(p);
        Pencil(p);
        break;
    case ID_EDIT_CONTROL_INFO:
        Disc(p, kBlue);
        Glyph(p, QRectF(1, 0, 14, 15), QStringLiteral("i"), Qt::white, 11);
        break;
    case ID_EDIT_ADD_CONTROL:
        ControlButton(p);
        Plus(p, 12, 11, kGreen);
        break;
    case ID_EDIT_REMOVE_CONTROL:
        ControlButton(p);
        Cross(p, 12, 11);
        break;
    case ID_EDIT_LOCK_CONTROL:
        Padlock(p);
        break;
    case ID_EDIT_CONTROL_PROPERTIES:
        Sheet(p);
        break;
    case ID_EDIT_OPEN_CONTROL_DIRECTORY:
        Folder(p, false);
        Crisp(p);
        p.setPen(kOutline);
        p.setBrush(QColor(150, 200, 245));
        p.drawRect(7, 7, 8, 7);
        p.fillRect(8, 11, 7, 3, QColor(60, 160, 60));
        p.fillRect(12, 8, 2, 2, QColor(250, 200, 40));
        break;
    case ID_EDIT_SELECT_CONTROL:
        Arrow(p);
        break;
    case ID_VIEW_ZOOM_IN:
        Magnifier(p, QStringLiteral("+"));
        break;
    case ID_VIEW_ZOOM_OUT:
        Magnifier(p, QStringLiteral("-"));
        break;
    case ID_VIEW_ZOOM_NORMAL:
        Magnifier(p, QStringLiteral("1"));
        break;
    case ID_VIEW_REFRESH:
        Refresh(p);
        break;
    case ID_VIEW_SHOW_FRAMES:
        Frames(p);
        break;
    case ID_VIEW_SHOW_IMAGES:
        Landscape(p);
        break;
    case ID_APP_ABOUT:
        Disc(p, QColor(30, 120, 190));
        Glyph(p, QRectF(1, 0, 14, 15), QStringLiteral("?"), Qt::white, 11);
        break;
    default:
        p.end();
        return {};
    }
    p.end();
    return QPixmap::fromImage(image);
}

QIcon ToolbarIcon(int commandId)
{
    const QPixmap image = ToolbarImage(commandId);
    if (image.isNull())
        return {};
    QImage faint = image.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < faint.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(faint.scanLine(y));
        for (int x = 0; x < faint.width(); ++x) {
            // Light grey of the pixel's brightness, at a third of its opacity.
            const int grey = 128 + qGray(row[x]) / 2;
            row[x] = qRgba(grey, grey, grey, qAlpha(row[x]) / 3);
        }
    }
    QIcon icon(image);
    icon.addPixmap(QPixmap::fromImage(faint), QIcon::Disabled);
    return icon;
}

QPixmap LockIcon()
{
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    Smooth(p);
    QPainterPath triangle;
    triangle.moveTo(8, 1);
    triangle.lineTo(15.2, 14.5);
    triangle.lineTo(0.8, 14.5);
    triangle.closeSubpath();
    QLinearGradient g(0, 1, 0, 15);
    g.setColorAt(0, QColor(255, 230, 90));
    g.setColorAt(1, QColor(240, 185, 10));
    p.setPen(QPen(QColor(120, 80, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(triangle);
    Crisp(p);
    p.fillRect(7, 5, 2, 5, Qt::black);
    p.fillRect(7, 11, 2, 2, Qt::black);
    p.end();
    return QPixmap::fromImage(image);
}

// The program icon is drawn once as an SVG (resources/icons) and rendered into the
// hicolor sizes that are also installed for the desktop; the window icon uses the same files.
constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QPixmap ProgramPixmap(int size)
{
    for (int available : kProgramIconSizes) {
        if (available == size)
            return QPixmap(QStringLiteral(":/icons/program/%1.png").arg(size));
    }
    return ProgramIcon().pixmap(size, size);
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(QStringLiteral(":/icons/program/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace Icons
