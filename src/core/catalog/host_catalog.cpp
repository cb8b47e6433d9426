/*
 * Holds the host's skinnable controls as a constant table and turns it into the catalog that the
 * rest of the program reads. The first call of Instance runs the constructor, which copies each
 * Row into a HostControlEntry and resolves its menu and own rectangle into at most two placements,
 * the menu title first. Table order becomes entry order, so moving a row changes what users of the
 * catalog see. The remaining functions are stateless: they map enum values to display names and
 * cut group paths at "|" for the dialog text and the menu groups.
 */
#include "catalog/host_catalog.h"

#include <array>
#include <optional>

namespace {

using T = HostControlType;

// The title rectangles of the host's eight top-level menus, in the menu bar row.
enum Menu { kNoMenu = -1, kFile, kEdit, kView, kPlay, kProcess, kTools, kOptions, kHelp };
// Indexed by Menu, so the order here must match the enumerators from kFile = 0 to kHelp = 7; a
// title inserted in only one of the two places would shift the later menus. Each right edge equals
// the next left edge. As right edges are exclusive, x = 31 belongs to Edit and not to File, and no
// point of the row lies in two titles.
constexpr std::array<CRect, 8> kMenuTitles = {{
    {3, 29, 31, 48},    // File
    {31, 29, 61, 48},   // Edit
    {61, 29, 95, 48},   // View
    {95, 29, 165, 48},  // Play/Record
    {165, 29, 214, 48}, // Process
    {214, 29, 251, 48}, // Tools
    {251, 29, 300, 48}, // Options
    {300, 29, 333, 48}, // Help
}};

// Toolbar buttons are 23 x 23 in the row y 49..72, grouped by separators.
constexpr CRect Tb(int left) { return {left, 49, left + 23, 72}; }

// One table line, initialized by position, so reordering the fields means reordering every row.
// `menu` and `own` are independent, which gives four cases: both set ("new": the File title and a
// toolbar button), only a menu ("exit"), only a rectangle ("volume"), or neither ("main_menu",
// which ends up with no placement). `kind` describes `own` alone and has no effect when `own` is
// empty. An empty caption marks an element without a command text, and MenuHierarchyText depends
// on that.
struct Row {
    T type;
    const char* id;
    const char* caption;
    const char* group;
    Menu menu;                     // the menu title placement, if any (always first)
    PlacementKind kind;            // kind of the second placement
    std::optional<CRect> own;      // the toolbar or window rectangle, if any
};

// Short names that keep each table row on one line. A row ending in `WN, NO` does not lie in the
// window body: the kind is only a filler there, because the constructor reads it just when a
// rectangle is present.
constexpr PlacementKind TB = PlacementKind::Toolbar;
constexpr PlacementKind WN = PlacementKind::Window;
constexpr std::nullopt_t NO = std::nullopt;

// The window body layout matches the host window picture drawn by the designer
// from these very rectangles. Rows: properties group (left) and position/status
// (right), volume and level row, the selection slider with the selection group
// beside it, the sound image, then the edit strip and the transport strip.
const Row kRows[] = {
    {T::MainMenuButton, "main_menu", "", "Main window", kNoMenu, WN, NO},
    {T::MinimizeButton, "minimize", "", "Main window", kNoMenu, WN, NO},
    {T::Button, "new", "New", "Menu|File", kFile, TB, Tb(3)},
    {T::Button, "open", "Open", "Menu|File", kFile, TB, Tb(26)},
    {T::Button, "save", "Save", "Menu|File", kFile, TB, Tb(49)},
    {T::Button, "save_as", "Save As", "Menu|File", kFile, WN, NO},
    {T::Button, "save_selection_as", "Save selection as", "Menu|File", kFile, WN, CRect{283, 370, 306, 392}},
    {T::Button, "save_repaired_mp3_file_as", "Save repaired MP3 file as", "Menu|File|Save special", kFile, WN, NO},
    {T::Button, "save_as_mono_file", "Save as mono file with channel mixing", "Menu|File|Save special", kFile, WN, NO},
    {T::Button, "save_based_on_split_conditions", "Save based on split conditions", "Menu|File|Save special", kFile, WN, NO},
    {T::Button, "delete_current_file", "Delete/Recycle current file", "Menu|File", kFile, WN, NO},
    {T::Button, "properties", "Properties", "Menu|File", kFile, WN, NO},
    {T::Button, "tag", "Tag", "Menu|File", kFile, WN, NO},
    {T::Button, "view_log", "View log", "Menu|File", kFile, WN, NO},
    {T::Button, "exit", "Exit", "Menu|File", kFile, WN, NO},
    {T::Button, "undo", "UnDo", "Menu|Edit", kEdit, TB, Tb(153)},
    {T::Button, "redo", "ReDo", "Menu|Edit", kEdit, TB, Tb(176)},
    {T::CheckButton, "boundary_click_suppression", "Boundary click suppression", "Menu|Edit", kEdit, WN, NO},
    {T::Button, "cut", "Cut", "Menu|Edit", kEdit, WN, CRect{168, 370, 191, 392}},
    {T::Button, "copy", "Copy", "Menu|Edit", kEdit, WN, CRect{191, 370, 214, 392}},
    {T::Button, "paste", "Paste", "Menu|Edit", kEdit, WN, CRect{214, 370, 237, 392}},
    {T::Button, "delete_selection", "Delete selection", "Menu|Edit", kEdit, WN, CRect{237, 370, 260, 392}},
    {T::Button, "delete_except_selection", "Delete except selection", "Menu|Edit", kEdit, WN, CRect{260, 370, 283, 392}},
    {T::Button, "insert_file_at_current_position", "Insert a file at current position", "Menu|Edit", kEdit, WN, NO},
    {T::Button, "insert_seconds_of_silence", "Insert ... seconds of silence", "Menu|Edit|Insert special", kEdit, WN, NO},
    {T::Button, "set_duration_of_silence_to_insert", "Set duration of silence to be inserted", "Menu|Edit|Insert special", kEdit, WN, NO},
    {T::Button, "set_beginning_of_selection", "Set beginning of selection", "Menu|Edit|Selection", kEdit, WN, CRect{287, 300, 310, 322}},
    {T::Button, "shift_beginning_of_selection_left", "Shift beginning of selection left by 0.1s", "Menu|Edit|Selection", kEdit, WN, CRect{310, 300, 333, 322}},
    {T::Button, "shift_beginning_of_selection_right", "Shift beginning of selection right by 0.1s", "Menu|Edit|Selection", kEdit, WN, NO},
    {T::Button, "go_to_beginning_of_selection", "Go to beginning of selection", "Menu|Edit|Selection", kEdit, WN, CRect{333, 300, 356, 322}},
    {T::Button, "set_end_of_selection", "Set end of selection", "Menu|Edit|Selection", kEdit, WN, CRect{287, 326, 310, 348}},
    {T::Button, "shift_end_of_selection_left", "Shift end of selection left by 0.1s", "Menu|Edit|Selection", kEdit, WN, CRect{310, 326, 333, 348}},
    {T::Button, "shift_end_of_selection_right", "Shift end of selection right by 0.1s", "Menu|Edit|Selection", kEdit, WN, NO},
    {T::Button, "go_to_end_of_selection", "Go to end of selection", "Menu|Edit|Selection", kEdit, WN, CRect{333, 326, 356, 348}},
    {T::Button, "flip_selection", "Flip selection", "Menu|Edit|Selection", kEdit, WN, CRect{356, 300, 379, 322}},
    {T::Button, "select_all", "Select all", "Menu|Edit|Selection", kEdit, WN, NO},
    {T::Button, "toggle_selection_off", "Toggle selection off", "Menu|Edit|Selection", kEdit, WN, CRect{379, 300, 402, 322}},
    {T::CheckButton, "stop_playing_at_selection_boundary", "Stop playing at selection boundary", "Menu|Edit", kEdit, WN, CRect{356, 326, 379, 348}},
    {T::CheckButton, "show_sound_image_in_separate_window", "Show Sound Image in Separate Window", "Menu|View", kView, WN, CRect{8, 370, 31, 392}},
    {T::CheckButton, "show_playlist_window", "Show Playlist Window", "Menu|View", kView, WN, NO},
    {T::CheckButton, "always_on_top", "Always on Top", "Menu|View", kView, WN, NO},
    {T::CheckButton, "show_peak_levels", "Show Peak Levels", "Menu|View", kView, WN, NO},
    {T::Button, "play", "Play", "Menu|Play/Record", kPlay, WN, CRect{253, 422, 288, 443}},
    {T::Button, "play_selection", "Play selection", "Menu|Play/Record|Special play", kPlay, WN, NO},
    {T::Button, "play_first_seconds_of_selection", "Play the first 4 seconds of the selection", "Menu|Play/Record|Special play", kPlay, WN, NO},
    {T::Button, "play_last_seconds_of_selection", "Play the last 4 seconds of the selection", "Menu|Play/Record|Special play", kPlay, WN, NO},
    {T::Button, "pause", "Pause", "Menu|Play/Record", kPlay, WN, CRect{288, 422, 323, 443}},
    {T::Button, "stop", "Stop", "Menu|Play/Record", kPlay, WN, CRect{323, 422, 358, 443}},
    {T::Button, "record", "Record", "Menu|Play/Record", kPlay, WN, CRect{358, 422, 393, 443}},
    {T::CheckButton, "monitoring_mode", "Monitoring mode", "Menu|Play/Record", kPlay, WN, NO},
    {T::Button, "split_now", "Split now", "Menu|Play/Record", kPlay, TB, Tb(205)},
    {T::Button, "go_to_start", "To Start", "Menu|Play/Record|Go", kPlay, WN, CRect{38, 422, 62, 443}},
    {T::Button, "go_to_left_by", "Left by ...", "Menu|Play/Record|Go", kPlay, WN, CRect{62, 422, 86, 443}},
    {T::Button, "go_to_right_by", "Right by ...", "Menu|Play/Record|Go", kPlay, WN, CRect{145, 422, 169, 443}},
    {T::Button, "go_to_end", "To End", "Menu|Play/Record|Go", kPlay, WN, CRect{169, 422, 193, 443}},
    {T::Button, "jump_to_time", "Jump to time", "Menu|Play/Record|Go", kPlay, WN, CRect{201, 422, 225, 443}},
    {T::Button, "add_current_pos_to_jump_list", "Add current position to the Jump list", "Menu|Play/Record|Go", kPlay, WN, NO},
    {T::Button, "use_previous_step", "Use previous step", "Menu|Play/Record|Go", kPlay, WN, NO},
    {T::Button, "use_next_step", "Use next step", "Menu|Play/Record|Go", kPlay, WN, NO},
    {T::Button, "edit_step_list", "Edit step list", "Menu|Play/Record|Go", kPlay, WN, NO},
    {T::CheckButton, "repeat_playback_mode", "Repeat playback mode", "Menu|Play/Record", kPlay, TB, Tb(228)},
    {T::RadioButton, "append_recording_mode", "Append recording mode", "Menu|Play/Record", kPlay, TB, Tb(257)},
    {T::RadioButton, "insert_recording_mode", "Insert recording mode", "Menu|Play/Record", kPlay, TB, Tb(280)},
    {T::CheckButton, "prerecording_last_seconds", "Pre-recording ... last seconds", "Menu|Play/Record", kPlay, WN, NO},
    {T::Button, "clear_prerecording_buffer", "Clear pre-recording buffer", "Menu|Play/Record", kPlay, WN, NO},
    {T::CheckButton, "autostop_recording", "Auto-stop recording", "Menu|Play/Record", kPlay, TB, Tb(309)},
    {T::Button, "interrupt_work", "Interrupt work", "Menu|Play/Record", kPlay, TB, Tb(332)},
    {T::Button, "normalization_and_dc_offset", "Normalization and DC offset", "Menu|Process", kProcess, WN, NO},
    {T::Button, "fading_effects", "Fading Effects", "Menu|Process", kProcess, WN, NO},
    {T::Button, "pause_reduction", "Pause reduction", "Menu|Process", kProcess, WN, NO},
    {T::Button, "find_next_split_point", "Find next split point", "Menu|Tools|Manual split", kTools, WN, CRect{43, 370, 66, 392}},
    {T::Button, "delete_before_current_position", "Delete before current position", "Menu|Tools|Manual split", kTools, WN, CRect{66, 370, 89, 392}},
    {T::Button, "save_delete_before_current_position", "Save and delete before current position", "Menu|Tools|Manual split", kTools, WN, CRect{89, 370, 112, 392}},
    {T::CheckButton, "use_save_as_dialog", "Use Save As dialog", "Menu|Tools|Manual split", kTools, WN, CRect{112, 370, 135, 392}},
    {T::Button, "scheduler", "Scheduler", "Menu|Tools", kTools, TB, Tb(101)},
    {T::CheckButton, "batch_processing", "Batch processing", "Menu|Tools", kTools, TB, Tb(124)},
    {T::CheckButton, "show_active_sound_app", "Show active sound applications", "Menu|Tools", kTools, WN, NO},
    {T::Button, "recording_wizard", "Recording wizard", "Menu|Tools", kTools, WN, NO},
    {T::Button, "settings", "Settings", "Menu|Options", kOptions, TB, Tb(78)},
    {T::Button, "recording_source_and_parameters", "Recording source and parameters", "Menu|Options", kOptions, WN, CRect{215, 159, 394, 182}},
    {T::Button, "playing_volume_and_recording_level", "Playing volume and recording level", "Menu|Options", kOptions, WN, CRect{318, 203, 360, 223}},
    {T::CheckButton, "auto_set_optimal_recording_level", "Automatically set optimal recording level", "Menu|Options", kOptions, WN, CRect{272, 203, 314, 223}},
    {T::Button, "system_settings", "System settings", "Menu|Options", kOptions, WN, NO},
    {T::Button, "system_mixer", "System mixer", "Menu|Options", kOptions, WN, CRect{364, 203, 402, 223}},
    {T::Button, "help_topics", "Help Topics", "Menu|Help", kHelp, WN, NO},
    {T::Button, "help_homepage", "Auralis homepage", "Menu|Help|Internet Links", kHelp, WN, NO},
    {T::Button, "help_faq", "Frequently Asked Questions", "Menu|Help|Internet Links", kHelp, WN, NO},
    {T::Button, "help_updates", "Check for updates", "Menu|Help", kHelp, WN, NO},
    {T::Button, "help_about", "About Auralis", "Menu|Help", kHelp, WN, NO},
    {T::TextLabel, "sound_format", "", "Main window|Properties group", kNoMenu, WN, CRect{12, 90, 203, 103}},
    {T::TextLabel, "sound_format_info", "", "Main window|Properties group", kNoMenu, WN, CRect{12, 105, 203, 118}},
    {T::TextLabel, "lost_seconds_of_other_format", "", "Main window|Properties group", kNoMenu, WN, CRect{12, 120, 203, 133}},
    {T::TextLabel, "data_size", "", "Main window|Properties group", kNoMenu, WN, CRect{12, 135, 203, 148}},
    {T::TextLabel, "duration", "", "Main window|Properties group", kNoMenu, WN, CRect{12, 150, 203, 163}},
    {T::TextLabel, "in_out_both_percent", "", "Main window|Properties group", kNoMenu, WN, CRect{12, 165, 203, 178}},
    {T::Panel, "status_panel", "", "Main window|Status group", kNoMenu, WN, CRect{215, 106, 406, 121}},
    {T::TextLabel, "status", "", "Main window|Status group", kNoMenu, WN, CRect{218, 107, 300, 120}},
    {T::TextLabel, "level_percent", "", "Main window|Status group", kNoMenu, WN, CRect{302, 107, 348, 120}},
    {T::TextLabel, "level_db", "", "Main window|Status group", kNoMenu, WN, CRect{350, 107, 403, 120}},
    {T::Bitmap, "level_left", "", "Main window|Status group", kNoMenu, WN, CRect{235, 123, 362, 134}},
    {T::Bitmap, "level_right", "", "Main window|Status group", kNoMenu, WN, CRect{235, 136, 362, 147}},
    {T::Slider, "volume", "", "Main window|Playing volume and recording level group", kNoMenu, WN, CRect{38, 203, 115, 223}},
    {T::Slider, "level", "", "Main window|Playing volume and recording level group", kNoMenu, WN, CRect{150, 203, 227, 223}},
    {T::TextLabel, "level_value", "", "Main window|Playing volume and recording level group", kNoMenu, WN, CRect{230, 206, 266, 219}},
    {T::Slider, "selection", "", "Main window", kNoMenu, WN, CRect{5, 240, 278, 271}},
    {T::TextLabel, "position", "", "Main window", kNoMenu, WN, CRect{215, 78, 406, 102}},
    {T::Bitmap, "sound_image_1", "", "Main window|Sound Image group", kNoMenu, WN, CRect{17, 287, 266, 316}},
    {T::Bitmap, "sound_image_2", "", "Main window|Sound Image group", kNoMenu, WN, CRect{17, 318, 266, 347}},
    {T::TextLabel, "mouse_position_in_snd_image", "", "Main window|Sound Image group", kNoMenu, WN, CRect{17, 349, 266, 362}},
    {T::TextLabel, "selection_left", "", "Main window|Selection group", kNoMenu, WN, CRect{324, 252, 402, 265}},
    {T::TextLabel, "selection_right", "", "Main window|Selection group", kNoMenu, WN, CRect{324, 267, 402, 280}},
    {T::TextLabel, "selection_length", "", "Main window|Selection group", kNoMenu, WN, CRect{324, 282, 402, 295}},
    {T::ComboBox, "list_steps", "", "Main window", kNoMenu, WN, CRect{86, 422, 145, 443}},
};

// Adds the kind to a plain rectangle. The four edges are passed by position and are all integers,
// so a swapped pair would still compile; keep the order left, top, right, bottom of PlacementRect.
PlacementRect Placement(const CRect& r, PlacementKind kind)
{
    return PlacementRect{r.left, r.top, r.right, r.bottom, kind};
}

} // namespace

