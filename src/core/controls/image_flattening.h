#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "io/skin_bitmap.h"

class CSkinControl;

// An image as paint programs save it: 0xAARRGGBB pixels with straight (not
// premultiplied) alpha, rows from the top down, `width` pixels each.
struct CArgbPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The project's own 24-bit form of an image with alpha, for a skin whose host
// knows no alpha, only the transparent colour: fully transparent pixels become
// RGB 255, 0, 255; opaque ones keep their colour; partly transparent ones are
// blended onto what lies beneath them, the pixels of `backdrop` with the
// image's top-left corner at `origin` (black where the image reaches past the
// backdrop, or everywhere when there is none). A blend that happens to give the
// transparent colour is moved off it by one step of red, so that it stays seen.
// Throws CMyException when the size passes the bitmap limits.
CBitmapPixels FlattenImage(const CArgbPixels& image, const CSkinBitmap* backdrop, CPoint origin);

// Where the host draws image `state` of `control`, of the given size, on the
// mode's body: its top-left corner in body pixels. Images are centred on the
// control's rectangle; a slider's thumbs on the thumb at the left end of its
// track, where the designer's default thumbs are taken from.
CPoint ImageOriginOnBody(const CSkinControl& control, std::string_view state, CSize size);
