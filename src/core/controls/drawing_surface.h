#pragma once

#include <string>

#include "base/geometry.h"

class CSkinBitmap;

// Horizontal alignment of a text label; the values are those of the project file's order.
enum class TextAlign : int { Left = 0, Center = 1, Right = 2 };

// The font a text label draws with: made from the label's face, size and weight.
struct CFontSpec {
    std::string face = "Tahoma";
    int cellHeight = 10;   // in logical pixels of the surface (one body-bitmap pixel in the editor)
    int weight = 400;      // 700 bold, 400 normal
    bool operator==(const CFontSpec&) const = default;
};

// Where controls draw themselves. Coordinates are body-bitmap pixels; the
// designer's surface maps them to the screen with its zoom, the core's
// CBitmapSurface draws into a bitmap 1:1.
class CDrawingSurface
{
public:
    virtual ~CDrawingSurface() = default;

    // Copies the whole bitmap with its top-left corner at x, y.
    virtual void DrawBitmap(const CSkinBitmap& bitmap, int x, int y) = 0;
    // The same, except that pixels of the colour of the bitmap's own pixel (0, 0)
    // leave the surface unchanged.
    virtual void DrawBitmapTransparent(const CSkinBitmap& bitmap, int x, int y) = 0;
    // One line of text in `rect`, centred vertically, aligned horizontally by
    // `align`, on a transparent background.
    virtual void DrawText(const std::string& text, const CRect& rect, const CFontSpec& font, ColorRef colour,
                          TextAlign align) = 0;
};
