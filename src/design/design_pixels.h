#pragma once

#include <cstdint>
#include <string>

#include <QImage>

#include "controls/image_flattening.h"

// A QImage in the core's straight-alpha 0xAARRGGBB form.
CArgbPixels ToArgbPixels(const QImage& image);

// Counts the pixels a reader renders against kMaxDesignPixels, before it renders
// them; raises CMyException when a layer would pass the budget.
class CPixelBudget
{
public:
    void Take(const std::string& layer, int width, int height);

private:
    std::uint64_t m_used = 0;
};
