/*
 * Helpers shared by the design readers: converting a Qt image to the core's pixel array, adding up
 * the area about to be rendered, and choosing from labels and depth which layers get rendered.
 */
#include "design_pixels.h"

#include <cstring>

#include "base/messages.h"
#include "catalog/host_catalog.h"
#include "document/skin_design.h"

CArgbPixels ToArgbPixels(const QImage& image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    CArgbPixels out;
    out.width = straight.width();
    out.height = straight.height();
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * std::size_t(out.width), straight.constScanLine(y),
                    std::size_t(out.width) * sizeof(std::uint32_t));
    return out;
}

void CPixelBudget::Take(const std::string& layer, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // Widened to 64 bits before multiplying, so the area of two large int sides cannot overflow.
    m_used += std::uint64_t(width) * std::uint64_t(height);
    if (width > kMaxBitmapSide || height > kMaxBitmapSide || m_used > kMaxDesignPixels)
        ThrowMessage(IDS_DESIGN_TOO_MANY_PIXELS, kMaxDesignPixels, layer, width, height);
}

bool IsWantedLayer(const std::string& label, const std::string& parentLabel, int depth)
{
    // A child at depth 2 is judged by its parent's label, not its own.
    const std::string& control = depth == 1 ? label : parentLabel;
    return (depth == 1 && label == "body") || CHostCatalog::Instance().Find(control) != nullptr;
}
