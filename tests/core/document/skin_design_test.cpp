// From a layered design's layers to a skin: modes, controls, states, flattening,
// what is left out, and the project that remembers its design.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "controls/slider_control.h"
#include "model_fixture.h"
#include "document/skin.h"
#include "document/skin_design.h"
#include "document/skin_project.h"
#include "io/xml_node.h"

using ::testing::ElementsAre;

namespace {

// A layer of one colour (0xAARRGGBB) filling its box.
CDesignLayer Solid(std::string label, CRect box, std::uint32_t argb)
{
    CDesignLayer l;
    l.label = std::move(label);
    l.box = box;
    l.image.width = box.Width();
    l.image.height = box.Height();
    // There must be exactly width x height pixels, stored row by row, since Rgb finds a pixel at y
    // * width + x.
    l.image.pixels.assign(std::size_t(box.Width()) * std::size_t(box.Height()), argb);
    return l;
}

// The group's box is the smallest one around its children's boxes. Empty boxes are passed over, so
// they cannot pull it towards the origin, and a group without children keeps its default box. The
// boxes are read before the children are moved into the group.
CDesignLayer Group(std::string label, std::vector<CDesignLayer> children)
{
    CDesignLayer g;
    g.label = std::move(label);
    g.isGroup = true;
    for (const CDesignLayer& c : children)
        if (!c.box.IsEmpty())
            g.box = g.box.IsEmpty() ? c.box
                                    : CRect{std::min(g.box.left, c.box.left), std::min(g.box.top, c.box.top),
                                            std::max(g.box.right, c.box.right), std::max(g.box.bottom, c.box.bottom)};
    g.children = std::move(children);
    return g;
}

// A mode whose body is 100 x 50 at (20, 30) of the canvas, dark blue.
CDesignLayer Mode(std::string id, std::vector<CDesignLayer> layers)
{
    // The body goes last in the list, after the controls. With its corner at (20, 30), a control's
    // rectangle in the skin is its canvas box less 20 across and 30 down.
    layers.push_back(Solid("body", {20, 30, 120, 80}, 0xFF000040));
    return Group(std::move(id), std::move(layers));
}

// The pointer leads into the mode's own vector, so it holds only while that mode lives and its
// controls are not added to or removed. The result is null when no id matches exactly.
const CDesignControl* Find(const CDesignMode& mode, const std::string& id)
{
    for (const CDesignControl& c : mode.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// As with Find, the result points into the control's images and is null for a state it does not
// have.
const CBitmapPixels* Image(const CDesignControl& control, const std::string& state)
{
    for (const CDesignImage& i : control.images)
        if (i.state == state)
            return &i.pixels;
    return nullptr;
}

// The mask drops the alpha byte, so checks compare colour alone. Coordinates are not checked
// against the size.
std::uint32_t Rgb(const CBitmapPixels& p, int x, int y)
{
    return p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] & 0xFFFFFFu;
}

} // namespace

TEST(SkinDesignTest, ControlsTakeTheirStatesAndBoxesRelativeToTheBody)
{
    CDesign design;
    design.layers.push_back(Mode("Full", {
        // hover reaches one pixel further right than normal: the rectangle holds both
        Group("play", {Solid("normal", {30, 40, 50, 50}, 0xFF00AA00), Solid("hover", {30, 40, 51, 50}, 0xFF00FF00),
                       Solid("glow", {28, 38, 53, 52}, 0x8000FF00)}),
        Solid("exit", {100, 30, 120, 40}, 0xFFFF0000), // a single layer is its normal image
        Group("volume", {Solid("background", {30, 60, 90, 66}, 0xFF808080), Solid("thumb", {55, 58, 61, 68}, 0xFFFFFFFF)}),
        Solid("position", {30, 70, 80, 78}, 0xFFFFFFFF), // a text label: placed, no images
    }));
    const CDesignSkin skin = MapDesign(design, "d.svg");
    ASSERT_EQ(skin.modes.size(), 1u);
    const CDesignMode& mode = skin.modes[0];
    EXPECT_EQ(mode.id, "Full");
    EXPECT_EQ(mode.body.width, 100);
    EXPECT_EQ(mode.body.height, 50);

    const CDesignControl* play = Find(mode, "play");
    ASSERT_NE(play, nullptr);
    // Normal and hover together span 30 to 51 across and 40 to 50 down; less the body's corner
    // that is 10 to 31 and 10 to 20. The wider glow layer, 28 to 53, does not count because it is
    // no state of the control.
    EXPECT_EQ(play->rect, (CRect{10, 10, 31, 20}));
    ASSERT_EQ(play->images.size(), 2u);
    const CBitmapPixels* normal = Image(*play, "normal");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->width, 21); // every state is cut to the control's rectangle
    EXPECT_EQ(Rgb(*normal, 0, 0), 0x00AA00u);
    // Column 20 of the control is canvas column 10 + 20 + 20 = 50. Normal's right edge is 50 and
    // exclusive, so only hover draws there.
    EXPECT_EQ(Rgb(*normal, 20, 0), 0xFF00FFu); // where normal draws nothing: the transparent colour

