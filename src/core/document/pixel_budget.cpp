#include "document/pixel_budget.h"

#include <algorithm>

#include "document/skin.h"

std::uint64_t ControlPixelUse(const CSkinControl& control, const CRect& rect)
{
    if (!control.HasImages() || rect.IsEmpty())
        return 0;
    const std::uint64_t area = std::uint64_t(std::int64_t{rect.right} - rect.left) *
                               std::uint64_t(std::int64_t{rect.bottom} - rect.top);
    return area * control.GetImageFileStates().size();
}

std::uint64_t SkinPixelUse(const CSkin& skin)
{
    std::uint64_t total = 0;
    for (const auto& [id, mode] : skin.Modes()) {
        const CSkinBitmap& body = mode->BodyBitmap();
        total += std::uint64_t(std::max(body.Width(), 0)) * std::uint64_t(std::max(body.Height(), 0));
        for (const CSkinControl* control : mode->GetPlacedControls())
            total += ControlPixelUse(*control, control->GetRect());
    }
    return total;
}

int SideWithinBudget(const CSkin& skin, const CSkinControl& control, int otherSide, int side)
{
    const std::uint64_t files = control.HasImages() ? control.GetImageFileStates().size() : 0;
    if (files == 0 || otherSide <= 0 || side <= 1)
        return std::max(side, 1);
    const std::uint64_t total = SkinPixelUse(skin);
    const std::uint64_t own = control.IsPlaced() ? ControlPixelUse(control, control.GetRect()) : 0;
    const std::uint64_t others = total - std::min(total, own);
    if (others >= CSkin::kMaxImportPixels)
        return 1;
    const std::uint64_t room = (CSkin::kMaxImportPixels - others) / files / std::uint64_t(otherSide);
    return int(std::clamp<std::uint64_t>(room, 1, std::uint64_t(side)));
}
