#pragma once

// Small helpers shared by the control classes' readers and writers.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/geometry.h"

class CXmlNode;

namespace controls_detail {

// Sums and differences of coordinates read from files can leave 32 bits; they
// are computed wide and held at the limits instead of wrapping.
constexpr int ClampToInt(std::int64_t v) noexcept
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// x + (w - v) / 2: where an image of size v goes so that it is centred in [x, x + w).
constexpr int CentreOffset(std::int64_t low, std::int64_t high, std::int64_t size) noexcept
{
    return ClampToInt((low + high - size) / 2);
}

// Reads a decimal integer the way the project file's number attributes are read:
// leading blanks and a sign allowed, trailing text ignored. False when the text
// does not start with a number; `value` is then unchanged.
bool ParseDecimal(std::string_view text, int& value);

// Element with `id` as its first attribute.
CXmlNode& AddControlElement(CXmlNode& parent, std::string_view name, const std::string& id);

} // namespace controls_detail