    const CDesignControl* exit = Find(mode, "exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->rect, (CRect{80, 0, 100, 10}));
    ASSERT_EQ(exit->images.size(), 1u);
    EXPECT_EQ(exit->images[0].state, "normal");

    const CDesignControl* volume = Find(mode, "volume");
    ASSERT_NE(volume, nullptr);
    // The background alone sets the rectangle: 30 - 20 = 10, 60 - 30 = 30, 90 - 20 = 70, 66 - 30 =
    // 36. The thumb is 10 high, taller than the 6 of the track, and would have stretched it.
    EXPECT_EQ(volume->rect, (CRect{10, 30, 70, 36})); // the thumbs have their own box
    ASSERT_TRUE(volume->thumb.has_value());
    EXPECT_EQ(volume->thumb->cx, 6);
    EXPECT_EQ(volume->thumb->cy, 10);
    EXPECT_EQ(Image(*volume, "thumb")->width, 6);
    EXPECT_EQ(Image(*volume, "background")->width, 60);

    const CDesignControl* position = Find(mode, "position");
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->images.empty());

    // An entry gives the path of labels from the mode down, then the reason in brackets.
    EXPECT_THAT(skin.skipped, ElementsAre("Full/play/glow (not an image state of the control)"));
}

TEST(SkinDesignTest, SoftEdgesAreBlendedOntoTheBodyUnderTheControl)
{
    CDesign design;
    // Half-transparent white over the body's dark blue (0, 0, 64), and over its
    // lighter stripe drawn into the body.
    CDesignLayer body = Solid("body", {0, 0, 40, 20}, 0xFF000040);
    // One row, y = 10, gets the lighter blue 0xC0; 40 is the row length.
    for (int x = 0; x < 40; ++x)
        body.image.pixels[std::size_t(10) * 40 + std::size_t(x)] = 0xFF0000C0;
    CDesignLayer mode = Group("Full", {Solid("exit", {5, 5, 15, 15}, 0x80FFFFFF), body});
    design.layers.push_back(mode);
    const CDesignSkin skin = MapDesign(design, "d.ora");
    const CBitmapPixels& exit = skin.modes[0].controls[0].images[0].pixels;
    // blue: (255 * 128 + 64 * 127) / 255, rounded
    EXPECT_EQ(Rgb(exit, 0, 0), 0x8080A0u);
    // The control starts at row 5, so its row 5 lies on body row 10. Blue is (255 * 128 + 192 *
    // 127) / 255 = 223.6, rounded to 224 or 0xE0; red and green over 0 give 128 or 0x80.
    EXPECT_EQ(Rgb(exit, 0, 5), 0x8080E0u); // over the stripe at body row 10
    // The body pixel keeps its colour: blending changes the control's image and leaves the body as
    // drawn.
    EXPECT_EQ(Rgb(skin.modes[0].body, 0, 0), 0x000040u);
}

