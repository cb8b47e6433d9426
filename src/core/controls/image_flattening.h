#pragma once

#include <string_view>

#include "base/geometry.h"
#include "io/skin_bitmap.h"

class CSkinControl;

// The rule that flattens images with alpha, FlattenImage, lives with the bitmaps
// (io/skin_bitmap.h): every BMP file read with alpha goes through it.

// Where the host draws image `state` of `control`, of the given size, on the
// mode's body: its top-left corner in body pixels. Images are centred on the
// control's rectangle; a slider's thumbs on the thumb at the left end of its
// track, where the designer's default thumbs are taken from.
CPoint ImageOriginOnBody(const CSkinControl& control, std::string_view state, CSize size);

// What lies beneath image `state` of `control` on its mode's body, for flattening an
// image file with alpha exactly as the designer flattens an image it loads.
CBackdrop BackdropOf(const CSkinControl& control, std::string_view state);
