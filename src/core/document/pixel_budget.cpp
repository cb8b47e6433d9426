/*
 * Finds the longest side a control may take within the pixel budget by trying candidate
 * rectangles, each costed by the control's own compiled image count on top of what the rest of the
 * skin uses.
 */
#include "document/pixel_budget.h"

#include <algorithm>

#include "document/skin.h"

int SideWithinBudget(const CSkin& skin, const CSkinControl& control, int otherSide, int side, bool widthFirst)
{
    if (side <= 1 || otherSide <= 0)
        return std::max(side, 1);
    const CRect& r = control.GetRect();
    const auto use = [&](int s) {
        const CRect next = widthFirst ? CRect{r.left, r.top, r.left + otherSide, r.top + s}
                                      : CRect{r.left, r.top, r.left + s, r.top + otherSide};
        return control.CompiledImagePixels(next);
    };
    const std::uint64_t total = skin.CountPixels();
    // A placed control is already part of the total, so its present share is taken out; otherwise
    // it would count twice.
    const std::uint64_t own = control.IsPlaced() ? control.CompiledImagePixels(r) : 0;
    const std::uint64_t others = total - std::min(total, own);
    if (others + use(side) <= CSkin::kMaxImportPixels)
        return side;
    // The images grow with the side: the longest that fits, found by halving.
    int low = 1;
    int high = side;
    while (low < high) {
        // Rounded up so that mid is always above low: with low 4 and high 5, mid is 5. Rounded
        // down it would stay 4 and the loop could run forever.
        const int mid = low + (high - low + 1) / 2;
        if (others + use(mid) <= CSkin::kMaxImportPixels)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}
