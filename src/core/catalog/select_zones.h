#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"
#include "catalog/host_catalog.h"

// One clickable area of the select-by-image picture: either a control zone
// (a toolbar or window rectangle; selects the control) or a group zone (a menu
// title; selects the menu's group in the tree).
struct SelectZone {
    CRect rect;
    std::string controlId;  // empty for a group zone
    std::string groupPath;  // empty for a control zone

    bool IsGroup() const noexcept { return controlId.empty(); }
};

// The zones in catalog order. `groupControlsBy` is the tree grouping setting:
// 1 (by type) leaves out the menu title zones, since the tree has no menu
// groups then. Each distinct menu title gives one zone, from the first entry of
// its menu.
std::vector<SelectZone> BuildSelectZones(const CHostCatalog& catalog, int groupControlsBy);

// Index of the zone under (x, y), or -1. Among the zones containing the point
// the innermost wins (the one inside the most other candidates), then the
// earliest in list order, so a label inside a panel stays reachable.
int HitTestZones(const std::vector<SelectZone>& zones, int x, int y);
