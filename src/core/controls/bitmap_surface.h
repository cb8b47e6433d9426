#pragma once

#include "controls/drawing_surface.h"

// A drawing surface over a bitmap, 1:1. Text is not drawn: the core has no fonts.
class CBitmapSurface : public CDrawingSurface
{
public:
    explicit CBitmapSurface(CSkinBitmap& target) : m_target(target) {}

    void DrawBitmap(const CSkinBitmap& bitmap, int x, int y) override;
    void DrawBitmapTransparent(const CSkinBitmap& bitmap, int x, int y) override;
    void DrawText(const std::string& text, const CRect& rect, const CFontSpec& font, ColorRef colour,
                  TextAlign align) override;

private:
    CSkinBitmap& m_target;
};