// The returned view refers to a string literal and stays valid for the whole run, so callers may
// keep it without copying.
std::string_view HostControlTypeName(HostControlType type)
{
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added type that has no name yet.
    switch (type) {
    case T::MainMenuButton: return "main menu button";
    case T::MinimizeButton: return "minimize button";
    case T::Button: return "button";
    case T::CheckButton: return "check button";
    case T::RadioButton: return "radio button";
    case T::TextLabel: return "text label";
    case T::Panel: return "panel";
    case T::Slider: return "slider";
    case T::Bitmap: return "bitmap";
    case T::ComboBox: return "combo box";
    }
    // Reached only for a value outside the enumerators, which a cast from an integer can produce;
    // the result is then an empty text instead of undefined behavior.
    return "";
}

// Groups more coarsely than HostControlTypeName: the main menu button, the minimize button and
// ordinary buttons share one root, so the ten types give eight distinct roots. A new type needs a
// case in both functions.
std::string_view HostControlTypeRoot(HostControlType type)
{
    switch (type) {
    case T::MainMenuButton:
    case T::MinimizeButton:
    case T::Button: return "Buttons";
    case T::CheckButton: return "Check buttons";
    case T::RadioButton: return "Radio buttons";
    case T::TextLabel: return "Text labels";
    case T::Panel: return "Panels";
    case T::Slider: return "Sliders";
    case T::Bitmap: return "Bitmaps";
    case T::ComboBox: return "Combo boxes";
    }
    // As in HostControlTypeName, only a value that is no enumerator gets here.
    return "";
}

