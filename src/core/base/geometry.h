#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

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

// Rectangles are in body-bitmap pixels: left and top inclusive, right and bottom exclusive.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const noexcept { return right - left; }
    constexpr int Height() const noexcept { return bottom - top; }
    constexpr bool IsEmpty() const noexcept { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const noexcept { return x >= left && x < right && y >= top && y < bottom; }
    constexpr bool operator==(const CRect&) const noexcept = default;
};

struct CPoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const CPoint&) const noexcept = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr bool operator==(const CSize&) const noexcept = default;
};

// A colour value: red in the low byte, green in the second, blue in the third; the fourth is 0.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColor(unsigned r, unsigned g, unsigned b) noexcept
{
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned ColorRed(ColorRef c) noexcept { return c & 0xFFu; }
constexpr unsigned ColorGreen(ColorRef c) noexcept { return (c >> 8) & 0xFFu; }
constexpr unsigned ColorBlue(ColorRef c) noexcept { return (c >> 16) & 0xFFu; }
