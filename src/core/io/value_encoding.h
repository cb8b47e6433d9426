#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/geometry.h"

// Text forms of the values that XML attributes carry. Writing gives plain decimal
// numbers. Reading is lenient and never fails: numbers are read from the start, each
// may follow white space and carry a sign, consecutive numbers are separated by exactly
// one comma (a dot in a version); reading stops at the first character that does not
// fit and every component not read is 0. Numbers beyond 32 bits are held at the limit.

// "left,top,width,height"
std::string FormatRect(const CRect& rect);
// x, y, w, h give left x, top y, right x + w, bottom y + h (held within 32 bits).
CRect ParseRect(std::string_view text);

// "x,y"
std::string FormatPoint(const CPoint& point);
CPoint ParsePoint(std::string_view text);

// "red,green,blue"
std::string FormatColor(ColorRef color);
// Each component is taken modulo 256 ("300,0,0" is 44).
ColorRef ParseColor(std::string_view text);

// "true" / "false"; only exactly "true" reads as true.
std::string FormatBool(bool value);
bool ParseBool(std::string_view text);

// "major.minor.release.build"; "1.2" reads as 1, 2, 0, 0.
using VersionParts = std::array<int, 4>;
std::string FormatVersion(const VersionParts& parts);
VersionParts ParseVersion(std::string_view text);
// The largest part a version can have: the version resource keeps 16 bits a part.
constexpr int kMaxVersionPart = 65535;
// Whether a version text fits a skin file: no part read from it is above
// kMaxVersionPart. Negative parts are stored as their low 16 bits, as they always were.
bool VersionFits(std::string_view text);

// The lenient reader under all of the above: up to `count` numbers separated by
// `separator`; returns how many were read and leaves the rest of `out` at 0.
int ParseNumbers(std::string_view text, char separator, int* out, int count);
