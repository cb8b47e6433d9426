#pragma once

#include <QRect>

#include "controls/drawing_surface.h"
#include "panes/body_editor_geometry.h"

class QFont;
class QPainter;

// The body editor's drawing surface: controls draw in body pixels and this maps
// them onto the view with its zoom and scroll. Only what lies inside the
// current clip (the exposed part of the view, narrowed to the control being
// drawn) is ever scaled and drawn.
class CQtDrawingSurface : public CDrawingSurface
{
public:
    CQtDrawingSurface(QPainter& painter, const BodyGeometry::CViewMapping& map, const QRect& exposed);

    // Narrows drawing to `viewRect` within the exposed part.
    void SetClip(const QRect& viewRect);
    // Back to the whole exposed part.
    void ResetClip();

    void DrawBitmap(const CSkinBitmap& bitmap, int x, int y) override;
    void DrawBitmapTransparent(const CSkinBitmap& bitmap, int x, int y) override;
    void DrawText(const std::string& text, const CRect& rect, const CFontSpec& font, ColorRef colour,
                  TextAlign align) override;

private:
    // The part of the bitmap at (x, y) that meets the clip, in bitmap pixels.
    QRect VisibleSource(const CSkinBitmap& bitmap, int x, int y) const;
    void DrawPart(const CSkinBitmap& bitmap, int x, int y, bool transparent);

    QPainter& m_painter;
    BodyGeometry::CViewMapping m_map;
    QRect m_exposed;
    QRect m_clip;
};

// A font whose cell height (ascent + descent) is `cellHeight` pixels, as the
// labels and text controls ask for them. Cached: the same request gives the
// same font without measuring again.
const QFont& CellHeightFont(const std::string& face, int cellHeight, int weight);

// A view of a bitmap's pixels as an image, without copying.
class QImage;
QImage WrapBitmap(const CSkinBitmap& bitmap);
