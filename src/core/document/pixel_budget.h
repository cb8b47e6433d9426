#pragma once

#include <cstdint>

#include "base/geometry.h"

class CSkin;
class CSkinControl;

// Pixels a skin's bitmaps take, each counted once for every use, as an import
// counts them against CSkin::kMaxImportPixels: a skin beyond it could be
// compiled but never read back.

// The pixels of the image files `control` would have at `rect`: one image of the
// rectangle's size for each of its image files (a slider's thumbs, smaller, are
// counted at its size too).
std::uint64_t ControlPixelUse(const CSkinControl& control, const CRect& rect);

// Every mode's body and the images of its placed controls.
std::uint64_t SkinPixelUse(const CSkin& skin);

// The longest side, at most `side`, that keeps the skin within the budget when
// `control` takes a rectangle of `otherSide` by that side; at least 1.
int SideWithinBudget(const CSkin& skin, const CSkinControl& control, int otherSide, int side);
