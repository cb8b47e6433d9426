/*
 * Turns catalog placements into clickable zones and finds the zone under a point, returning an
 * index into the very list that BuildSelectZones made.
 */
#include "catalog/select_zones.h"

#include <algorithm>

std::vector<SelectZone> BuildSelectZones(const CHostCatalog& catalog, int groupControlsBy)
{
    std::vector<SelectZone> zones;
    for (const HostControlEntry& e : catalog) {
        if (e.type == HostControlType::MainMenuButton || e.type == HostControlType::MinimizeButton)
            continue;
        for (const PlacementRect& p : e.placements) {
            const CRect r = p.Rect();
            if (p.kind != PlacementKind::MenuTitle) {
                zones.push_back({r, e.id, {}});
                continue;
            }
            if (groupControlsBy == 1)
                continue;
            // Commands of one menu repeat its title rectangle, so only its first occurrence
            // becomes a zone.
            const bool seen = std::any_of(zones.begin(), zones.end(), [&](const SelectZone& z) { return z.rect == r; });
            if (!seen)
                zones.push_back({r, {}, MenuGroupPath(e.groupPath)});
        }
    }
    return zones;
}

namespace {

bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

} // namespace

int HitTestZones(const std::vector<SelectZone>& zones, int x, int y)
{
    std::vector<int> hits;
    for (std::size_t i = 0; i < zones.size(); ++i)
        if (zones[i].rect.Contains(x, y))
            hits.push_back(static_cast<int>(i));
    int best = -1;
    int bestDepth = -1;
    for (int i : hits) {
        int depth = 0;
        // Counts the other hit zones that enclose this one. At (220, 110) "status" lies inside
        // "status_panel", so it has depth 1 against 0 and wins.
        for (int j : hits)
            if (j != i && Inside(zones[i].rect, zones[j].rect))
                ++depth;
        // Strictly greater, so equal depths, as with identical rectangles, keep the earlier zone.
        if (depth > bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    return best;
}
