#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/host_catalog.h"
#include "catalog/select_zones.h"

namespace {

int CountGroups(const std::vector<SelectZone>& zones)
{
    int n = 0;
    for (const SelectZone& z : zones)
        n += z.IsGroup();
    return n;
}

} // namespace

TEST(SelectZones, OneZonePerControlRectangleAndOnePerMenu)
{
    const CHostCatalog& cat = CHostCatalog::Instance();
    const auto byInterface = BuildSelectZones(cat, 0);
    EXPECT_EQ(byInterface.size(), 79u);
    EXPECT_EQ(CountGroups(byInterface), 8);

    std::vector<std::string> groups;
    for (const SelectZone& z : byInterface)
        if (z.IsGroup()) {
            groups.push_back(z.groupPath);
            EXPECT_TRUE(z.rect.top == 29 && z.rect.bottom == 48) << z.groupPath;
        } else {
            EXPECT_TRUE(z.groupPath.empty()) << z.controlId;
            EXPECT_NE(z.controlId, "main_menu");
            EXPECT_NE(z.controlId, "minimize");
        }
    EXPECT_EQ(groups, (std::vector<std::string>{"Menu|File", "Menu|Edit", "Menu|View", "Menu|Play/Record",
                          "Menu|Process", "Menu|Tools", "Menu|Options", "Menu|Help"}));
    // The first zones follow catalog order: File's title comes with `new`, then its toolbar button.
    EXPECT_EQ(byInterface[0].groupPath, "Menu|File");
    EXPECT_EQ(byInterface[1].controlId, "new");

    const auto byType = BuildSelectZones(cat, 1);
    EXPECT_EQ(byType.size(), 71u);
    EXPECT_EQ(CountGroups(byType), 0);

    // Any other stored value keeps the menu zones.
    EXPECT_EQ(CountGroups(BuildSelectZones(cat, 7)), 8);
}

TEST(SelectZones, HitTestFindsTheControlOrTheMenuUnderThePoint)
{
    const auto zones = BuildSelectZones(CHostCatalog::Instance(), 0);
    auto at = [&](int x, int y) -> std::string {
        const int i = HitTestZones(zones, x, y);
        if (i < 0)
            return "-";
        return zones[i].IsGroup() ? "group:" + zones[i].groupPath : zones[i].controlId;
    };
    struct Case { int x, y; const char* expected; };
    const Case cases[] = {
        {270, 430, "play"},
        {253, 422, "play"},                 // left and top inclusive
        {288, 430, "pause"},                // right exclusive: next button
        {3, 29, "group:Menu|File"},
        {30, 47, "group:Menu|File"},
        {31, 40, "group:Menu|Edit"},
        {340, 40, "-"},                     // menu bar right of Help
        {0, 0, "-"},
        {10, 60, "new"},
        {100, 10, "-"},                     // caption bar
        // Inside the status panel the label wins; elsewhere on the panel, the panel.
        {220, 110, "status"},
        {404, 110, "status_panel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;

    // Every zone is reachable at its own centre, except where a nested zone covers it.
    for (const SelectZone& z : zones) {
        const int i = HitTestZones(zones, (z.rect.left + z.rect.right) / 2, (z.rect.top + z.rect.bottom) / 2);
        ASSERT_GE(i, 0);
        if (zones[i].controlId != z.controlId) {
            EXPECT_TRUE(zones[i].rect.left >= z.rect.left && zones[i].rect.right <= z.rect.right &&
                        zones[i].rect.top >= z.rect.top && zones[i].rect.bottom <= z.rect.bottom)
                << z.controlId << z.groupPath << " covered by " << zones[i].controlId;
        }
    }
}