// Names the three kinds by where the rectangle lies, not by the type of the control: a check
// button with a toolbar rectangle still gives "toolbar".
std::string_view PlacementKindName(PlacementKind kind)
{
    switch (kind) {
    case PlacementKind::MenuTitle: return "menu";
    case PlacementKind::Toolbar: return "toolbar";
    case PlacementKind::Window: return "window";
    }
    return "";
}

// Expands kRows into m_entries, one entry for each row and in the same order. The row for "new"
// becomes an entry with two placements: the File title {3, 29, 31, 48} as MenuTitle, then {3, 49,
// 26, 72} as Toolbar. Ids are not checked for duplicates here; if a second row used an existing
// id, Find would keep returning the first, while iteration would show both.
CHostCatalog::CHostCatalog()
{
    // The final size is known, so the vector allocates once and no entry is moved while the table
    // is read.
    m_entries.reserve(std::size(kRows));
    for (const Row& row : kRows) {
        HostControlEntry e;
        e.type = row.type;
        e.id = row.id;
        e.caption = row.caption;
        e.groupPath = row.group;
        // The test must come before the lookup, since kNoMenu is -1 and would index far outside
        // kMenuTitles. Adding the title before the own rectangle keeps the rule that a menu title
        // is the first placement.
        if (row.menu != kNoMenu)
            e.placements.push_back(Placement(kMenuTitles[row.menu], PlacementKind::MenuTitle));
        // An empty optional adds nothing, so a command without a rectangle of its own keeps just
        // its menu title.
        if (row.own)
            e.placements.push_back(Placement(*row.own, row.kind));
        // `e` is created anew in each pass, so its strings and placements can be moved out instead
        // of copied.
        m_entries.push_back(std::move(e));
    }
}

