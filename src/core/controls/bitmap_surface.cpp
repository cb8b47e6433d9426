/*
 * Forwards both bitmap calls to the source bitmap, which draws itself onto the target; the surface
 * holds a reference, so the target must outlive it.
 */
#include "controls/bitmap_surface.h"

#include "io/skin_bitmap.h"

void CBitmapSurface::DrawBitmap(const CSkinBitmap& bitmap, int x, int y)
{
    bitmap.Draw(m_target, x, y);
}

void CBitmapSurface::DrawBitmapTransparent(const CSkinBitmap& bitmap, int x, int y)
{
    bitmap.DrawTransparent(m_target, x, y);
}

void CBitmapSurface::DrawText(const std::string&, const CRect&, const CFontSpec&, ColorRef, TextAlign) {}
