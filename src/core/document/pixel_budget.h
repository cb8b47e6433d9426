#pragma once

#include "base/geometry.h"

class CSkin;
class CSkinControl;

// The longest side, at most `side`, that keeps the skin within the pixels its
// import takes (CSkin::kMaxImportPixels, counted as CSkin::CountPixels counts them)
// when `control` gets a rectangle of `otherSide` by that side (`widthFirst`: the
// side is the height). At least 1.
int SideWithinBudget(const CSkin& skin, const CSkinControl& control, int otherSide, int side, bool widthFirst);