// The constructor is private, so callers get the catalog through this reference. Should
// construction throw, for example for lack of memory, the static counts as not initialized and the
// next call tries again.
const CHostCatalog& CHostCatalog::Instance()
{
    // A function-local static is constructed exactly once, even with threads.
    static const CHostCatalog catalog;
    // Returned as const, so the entries cannot change after construction; that is what keeps
    // pointers and iterators into them valid.
    return catalog;
}

// A linear search in catalog order that compares the ids byte by byte, so "save" is found but
// "Save" is not. The result points into m_entries; the catalog owns it and the caller must not
// delete it.
const HostControlEntry* CHostCatalog::Find(std::string_view id) const noexcept
{
    for (const HostControlEntry& e : m_entries)
        if (e.id == id)
            return &e;
    // An unknown id is a normal outcome and not an error, so callers have to test for null before
    // using the result.
    return nullptr;
}

// Copies each part into its own string, so the result does not depend on the lifetime of the path.
// Empty parts are kept: "Menu||File" gives "Menu", "" and "File", and a path ending in "|" gives
// an empty last segment.
std::vector<std::string> SplitGroupPath(std::string_view groupPath)
{
    std::vector<std::string> segments;
    // Without this exit the loop below would return one empty segment for an empty path instead of
    // none.
    if (groupPath.empty())
        return segments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = groupPath.find('|', start);
        // The last segment has no bar behind it and takes everything that is left. For "Menu|File"
        // the first pass finds the bar at 4 and stores "Menu"; the second starts at 5, finds none
        // and stores "File".
        segments.emplace_back(groupPath.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos)
            break;
        // May equal the length of the path when it ends in "|"; substr accepts that position and
        // yields an empty text.
        start = bar + 1;
    }
    return segments;
}