TEST(SkinDesignTest, LeftOutLabelsAreListedInOneWarning)
{
    CDesign design;
    design.layers.push_back(Group("Notes", {Solid("todo", {0, 0, 5, 5}, 0xFF000000)})); // no body: no mode
    design.layers.push_back(Mode("Full", {
        Solid("Play", {30, 40, 50, 50}, 0xFF00AA00),          // ids are exact
        Solid("play", {30, 40, 50, 50}, 0xFF00AA00),
        Solid("play", {60, 40, 70, 50}, 0xFF00AA00),          // a second time
        Solid("exit", {110, 70, 130, 90}, 0xFFFF0000),        // past the body's corner
        Group("stop", {}),                                    // draws nothing
    }));
    const CDesignSkin skin = MapDesign(design, "d.svg");
    ASSERT_EQ(skin.modes.size(), 1u);
    // The first "play" is kept and the second is dropped. "exit" overlaps the body from 110 to 120
    // across, but reaching past the edge is enough to leave it out.
    EXPECT_EQ(skin.modes[0].controls.size(), 1u);
    // Entries follow the order of the layers in the design, with the mode that was left out named
    // by its label alone.
    EXPECT_THAT(skin.skipped, ElementsAre("Notes (no layer labelled \"body\" in it)", "Full/Play (not a control of the host)",
                                          "Full/play (the mode has this control already)",
                                          "Full/exit (outside the body)", "Full/stop (draws nothing)"));
    EXPECT_EQ(DesignSkippedWarning(skin, "d.svg"),
              "Left out of the design \"d.svg\": Notes (no layer labelled \"body\" in it), Full/Play (not a control of "
              "the host), Full/play (the mode has this control already), Full/exit (outside the body), Full/stop "
              "(draws nothing).");
}

TEST(SkinDesignTest, DesignsThatMakeNoSkinAreRefused)
{
    // These tests have no fixture, so the MessageOf of ModelTest is out of reach and a local one
    // stands in for it.
    const auto messageOf = [](std::vector<CDesignLayer> layers) {
        CDesign design;
        design.layers = std::move(layers);
        try {
            MapDesign(design, "d.svg");
        } catch (const CMyException& e) {
            return e.Text();
        }
        // The lambda's return type is deduced, so both returns must give the same type; a plain ""
        // would not match the string returned above.
        return std::string();
    };
    EXPECT_EQ(messageOf({}), FormatMessage(IDS_DESIGN_NO_MODES, "d.svg"));
    // "full " counts as the same id as "Full": neither case nor the trailing space sets them
    // apart.
    EXPECT_EQ(messageOf({Mode("Full", {}), Mode("full ", {})}), FormatMessage(IDS_MODES_WITH_SAME_ID));
    // A bad mode id stops the whole mapping, unlike an unknown control label, which is merely
    // listed as skipped.
    EXPECT_EQ(messageOf({Mode("a/b", {})}), FormatMessage(IDS_MODE_ID_INVALID_CHAR));
    EXPECT_EQ(messageOf({Mode("..", {})}), FormatMessage(IDS_MODE_ID_INVALID_CHAR));
    // A body that is there but draws nothing is an error, whereas a group with no body at all is
    // just skipped.
    EXPECT_EQ(messageOf({Group("Full", {Group("body", {})})}), FormatMessage(IDS_DESIGN_EMPTY_BODY, "Full"));
}

// The tests that write projects need the temporary folder. They have a suite name of their own
// because GoogleTest does not allow TEST and TEST_F in one suite.
class SkinDesignProjectTest : public ModelTest
{
};

