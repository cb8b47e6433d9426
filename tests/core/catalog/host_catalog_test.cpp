/*
 * Checks the host control catalog as data: its order, ids, types, captions, group paths and
 * rectangles. The small helpers look up entries, which throws on an unknown id, and compare
 * rectangles whose right and bottom edges are exclusive. Some tests pin chosen rows exactly, while
 * others walk the whole catalog for rules that tie group paths to placements and keep the
 * rectangles drawable. The last one covers the functions that turn types and group paths into
 * display text. A change to the catalog usually means updating the counts and positions here as
 * well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/host_catalog.h"

namespace {

const CHostCatalog& Cat() { return CHostCatalog::Instance(); }

// Throws instead of returning null, so callers can use the reference at once and a misspelled id
// fails the test with its name in the message.
const HostControlEntry& Entry(const std::string& id)
{
    const HostControlEntry* e = Cat().Find(id);
    if (!e)
        throw std::runtime_error("no catalog entry " + id);
    return *e;
}

// The rectangle of the first placement of `kind`, or an empty one.
CRect Own(const HostControlEntry& e, PlacementKind kind)
{
    for (const PlacementRect& p : e.placements)
        if (p.kind == kind)
            return p.Rect();
    return {};
}

// Shared edges count as inside, so two equal rectangles are each inside the other. Callers that
// need real nesting must also test a != b.
bool Inside(const CRect& a, const CRect& b)
{
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// The strict comparisons let neighbours touch: titles spanning 3 to 31 and 31 to 61 share x = 31
// but do not overlap.
bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Rectangles are compared through this text so that a failed check prints the four coordinates.
std::string Str(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace

TEST(HostCatalog, HasTheHostsEntriesInOrderWithUniqueLowerCaseIds)
{
    // This must be an ASSERT: the position table below indexes up to entry 112, which would be out
    // of range in a shorter catalog.
    ASSERT_EQ(Cat().Count(), 113u);
    std::set<std::string> ids;
    for (const HostControlEntry& e : Cat()) {
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        EXPECT_FALSE(e.id.empty());
        EXPECT_TRUE(std::all_of(e.id.begin(), e.id.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        })) << e.id;
        EXPECT_LE(e.placements.size(), 2u) << e.id;
    }

    // Positions that pin the order (1-based).
    const std::pair<int, const char*> order[] = {{1, "main_menu"}, {2, "minimize"}, {3, "new"}, {8, "save_repaired_mp3_file_as"},
        {43, "play"}, {62, "append_recording_mode"}, {89, "help_about"}, {90, "sound_format"}, {96, "status_panel"},
        {105, "selection"}, {113, "list_steps"}};
    for (const auto& [pos, id] : order)
        EXPECT_EQ(Cat().Entries()[pos - 1].id, id) << pos;

    // The expected counts add up to 113, the size of the catalog, so an entry of some other type
    // cannot slip in unnoticed. A type that does not occur reads as 0 from the map.
    std::map<HostControlType, int> perType;
    for (const HostControlEntry& e : Cat())
        ++perType[e.type];
    EXPECT_EQ(perType[HostControlType::MainMenuButton], 1);
    EXPECT_EQ(perType[HostControlType::MinimizeButton], 1);
    EXPECT_EQ(perType[HostControlType::Button], 71);
    EXPECT_EQ(perType[HostControlType::CheckButton], 14);
    EXPECT_EQ(perType[HostControlType::RadioButton], 2);
    EXPECT_EQ(perType[HostControlType::TextLabel], 15);
    EXPECT_EQ(perType[HostControlType::Panel], 1);
    EXPECT_EQ(perType[HostControlType::Slider], 3);
    EXPECT_EQ(perType[HostControlType::Bitmap], 4);
    EXPECT_EQ(perType[HostControlType::ComboBox], 1);
}

TEST(HostCatalog, FindIsExactAndCaseSensitive)
{
    // ASSERT stops the test here, because the next line dereferences the result.
    ASSERT_NE(Cat().Find("play"), nullptr);
    EXPECT_EQ(Cat().Find("play")->caption, "Play");
    EXPECT_EQ(Cat().Find("Play"), nullptr);
    EXPECT_EQ(Cat().Find("MAIN_MENU"), nullptr);
    // A prefix of an existing id must not match.
    EXPECT_EQ(Cat().Find("pla"), nullptr);
    EXPECT_EQ(Cat().Find(""), nullptr);
    EXPECT_EQ(&CHostCatalog::Instance(), &Cat());
}

TEST(HostCatalog, EveryThreadSeesTheOneCatalog)
{
    std::vector<const CHostCatalog*> seen(4);
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the vector is not resized meanwhile, so no lock
    // is needed. The lambda's reference is to the element itself and outlives the loop step.
    for (auto& s : seen)
        threads.emplace_back([&s] { s = &CHostCatalog::Instance(); });
    // Joining comes before the comparison, as the slots may be read only once their writers have
    // finished.
    for (auto& t : threads)
        t.join();
    for (const CHostCatalog* s : seen)
        EXPECT_EQ(s, &Cat());
}

TEST(HostCatalog, TellingEntriesAreExact)
{
    struct Row {
        const char* id;
        HostControlType type;
        const char* caption;
        const char* group;
        const char* kinds; // "m" menu title, "t" toolbar, "w" window
    };
    using T = HostControlType;
    const Row rows[] = {
        {"main_menu", T::MainMenuButton, "", "Main window", ""},
        {"minimize", T::MinimizeButton, "", "Main window", ""},
        {"new", T::Button, "New", "Menu|File", "mt"},
        {"save_as", T::Button, "Save As", "Menu|File", "m"},
        {"save_selection_as", T::Button, "Save selection as", "Menu|File", "mw"},
        {"save_repaired_mp3_file_as", T::Button, "Save repaired MP3 file as", "Menu|File|Save special", "m"},
        {"delete_current_file", T::Button, "Delete/Recycle current file", "Menu|File", "m"},
        {"boundary_click_suppression", T::CheckButton, "Boundary click suppression", "Menu|Edit", "m"},
        {"insert_seconds_of_silence", T::Button, "Insert ... seconds of silence", "Menu|Edit|Insert special", "m"},
        {"stop_playing_at_selection_boundary", T::CheckButton, "Stop playing at selection boundary", "Menu|Edit", "mw"},
        {"show_sound_image_in_separate_window", T::CheckButton, "Show Sound Image in Separate Window", "Menu|View", "mw"},
        {"play_first_seconds_of_selection", T::Button, "Play the first 4 seconds of the selection", "Menu|Play/Record|Special play", "m"},
        {"split_now", T::Button, "Split now", "Menu|Play/Record", "mt"},
        {"go_to_left_by", T::Button, "Left by ...", "Menu|Play/Record|Go", "mw"},
        {"insert_recording_mode", T::RadioButton, "Insert recording mode", "Menu|Play/Record", "mt"},
        {"prerecording_last_seconds", T::CheckButton, "Pre-recording ... last seconds", "Menu|Play/Record", "m"},
        {"use_save_as_dialog", T::CheckButton, "Use Save As dialog", "Menu|Tools|Manual split", "mw"},
        {"batch_processing", T::CheckButton, "Batch processing", "Menu|Tools", "mt"},
        {"auto_set_optimal_recording_level", T::CheckButton, "Automatically set optimal recording level", "Menu|Options", "mw"},
        {"help_homepage", T::Button, "Auralis homepage", "Menu|Help|Internet Links", "m"},
        {"status_panel", T::Panel, "", "Main window|Status group", "w"},
        {"level_left", T::Bitmap, "", "Main window|Status group", "w"},
        {"volume", T::Slider, "", "Main window|Playing volume and recording level group", "w"},
        {"selection", T::Slider, "", "Main window", "w"},
        {"mouse_position_in_snd_image", T::TextLabel, "", "Main window|Sound Image group", "w"},
        {"list_steps", T::ComboBox, "", "Main window", "w"},
    };
    for (const Row& r : rows) {
        const HostControlEntry& e = Entry(r.id);
        EXPECT_EQ(e.type, r.type) << r.id;
        EXPECT_EQ(e.caption, r.caption) << r.id;
        EXPECT_EQ(e.groupPath, r.group) << r.id;
        // The letters are gathered in placement order, so "mt" demands the menu title first and
        // the toolbar button second. The enum value is the index into "mtw", which ties this check
        // to the order of the PlacementKind values.
        std::string kinds;
        for (const PlacementRect& p : e.placements)
            kinds += "mtw"[static_cast<int>(p.kind)];
        EXPECT_EQ(kinds, r.kinds) << r.id;
    }

    // Rectangles the host window picture must show exactly there.
    struct Rect { const char* id; PlacementKind kind; CRect rect; };
    // An entry that lacks the requested kind yields an empty rectangle from Own and so fails the
    // comparison, as the rectangles expected here all have an area.
    const Rect rects[] = {
        {"new", PlacementKind::Toolbar, {3, 49, 26, 72}},
        {"undo", PlacementKind::Toolbar, {153, 49, 176, 72}},
        {"save_selection_as", PlacementKind::Window, {283, 370, 306, 392}},
        {"play", PlacementKind::Window, {253, 422, 288, 443}},
        {"recording_source_and_parameters", PlacementKind::Window, {215, 159, 394, 182}},
        {"status_panel", PlacementKind::Window, {215, 106, 406, 121}},
        {"level_left", PlacementKind::Window, {235, 123, 362, 134}},
        {"volume", PlacementKind::Window, {38, 203, 115, 223}},
        {"selection", PlacementKind::Window, {5, 240, 278, 271}},
        {"sound_image_1", PlacementKind::Window, {17, 287, 266, 316}},
        {"list_steps", PlacementKind::Window, {86, 422, 145, 443}},
    };
    for (const Rect& r : rects)
        EXPECT_EQ(Str(Own(Entry(r.id), r.kind)), Str(r.rect)) << r.id;
}

TEST(HostCatalog, EveryMenuCommandStartsWithItsMenuTitle)
{
    // The titles form one unbroken strip: each right edge is the next left edge, from 3 for File
    // to 333 for Help. Widening one title therefore means moving those after it.
    const std::map<std::string, CRect> titles = {
        {"File", {3, 29, 31, 48}}, {"Edit", {31, 29, 61, 48}}, {"View", {61, 29, 95, 48}},
        {"Play/Record", {95, 29, 165, 48}}, {"Process", {165, 29, 214, 48}}, {"Tools", {214, 29, 251, 48}},
        {"Options", {251, 29, 300, 48}}, {"Help", {300, 29, 333, 48}},
    };
    int menuEntries = 0;
    for (const HostControlEntry& e : Cat()) {
        // For "Menu|File|Save special" segment 0 selects the branch below and segment 1, "File",
        // selects the title rectangle. Deeper segments play no part here.
        const std::vector<std::string> segments = SplitGroupPath(e.groupPath);
        ASSERT_FALSE(segments.empty()) << e.id;
        int titlesHere = 0;
        for (const PlacementRect& p : e.placements)
            titlesHere += p.kind == PlacementKind::MenuTitle;
        if (segments[0] == "Menu") {
            ++menuEntries;
            // The ASSERTs guard the accesses that follow: segments[1] needs two segments,
            // titles.at throws for an unknown menu, and placements[0] needs a placement.
            ASSERT_GE(segments.size(), 2u) << e.id;
            ASSERT_TRUE(titles.count(segments[1])) << e.id;
            ASSERT_FALSE(e.placements.empty()) << e.id;
            EXPECT_EQ(e.placements[0].kind, PlacementKind::MenuTitle) << e.id;
            EXPECT_EQ(Str(e.placements[0].Rect()), Str(titles.at(segments[1]))) << e.id;
            EXPECT_EQ(titlesHere, 1) << e.id;
            EXPECT_FALSE(e.caption.empty()) << e.id;
        } else {
            EXPECT_EQ(segments[0], "Main window") << e.id;
            EXPECT_EQ(titlesHere, 0) << e.id;
            EXPECT_TRUE(e.caption.empty()) << e.id;
        }
    }
    // The other 26 of the 113 entries take the main window branch.
    EXPECT_EQ(menuEntries, 87);

    // Runs of File paths: the plain group comes back after the submenu.
    std::vector<std::string> paths;
    // Indexes 2 to 14 are positions 3 to 15, starting at `new`. Only a change from the previous
    // path is recorded, so a group that returns is listed again, which a set would hide.
    for (int i = 2; i < 15; ++i)
        if (paths.empty() || paths.back() != Cat().Entries()[i].groupPath)
            paths.push_back(Cat().Entries()[i].groupPath);
    EXPECT_EQ(paths, (std::vector<std::string>{"Menu|File", "Menu|File|Save special", "Menu|File"}));
}

// The toolbar and window rectangles must form one drawable layout of the host window.
TEST(HostCatalog, RectanglesFormOneLayoutOfTheHostWindow)
{
    struct Placed { std::string id; CRect rect; };
    // Kept apart because the bands checked below cannot meet: toolbar rectangles end at 72 and
    // window rectangles start at 73 or lower down. Overlaps then need testing only within each
    // list.
    std::vector<Placed> toolbar, window;
    for (const HostControlEntry& e : Cat()) {
        for (const PlacementRect& p : e.placements) {
            const CRect r = p.Rect();
            EXPECT_FALSE(r.IsEmpty()) << e.id;
            // Right and bottom may equal the picture size, since those edges are exclusive.
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= kHostPictureWidth && r.bottom <= kHostPictureHeight)
                << e.id << " " << Str(r);
            if (p.kind == PlacementKind::MenuTitle) {
                EXPECT_TRUE(r.top == 29 && r.bottom == 48) << e.id;
            }
            if (p.kind == PlacementKind::Toolbar) {
                EXPECT_TRUE(r.top == 49 && r.bottom == 72) << e.id;
                toolbar.push_back({e.id, r});
            }
            if (p.kind == PlacementKind::Window) {
                EXPECT_GE(r.top, 73) << e.id;
                window.push_back({e.id, r});
            }
        }
    }
    // Together 14 and 57 make 71, the number of zones the select zone test expects when there are
    // no menu zones, so adding a rectangle affects both tests.
    EXPECT_EQ(toolbar.size(), 14u);
    EXPECT_EQ(window.size(), 57u);

    // Starting j at i + 1 visits each pair once and keeps a rectangle from being compared with
    // itself.
    for (std::size_t i = 0; i < toolbar.size(); ++i)
        for (std::size_t j = i + 1; j < toolbar.size(); ++j)
            EXPECT_FALSE(Overlap(toolbar[i].rect, toolbar[j].rect)) << toolbar[i].id << " / " << toolbar[j].id;

    for (std::size_t i = 0; i < window.size(); ++i)
        for (std::size_t j = i + 1; j < window.size(); ++j) {
            const CRect& a = window[i].rect;
            const CRect& b = window[j].rect;
            if (!Overlap(a, b))
                continue;
            // Window rectangles may overlap only when one lies within the other, as a label does
            // on its panel. Equal ones are refused, because neither would be the inner one.
            EXPECT_TRUE(a != b && (Inside(a, b) || Inside(b, a))) << window[i].id << " / " << window[j].id;
        }

    // The status labels lie inside the status panel.
    for (const char* id : {"status", "level_percent", "level_db"})
        EXPECT_TRUE(Inside(Own(Entry(id), PlacementKind::Window), Own(Entry("status_panel"), PlacementKind::Window))) << id;
}

TEST(HostCatalog, NamesAndPathTexts)
{
    using T = HostControlType;
    const std::pair<T, const char*> names[] = {{T::MainMenuButton, "main menu button"}, {T::MinimizeButton, "minimize button"},
        {T::Button, "button"}, {T::CheckButton, "check button"}, {T::RadioButton, "radio button"}, {T::TextLabel, "text label"},
        {T::Panel, "panel"}, {T::Slider, "slider"}, {T::Bitmap, "bitmap"}, {T::ComboBox, "combo box"}};
    for (const auto& [type, name] : names)
        EXPECT_EQ(HostControlTypeName(type), name);
    // The root is a plural heading rather than the type's own name, and the minimize button comes
    // under the general "Buttons".
    EXPECT_EQ(HostControlTypeRoot(T::MinimizeButton), "Buttons");
    EXPECT_EQ(HostControlTypeRoot(T::ComboBox), "Combo boxes");

    // The text drops the leading "Menu", joins the remaining segments with " - " and ends with the
    // caption. Entries outside the menus give "N/a".
    EXPECT_EQ(MenuHierarchyText(Entry("save_repaired_mp3_file_as")), "File - Save special - Save repaired MP3 file as");
    EXPECT_EQ(MenuHierarchyText(Entry("new")), "File - New");
    EXPECT_EQ(MenuHierarchyText(Entry("status_panel")), "N/a");
    EXPECT_EQ(MenuHierarchyText(Entry("main_menu")), "N/a");

    // Cuts a path down to its top-level menu, however deep it goes; shorter paths come back
    // unchanged.
    EXPECT_EQ(MenuGroupPath("Menu|File|Save special"), "Menu|File");
    EXPECT_EQ(MenuGroupPath("Menu|Play/Record|Special play|x"), "Menu|Play/Record");
    EXPECT_EQ(MenuGroupPath("Menu|Help"), "Menu|Help");
    EXPECT_EQ(MenuGroupPath("Main window"), "Main window");

    EXPECT_EQ(SplitGroupPath("Menu|File|Save special"), (std::vector<std::string>{"Menu", "File", "Save special"}));
    EXPECT_EQ(SplitGroupPath("Main window"), (std::vector<std::string>{"Main window"}));
    // An empty path gives no segments rather than a single empty one. The menu title test relies
    // on this to catch an entry without a group.
    EXPECT_TRUE(SplitGroupPath("").empty());
}
