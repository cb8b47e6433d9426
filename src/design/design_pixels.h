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

// Whether a layer of a mode (depth 1) or one of its children (depth 2) can become
// a body or a control image, and so is worth rendering: the others are only listed.
bool IsWantedLayer(const std::string& label, const std::string& parentLabel, int depth);
