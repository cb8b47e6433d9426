#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

// What kind of control the host has under an id. The values are internal; only
// their order and names matter.
enum class HostControlType : std::int32_t {
    MainMenuButton = 0,
    MinimizeButton = 1,
    Button = 2,
    CheckButton = 3,
    RadioButton = 4,
    TextLabel = 5,
    Panel = 6,
    Slider = 7,
    Bitmap = 8,
    ComboBox = 9,
};

// The name the info dialog shows for a type ("main menu button", ... "combo box").
std::string_view HostControlTypeName(HostControlType type);

// The root item of the type-grouped tree for a type ("Buttons", ... "Combo boxes").
std::string_view HostControlTypeRoot(HostControlType type);

// Where a placement rectangle lies in the host window picture.
enum class PlacementKind : std::int32_t {
    MenuTitle = 0, // the title of the host menu the command is reached through (menu bar row)
    Toolbar = 1,   // the command's own toolbar button (toolbar row)
    Window = 2,    // the control itself in the window body
};

// "menu", "toolbar" or "window".
std::string_view PlacementKindName(PlacementKind kind);

// A rectangle in host window picture coordinates; right and bottom exclusive.
struct PlacementRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    PlacementKind kind = PlacementKind::Window;

    constexpr CRect Rect() const noexcept { return CRect{left, top, right, bottom}; }
    constexpr bool Contains(int x, int y) const noexcept { return Rect().Contains(x, y); }
    constexpr bool SameRect(const PlacementRect& o) const noexcept { return Rect() == o.Rect(); }
    constexpr bool operator==(const PlacementRect&) const noexcept = default;
};

// One skinnable control of the host.
struct HostControlEntry {
    HostControlType type = HostControlType::Button;
    std::string id;         // the host's id; unique, lower case
    std::string caption;    // the host's caption of the command; empty for the window's own elements
    std::string groupPath;  // "Menu|File|Save special", "Main window|Status group"; segments split at "|"
    std::vector<PlacementRect> placements; // at most two; a menu title always first

    bool IsMenuCommand() const { return groupPath == "Menu" || groupPath.rfind("Menu|", 0) == 0; }
};

// The host's fixed set of skinnable controls, built once from constants and
// read-only afterwards, so any thread may read it.
class CHostCatalog {
public:
    // The one catalog. Built on the first call (thread-safe); lives until exit.
    static const CHostCatalog& Instance();

    CHostCatalog(const CHostCatalog&) = delete;
    CHostCatalog& operator=(const CHostCatalog&) = delete;

    // All entries in catalog order; this order is observable (tree order, zone order).
    const std::vector<HostControlEntry>& Entries() const noexcept { return m_entries; }
    std::size_t Count() const noexcept { return m_entries.size(); }
    std::vector<HostControlEntry>::const_iterator begin() const noexcept { return m_entries.begin(); }
    std::vector<HostControlEntry>::const_iterator end() const noexcept { return m_entries.end(); }

    // The first entry whose id equals `id` exactly (case-sensitive), or nullptr.
    const HostControlEntry* Find(std::string_view id) const noexcept;

private:
    CHostCatalog();
    std::vector<HostControlEntry> m_entries;
};

// Size of the host window picture the placement rectangles refer to.
inline constexpr int kHostPictureWidth = 413;
inline constexpr int kHostPictureHeight = 450;

// Splits a group path at every "|" (an empty path gives no segments).
std::vector<std::string> SplitGroupPath(std::string_view groupPath);

// The info dialog's "Menu hierarchy:" text: "N/a" for an empty caption, otherwise
// the path without its first segment, then the caption, joined with " - "
// ("File - Save special - Save repaired MP3 file as").
std::string MenuHierarchyText(const HostControlEntry& entry);

// The group a menu title rectangle stands for: the path up to, not including,
// its second "|" ("Menu|File" for "Menu|File|Save special"); the whole path
// when it has no second "|".
std::string MenuGroupPath(std::string_view groupPath);