TEST_F(SkinDesignProjectTest, NewProjectHoldsTheDesignsControlsAndRemembersTheDesign)
{
    CDesign design;
    design.layers.push_back(Mode("Full", {Group("play", {Solid("normal", {30, 40, 50, 50}, 0xFF00AA00)}),
                                          Solid("main_menu", {60, 40, 80, 50}, 0xFFFFCC00)}));
    const CDesignSkin skin = MapDesign(design, "d.svg");
    CSkinProject project;
    // The order is prepare, commit, save. The design file is never created here; its path is
    // merely recorded.
    project.PrepareNewFromDesign(Root(), "Skin", skin, Path("designs/skin.svg"));
    project.CommitNew(true);
    project.Save();

    EXPECT_TRUE(FileExists(Path("Skin/bitmaps/Full/body.bmp")));
    EXPECT_TRUE(project.Skin()->ImportWarnings().empty()); // every mode has its main_menu
    EXPECT_TRUE(FileExists(Path("Skin/bitmaps/Full/play/normal.bmp")));
    CXmlNode root;
    // The file is read as plain XML to see the path as stored, before CSkin turns it back into a
    // full one.
    root.Load(Path("Skin/Skin.ausp"), false);
    EXPECT_EQ(root.GetAttribute("id"), "Skin");
    ASSERT_NE(root.FindChild("design"), nullptr);
    EXPECT_EQ(root.FindChild("design")->Text(), "../designs/skin.svg"); // beside the project: relative

    CSkinProject reopened;
    reopened.PrepareOpen(Path("Skin/Skin.ausp"));
    reopened.CommitOpen(true);
    // The relative path comes back as a full path, worked out from the project's folder.
    EXPECT_EQ(reopened.Skin()->DesignFile(), Path("designs/skin.svg"));
    const CSkinMode* full = reopened.Skin()->FindMode("Full");
    ASSERT_NE(full, nullptr);
    const CSkinControl* play = FindControl(*full, "play");
    ASSERT_TRUE(play->IsPlaced());
    EXPECT_EQ(play->GetRect(), (CRect{10, 10, 30, 20}));
    ASSERT_NE(play->GetImage("normal"), nullptr);
    // The layer's 0xFF00AA00 has red 0, green 0xAA and blue 0, and survives the trip through the
    // bitmap file.
    EXPECT_EQ(play->GetImage("normal")->GetPixel(0, 0), MakeColor(0, 0xAA, 0));
}

TEST_F(SkinDesignProjectTest, DesignPathIsRelativeOnlyWhenTheDesignIsNear)
{
    // The project lies in P/Q. A design below that folder or one level up is stored relative to
    // it; "x/skin.svg" would need two steps up, so its full path is kept.
    struct Case {
        std::string design;
        std::string stored; // empty: the full path
    } cases[] = {
        {"P/Q/art/skin.svg", "art/skin.svg"},
        {"P/skin.ora", "../skin.ora"},
        {"x/skin.svg", ""},
    };
    fs::create_directories(PathFromUtf8(Path("P/Q")));
    for (const Case& c : cases) {
        CSkin skin;
        skin.SetDesignFile(Path(c.design));
        skin.Save(Path("P/Q"), "Q.ausp");
        CXmlNode root;
        root.Load(Path("P/Q/Q.ausp"), false);
        // Relative paths are stored with '/', while a full path is expected in the system's own
        // form, as Path returns it.
        EXPECT_EQ(root.FindChild("design")->Text(), c.stored.empty() ? Path(c.design) : c.stored) << c.design;
    }
    // A project without a design writes no element, as before.
    CSkin plain;
    // This overwrites the same Q.ausp, so a design element left from the last case would show.
    plain.Save(Path("P/Q"), "Q.ausp");
    CXmlNode root;
    root.Load(Path("P/Q/Q.ausp"), false);
    EXPECT_EQ(root.FindChild("design"), nullptr);
}

TEST_F(SkinDesignProjectTest, AModeWithoutMainMenuIsSaidAtOnce)
{
    CDesign design;
    design.layers.push_back(Mode("Full", {Solid("play", {30, 40, 50, 50}, 0xFF00AA00)}));
    CSkinProject project;
    project.PrepareNewFromDesign(Root(), "Skin", MapDesign(design, "d.svg"), Path("d.svg"));
    // The warning is already on the pending skin, before anything is committed.
    EXPECT_THAT(project.PendingSkin()->ImportWarnings(), ElementsAre(FormatMessage(IDS_IMPORT_LACKS_MAIN_MENU, "Full")));
}

