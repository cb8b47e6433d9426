#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QSettings;

// The designer's few persistent values, under Brightfold/AuralisSkinDesignTool
// (the registry key on Windows, Qt's per-user settings file elsewhere).
// A value read once, or written, is answered from a cache for the rest of the
// run: a later change by another program is not seen.
class CSettings
{
public:
    static constexpr const char* kOrganization = "Brightfold";
    static constexpr const char* kApplication = "AuralisSkinDesignTool";
    static constexpr const char* kGroupControlsBy = "GroupControlsBy";
    static constexpr const char* kShowControlImages = "ShowControlImages";
    static constexpr const char* kRecentProjectLocation = "RecentProjectLocation";
    static constexpr const char* kRecentDocumentList = "Recent Document List";
    // The program "Edit image" opens image files with; empty: the desktop's choice.
    static constexpr const char* kImageEditor = "ImageEditor";
    // The body editor's layout aids.
    static constexpr const char* kSnapToGuides = "SnapToGuides";
    static constexpr const char* kShowGrid = "ShowGrid";
    static constexpr const char* kFollowDesign = "FollowDesign";
    static constexpr const char* kGridSize = "GridSize";
    static constexpr const char* kTreePaneWidth = "TreePaneWidth"; // pixels, as the user left it
    static constexpr const char* kShowRulers = "ShowRulers";

    // The program's one instance.
    static CSettings& Instance();

    // --- The settings, each with its one default. Every reader goes through these,
    // so a menu mark and the behaviour it stands for always agree.
    // What the body editor shows: any stored value other than 0 and 1 draws only the
    // selected control.
    enum class ControlDisplay { Frames, Images, SelectedOnly };
    ControlDisplay Display();
    void SetDisplay(ControlDisplay display); // Frames or Images
    // The skin tree groups by type when this is not 0 (1 is written); the select-by-image
    // dialog takes the number itself.
    int32_t GroupControlsBy();
    bool GroupsByType() { return GroupControlsBy() != 0; }
    void SetGroupsByType(bool byType);
    // Snapping while dragging: on unless 0 is stored.
    bool SnapsToGuides();
    void SetSnapToGuides(bool on);
    // "Follow the design": updates from the design file whenever it is saved; off
    // unless 1 is stored.
    bool FollowsDesign();
    void SetFollowDesign(bool on);
    // The grid: shown when 1 is stored; its size in body pixels, as stored.
    bool ShowsGrid();
    void SetShowGrid(bool on);
    static constexpr int kDefaultGridSize = 8;
    int32_t GridSize();
    void SetGridSize(int32_t size);
    // The rulers along the body editor: shown unless 0 is stored.
    bool ShowsRulers();
    void SetShowRulers(bool on);
    // The guides of one mode, under a key made by ModeGuidesKey (panes/mode_guides.h),
    // in their text form; empty when there are none.
    std::string ModeGuides(const std::string& key);
    void SetModeGuides(const std::string& key, const std::string& text);
    // Pixels, as the user left the splitter.
    int32_t TreePaneWidth();
    bool HasTreePaneWidth();
    void SetTreePaneWidth(int32_t width);
    std::string ImageEditor();
    void SetImageEditor(const std::string& program);
    std::string RecentProjectLocation();
    void SetRecentProjectLocation(const std::string& location);

    // False (and `value` untouched) when the value is missing or unreadable.
    bool GetString(const std::string& name, std::string& value);
    bool GetNumber(const std::string& name, int32_t& value);
    // False when the store cannot be written; the cache takes the value anyway.
    bool SetString(const std::string& name, const std::string& value);
    bool SetNumber(const std::string& name, int32_t value);

    // The value or a default, for the typed accessors above.
    int32_t Number(const std::string& name, int32_t fallback);
    std::string String(const std::string& name, const std::string& fallback = {});

    // Drops the caches, as a new run of the program would start.
    void ForgetCache();

    // The underlying store, for the recent-project list which keeps its own sub-key.
    static std::unique_ptr<QSettings> OpenStore();

private:
    std::map<std::string, std::string> m_strings;
    std::map<std::string, int32_t> m_numbers;
};