// Builds the text from the segments of SplitGroupPath. "Play" in "Menu|Play/Record" becomes
// "Play/Record - Play".
std::string MenuHierarchyText(const HostControlEntry& entry)
{
    // The caption decides, not the path: elements of the main window have a group path too, but no
    // command text to show.
    if (entry.caption.empty())
        return "N/a";
    std::vector<std::string> segments = SplitGroupPath(entry.groupPath);
    std::string text;
    // Starts at 1 to leave out the root segment. A path with one segment or none skips the loop,
    // and the caption stands alone.
    for (std::size_t i = 1; i < segments.size(); ++i)
        text += segments[i] + " - ";
    return text + entry.caption;
}

// Commands in submenus are reached through the same title as their parent menu, so cutting at the
// second bar gives them one common group. For "Menu|Edit|Selection" the bars are at 4 and 9, and
// the first nine characters are "Menu|Edit".
std::string MenuGroupPath(std::string_view groupPath)
{
    const std::size_t first = groupPath.find('|');
    if (first == std::string_view::npos)
        return std::string(groupPath);
    // When there is no second bar this is npos, and substr then returns the whole path, so
    // "Menu|File" comes back unchanged.
    const std::size_t second = groupPath.find('|', first + 1);
    return std::string(groupPath.substr(0, second));
}