TEST_F(SkinDesignProjectTest, FailedCreationLeavesNothingBehind)
{
    CDesign design;
    design.layers.push_back(Mode("Full", {Solid("play", {30, 40, 50, 50}, 0xFF00AA00)}));
    CDesignSkin skin = MapDesign(design, "d.svg");
    // A mode id the file system refuses only when its folder is made.
    skin.modes.push_back(skin.modes[0]);
    skin.modes.back().id = "Full"; // the second one fails: the mode exists
    CSkinProject project;
    EXPECT_NE(MessageOf([&] { project.PrepareNewFromDesign(Root(), "Skin", skin, Path("d.svg")); }), "");
    EXPECT_FALSE(FileExists(Path("Skin")));
}

TEST_F(SkinDesignProjectTest, UpdatePlanHoldsOnlyWhatTheDesignChanged)
{
    const auto designOf = [](std::uint32_t hover, CRect play, bool withExit) {
        CDesign design;
        std::vector<CDesignLayer> layers = {Group("play", {Solid("normal", play, 0xFF00AA00), Solid("hover", play, hover)}),
                                            Solid("main_menu", {60, 40, 80, 50}, 0xFFFFCC00)};
        if (withExit)
            layers.push_back(Solid("exit", {100, 30, 110, 40}, 0xFFFF0000));
        design.layers.push_back(Mode("Full", layers));
        if (withExit) // and a mode the project does not have yet
            design.layers.push_back(Mode("Wide", {}));
        return MapDesign(design, "d.svg");
    };
    CSkinProject project;
    project.PrepareNewFromDesign(Root(), "Skin", designOf(0xFF00FF00, {30, 40, 50, 50}, false), Path("d.svg"));
    project.CommitNew(true);
    project.Save();
    const CSkin& skin = *project.Skin();

    const CDesignUpdate same = PlanDesignUpdate(skin, designOf(0xFF00FF00, {30, 40, 50, 50}, false));
    EXPECT_TRUE(same.IsEmpty());

    // A new hover colour, play moved by the same offset as its states, exit added.
    const CDesignUpdate update = PlanDesignUpdate(skin, designOf(0xFF0000FF, {32, 40, 52, 50}, true));
    std::vector<std::string> ids;
    for (const CDesignUpdate::Control& c : update.controls)
        ids.push_back(c.control->GetId() + (c.place ? " placed" : " moved"));
    EXPECT_THAT(ids, ElementsAre("play moved", "exit placed"));
    EXPECT_EQ(update.controls[0].rect, (CRect{12, 10, 32, 20}));
    std::vector<std::string> files;
    for (const CDesignUpdate::File& f : update.files)
        files.push_back(fs::relative(PathFromUtf8(f.path), m_root).generic_string());
    // normal and hover of play (moved, so its pixels are the same: normal is unchanged)
    // and the new mode's body
    EXPECT_THAT(files, ElementsAre("Skin/bitmaps/Full/play/hover.bmp", "Skin/bitmaps/Full/exit/normal.bmp",
                                   "Skin/bitmaps/Wide/body.bmp"));
    ASSERT_EQ(update.addedModes.size(), 1u);
    EXPECT_EQ(update.addedModes[0]->Id(), "Wide");
}

