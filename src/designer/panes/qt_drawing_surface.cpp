/*
 * Draws bitmaps and text given in body coordinates through a QPainter in view coordinates, using
 * the map's scale and scroll. Bitmaps go through DrawPart, which asks VisibleSource for the pixels
 * that meet the clip and draws only those. The clip stays within the exposed rectangle, and each
 * drawing call restores the painter's state.
 */
#include "panes/qt_drawing_surface.h"

#include <cmath>
#include <map>
#include <tuple>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "io/skin_bitmap.h"

QImage WrapBitmap(const CSkinBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        return {};
    // The image refers to the bitmap's memory without copying it, so the bitmap must outlive the
    // image and keep its pixels in place. Format_RGB32 ignores the top byte of each pixel.
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  static_cast<qsizetype>(bitmap.Stride()), QImage::Format_RGB32);
}

// The returned reference stays valid because entries are never removed and a std::map does not
// move them.
const QFont& CellHeightFont(const std::string& face, int cellHeight, int weight)
{
    using Key = std::tuple<std::string, int, int>;
    static std::map<Key, QFont> cache;
    const Key key{face, cellHeight, weight};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    QFont font(QString::fromStdString(face));
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    const int cell = std::max(1, cellHeight);
    font.setPixelSize(cell);
    // Qt's pixel size is the em height; a cell also holds the internal leading.
    const int measured = QFontMetrics(font).height();
    // Shrinks the font in proportion: for a cell of 20 that measures 25, the pixel size becomes 20
    // * 20 / 25 = 16. A font that already fits is not enlarged.
    if (measured > cell)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / measured))));
    return cache.emplace(key, font).first->second;
}

CQtDrawingSurface::CQtDrawingSurface(QPainter& painter, const BodyGeometry::CViewMapping& map, const QRect& exposed)
    : m_painter(painter), m_map(map), m_exposed(exposed), m_clip(exposed)
{
}

void CQtDrawingSurface::SetClip(const QRect& viewRect) { m_clip = viewRect.intersected(m_exposed); }

void CQtDrawingSurface::ResetClip() { m_clip = m_exposed; }

QRect CQtDrawingSurface::VisibleSource(const CSkinBitmap& bitmap, int x, int y) const
{
    if (bitmap.IsEmpty() || m_clip.isEmpty())
        return {};
    const double s = m_map.scale;
    // Body pixels that meet the clip, rounded outwards.
    const int bx0 = static_cast<int>(std::floor((m_clip.left() + m_map.scrollX) / s));
    const int by0 = static_cast<int>(std::floor((m_clip.top() + m_map.scrollY) / s));
    const int bx1 = static_cast<int>(std::ceil((m_clip.right() + 1 + m_map.scrollX) / s));
    const int by1 = static_cast<int>(std::ceil((m_clip.bottom() + 1 + m_map.scrollY) / s));
    const QRect body = QRect(QPoint(bx0, by0), QPoint(bx1 - 1, by1 - 1)).intersected(QRect(x, y, bitmap.Width(), bitmap.Height()));
    if (body.isEmpty())
        return {};
    // Made relative to the bitmap: body column 7 of a bitmap placed at x = 5 is its column 2.
    return body.translated(-x, -y);
}

void CQtDrawingSurface::DrawPart(const CSkinBitmap& bitmap, int x, int y, bool transparent)
{
    const QRect source = VisibleSource(bitmap, x, y);
    if (source.isEmpty())
        return;
    const CRect body{x + source.left(), y + source.top(), x + source.left() + source.width(),
                     y + source.top() + source.height()};
    const CRect v = m_map.ToView(body);
    const QRect target(v.left, v.top, v.right - v.left, v.bottom - v.top);

    m_painter.save();
    // The source was rounded outwards to whole body pixels, so the target can reach past the clip
    // and has to be cut here.
    m_painter.setClipRect(m_clip);
    if (!transparent) {
        m_painter.drawImage(target, WrapBitmap(bitmap), source);
    } else {
        // Only the visible part is copied, left out where the host leaves it out
        // (the skin viewer draws by the same rule).
        QImage part(source.size(), QImage::Format_ARGB32);
        const BitmapPixel* bits = bitmap.Bits();
        for (int row = 0; row < source.height(); ++row) {
            const BitmapPixel* in = bits + static_cast<std::size_t>(source.top() + row) * bitmap.Width() + source.left();
            auto* out = reinterpret_cast<QRgb*>(part.scanLine(row));
            for (int col = 0; col < source.width(); ++col) {
                // Each pixel is either fully clear or fully opaque: 0x00123456 becomes 0xFF123456.
                // Without the alpha bits an ARGB32 image would draw it as invisible.
                out[col] = IsTransparentPixel(in[col]) ? 0u : (in[col] | 0xFF000000u);
            }
        }
        m_painter.drawImage(target, part);
    }
    m_painter.restore();
}

void CQtDrawingSurface::DrawBitmap(const CSkinBitmap& bitmap, int x, int y) { DrawPart(bitmap, x, y, false); }

void CQtDrawingSurface::DrawBitmapTransparent(const CSkinBitmap& bitmap, int x, int y) { DrawPart(bitmap, x, y, true); }

void CQtDrawingSurface::DrawText(const std::string& text, const CRect& rect, const CFontSpec& font, ColorRef colour,
                                 TextAlign align)
{
    const CRect v = m_map.ToView(rect);
    const QRect target(v.left, v.top, v.right - v.left, v.bottom - v.top);
    const QRect clip = target.intersected(m_clip);
    if (clip.isEmpty())
        return;
    // The height is scaled before the font is looked up, so each zoom level gets its own font: 16
    // at scale 1.5 asks for a cell of 24.
    const int cell = static_cast<int>(std::lround(font.cellHeight * m_map.scale));
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    flags |= align == TextAlign::Center ? Qt::AlignHCenter : align == TextAlign::Right ? Qt::AlignRight : Qt::AlignLeft;

    m_painter.save();
    m_painter.setClipRect(clip);
    m_painter.setFont(CellHeightFont(font.face, cell, font.weight));
    m_painter.setPen(QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour)));
    // Laid out in the whole target, not the clip, so that centred or right-aligned text stays in
    // place when only part of it is repainted.
    m_painter.drawText(target, flags, QString::fromStdString(text));
    m_painter.restore();
}
