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

using ::CentreOffset;
using ::ClampToInt;

// Reads a decimal integer the way the project file's number attributes are read:
// leading blanks and a sign allowed, trailing text ignored. False when the text
// does not start with a number; `value` is then unchanged.
bool ParseDecimal(std::string_view text, int& value);

// Element with `id` as its first attribute.
CXmlNode& AddControlElement(CXmlNode& parent, std::string_view name, const std::string& id);

} // namespace controls_detail
