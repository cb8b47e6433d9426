/*
 * Turns rectangles, points, colours, booleans and versions into short text and back. The numeric
 * readers all go through ParseNumbers, which zeroes its output and then has ReadNumber take one
 * component at a time, advancing a shared position. Bad input therefore shows up only as zeros or
 * held values, and the wrappers drop the count that would tell a short text from a full one.
 */
#include "io/value_encoding.h"

#include <climits>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int Clamp(long long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Reads one number at `pos` (white space, sign, digits); false when none stands there.
bool ReadNumber(std::string_view text, size_t& pos, int& value)
{
    // Works on a copy of the position: on failure `pos` and `value` stay untouched, so the
    // caller's 0 stands.
    size_t i = pos;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    long long v = 0;
    // The test before each step keeps v at or below 2147483647 * 10 + 9, far inside 64 bits.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (v <= INT_MAX)
            v = v * 10 + (text[i] - '0'); // past the limit the digits only go on being read
    // The sign is applied before clamping, so "-2147483648" comes out exact.
    value = Clamp(negative ? -v : v);
    pos = i;
    return true;
}

} // namespace

int ParseNumbers(std::string_view text, char separator, int* out, int count)
{
    for (int k = 0; k < count; ++k)
        out[k] = 0;
    size_t pos = 0;
    int read = 0;
    while (read < count) {
        if (read > 0) {
            // The separator must directly follow the digits: "1, 2" gives two numbers, "1 ,2" only
            // the first.
            if (pos >= text.size() || text[pos] != separator)
                break;
            ++pos;
        }
        if (!ReadNumber(text, pos, out[read]))
            break;
        ++read;
    }
    return read;
}

std::string FormatRect(const CRect& rect)
{
    // In 64 bits: the width of an extreme rectangle does not fit an int.
    const long long w = static_cast<long long>(rect.right) - rect.left;
    const long long h = static_cast<long long>(rect.bottom) - rect.top;
    return std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' + std::to_string(w) + ',' + std::to_string(h);
}

CRect ParseRect(std::string_view text)
{
    int v[4];
    ParseNumbers(text, ',', v, 4);
    // Added in 64 bits, then held: "10,0,2147483647,5" gives right 2147483647, not a wrapped
    // negative.
    return CRect{v[0], v[1], Clamp(static_cast<long long>(v[0]) + v[2]), Clamp(static_cast<long long>(v[1]) + v[3])};
}

std::string FormatPoint(const CPoint& point)
{
    return std::to_string(point.x) + ',' + std::to_string(point.y);
}

CPoint ParsePoint(std::string_view text)
{
    int v[2];
    ParseNumbers(text, ',', v, 2);
    return CPoint{v[0], v[1]};
}

std::string FormatColor(ColorRef color)
{
    return std::to_string(ColorRed(color)) + ',' + std::to_string(ColorGreen(color)) + ',' + std::to_string(ColorBlue(color));
}

ColorRef ParseColor(std::string_view text)
{
    int v[3];
    ParseNumbers(text, ',', v, 3);
    return MakeColor(static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]), static_cast<unsigned>(v[2]));
}

std::string FormatBool(bool value)
{
    return value ? "true" : "false";
}

bool ParseBool(std::string_view text)
{
    return text == "true";
}

std::string FormatVersion(const VersionParts& parts)
{
    return std::to_string(parts[0]) + '.' + std::to_string(parts[1]) + '.' + std::to_string(parts[2]) + '.' +
           std::to_string(parts[3]);
}

VersionParts ParseVersion(std::string_view text)
{
    VersionParts parts{};
    ParseNumbers(text, '.', parts.data(), 4);
    return parts;
}

bool VersionFits(std::string_view text)
{
    // An overlong part is held at INT_MAX and so still fails; empty text reads as zeros and fits.
    for (const int part : ParseVersion(text))
        if (part > kMaxVersionPart)
            return false;
    return true;
}