// What the design placed is known across a save (the project file's design_modes), so
// that an update takes off only that: controls and modes the user added stay.
TEST_F(SkinDesignProjectTest, UpdatePlanAddsAndDropsOnlyWhatTheDesignOwns)
{
    struct Design {
        bool exit = true;
        bool full = true;
        bool compact = true;
        bool wide = false;
    };
    const auto designOf = [](Design d) {
        CDesign design;
        if (d.full) {
            std::vector<CDesignLayer> layers = {Solid("play", {30, 40, 50, 50}, 0xFF00AA00),
                                                Solid("main_menu", {60, 40, 80, 50}, 0xFFFFCC00)};
            if (d.exit)
                layers.push_back(Solid("exit", {100, 30, 110, 40}, 0xFFFF0000));
            design.layers.push_back(Mode("Full", layers));
        }
        if (d.compact)
            design.layers.push_back(Mode("Compact", {Solid("main_menu", {60, 40, 80, 50}, 0xFFFFCC00)}));
        if (d.wide)
            design.layers.push_back(Mode("Wide", {Solid("play", {30, 40, 50, 50}, 0xFF00AA00)}));
        return MapDesign(design, "d.svg");
    };
    const std::string updated = "Updated from the design: ";
    struct Case {
        const char* what;
        Design design;
        bool legacy; // a project file written before the design's share was kept
        std::string notice;
        std::vector<std::string> origins; // what each mode takes from the design afterwards, when it changes
    } cases[] = {
        {"nothing changed", {}, false, "The project is up to date with the design.", {}},
        {"exit dropped", {.exit = false}, false,
         updated + "0 image file(s), 0 control(s). Removed, since the design no longer has them: Full/exit.", {"Full=2"}},
        {"exit dropped, not known to be the design's", {.exit = false}, true,
         updated + "0 image file(s), 0 control(s).", {"Full=2", "Compact=1"}}, // from now on known
        {"a new mode", {.wide = true}, false, updated + "2 image file(s), 0 control(s). Skin modes added: Wide.", {}},
        {"a mode dropped", {.compact = false}, false,
         updated + "0 image file(s), 0 control(s). Skin modes removed, since the design no longer has them: Compact.", {}},
        {"a mode with the user's own control dropped", {.full = false}, false,
         updated + "0 image file(s), 0 control(s). Kept, though the design no longer has them, since they hold "
                   "controls placed by hand (they no longer follow the design): Full.",
         {"Full=none"}},
    };
    {
        CSkinProject made;
        made.PrepareNewFromDesign(Root(), "Skin", designOf({}), Path("d.svg"));
        made.CommitNew(true);
        // minimize is the user's own.
        CSkinMode& full = *made.Skin()->FindMode("Full");
        FindControl(full, "minimize")->SetRect({0, 0, 10, 10});
        TogglePlacement(full, "minimize");
        made.Save();
    }
    for (const Case& c : cases) {
        CSkinProject project;
        project.PrepareOpen(Path("Skin/Skin.ausp"));
        project.CommitOpen(true);
        CSkin& skin = *project.Skin();
        ASSERT_TRUE(skin.FindMode("Full")->DesignOrigin().has_value()) << c.what;
        EXPECT_EQ(*skin.FindMode("Full")->DesignOrigin(), (CDesignOrigin{"Full", {"exit", "main_menu", "play"}}));
        if (c.legacy)
            for (const auto& [id, mode] : skin.Modes())
                mode->SetDesignOrigin(std::nullopt);
        const CDesignUpdate update = PlanDesignUpdate(skin, designOf(c.design));
        EXPECT_EQ(DescribeDesignUpdate(update), c.notice) << c.what;
        for (const CDesignUpdate::Control& control : update.controls)
            EXPECT_NE(control.control->GetId(), "minimize") << c.what;
        if (!update.addedModes.empty()) {
            const CSkinMode& wide = *update.addedModes[0];
            EXPECT_EQ(wide.BitmapsFolderPath(), skin.BitmapsFolder());
            EXPECT_TRUE(FindControl(wide, "play")->IsPlaced());
            EXPECT_EQ(*wide.DesignOrigin(), (CDesignOrigin{"Wide", {"play"}}));
            EXPECT_EQ(skin.FindMode("Wide"), nullptr); // not in the skin until the update is applied
        }
        // What each mode now takes from the design.
        std::vector<std::string> origins;
        for (const CDesignUpdate::Origin& o : update.origins) {
            std::string entry = o.mode->Id();
            entry += '=';
            entry += o.origin ? std::to_string(o.origin->controls.size()) : std::string("none");
            origins.push_back(std::move(entry));
        }
        EXPECT_EQ(origins, c.origins) << c.what;
    }
}
