#include "controls/control_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/messages.h"
#include "catalog/host_catalog.h"
#include "control_test_support.h"
#include "controls/bitmap_control.h"
#include "controls/button_control.h"
#include "controls/check_button_control.h"
#include "controls/combo_box_control.h"
#include "controls/panel_control.h"
#include "controls/radio_button_control.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"

using namespace controls_test;

namespace {

// Keeps the order of the list, so comparing the result checks positions as well as membership.
std::vector<std::string> PlacedIds(const CControlMode& mode)
{
    std::vector<std::string> ids;
    for (const CSkinControl* control : mode.GetPlacedControls())
        ids.push_back(control->GetId());
    return ids;
}

} // namespace

TEST(ControlFactory, BuildsOneControlPerCatalogEntryWithTheClassDefaults)
{
    ModeFixture f;
    const auto& set = f.mode->GetControlSet();
    // Together with the lookup of each entry below, equal counts mean that the set holds nothing
    // beyond the catalog and that no id is repeated there.
    EXPECT_EQ(set.size(), CHostCatalog::Instance().Count());
    for (const HostControlEntry& entry : CHostCatalog::Instance()) {
        const CSkinControl* control = FindControl(*f.mode, entry.id);
        ASSERT_NE(control, nullptr) << entry.id;
        EXPECT_EQ(control->GetId(), entry.id);
        // Compares addresses: a control must refer to the very mode that holds it.
        EXPECT_EQ(&control->GetMode(), f.mode.get());
        EXPECT_FALSE(control->IsLocked());
        EXPECT_FALSE(control->IsPlaced());
        EXPECT_FALSE(control->IsFixedWidth());
    }
    // Ordered by byte-wise comparison of the ids.
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));

    struct Row {
        const char* id;
        const char* element;
        CRect rect;
        bool fixedHeight, hasImages, hasProperties, drawsOwnLabel;
    };
    // The combo box alone differs in size and has a fixed height. "level_left" and "sound_image_1"
    // share the element name "bitmap", but just the second has images, so the element name does
    // not settle that.
    const Row rows[] = {
        {"main_menu", "button", {0, 0, 64, 40}, false, true, false, false},
        {"play", "button", {0, 0, 64, 40}, false, true, false, false},
        {"always_on_top", "checkbtn", {0, 0, 64, 40}, false, true, false, false},
        {"status_panel", "panel", {0, 0, 64, 40}, false, false, true, false},
        {"volume", "slider", {0, 0, 64, 40}, false, true, true, false},
        {"level_left", "bitmap", {0, 0, 64, 40}, false, false, false, false},
        {"sound_image_1", "bitmap", {0, 0, 64, 40}, false, true, false, false},
        {"list_steps", "combobox", {0, 0, 59, 21}, true, false, false, false},
    };
    for (const Row& row : rows) {
        const CSkinControl& c = f.mode->Control(row.id);
        EXPECT_EQ(c.GetRect(), row.rect) << row.id;
        EXPECT_EQ(c.IsFixedHeight(), row.fixedHeight) << row.id;
        EXPECT_EQ(c.HasImages(), row.hasImages) << row.id;
        EXPECT_EQ(c.HasProperties(), row.hasProperties) << row.id;
        EXPECT_EQ(c.DrawsOwnLabel(), row.drawsOwnLabel) << row.id;
        CXmlNode parent("skinmode");
        // The element name is seen by saving the control. The checked access with at(0) then turns
        // a save that wrote nothing into a test failure instead of an invalid read.
        c.SaveToProject(parent, f.modeFolder);
        EXPECT_EQ(parent.Children().at(0)->Name(), row.element) << row.id;
    }
    // Each catalog type gets its class.
    for (const HostControlEntry& entry : CHostCatalog::Instance()) {
        const CSkinControl* c = FindControl(*f.mode, entry.id);
        // Three catalog types lead to the same button class. The cast also succeeds for a class
        // derived from the one named, so these checks do not prove the exact class.
        switch (entry.type) {
        case HostControlType::MainMenuButton:
        case HostControlType::MinimizeButton:
        case HostControlType::Button: EXPECT_NE(dynamic_cast<const CButtonControl*>(c), nullptr); break;
        case HostControlType::CheckButton: EXPECT_NE(dynamic_cast<const CCheckButtonControl*>(c), nullptr); break;
        case HostControlType::RadioButton: EXPECT_NE(dynamic_cast<const CRadioButtonControl*>(c), nullptr); break;
        case HostControlType::TextLabel: EXPECT_NE(dynamic_cast<const CTextLabelControl*>(c), nullptr); break;
        case HostControlType::Panel: EXPECT_NE(dynamic_cast<const CPanelControl*>(c), nullptr); break;
        case HostControlType::Slider: EXPECT_NE(dynamic_cast<const CSliderControl*>(c), nullptr); break;
        case HostControlType::Bitmap: EXPECT_NE(dynamic_cast<const CBitmapControl*>(c), nullptr); break;
        case HostControlType::ComboBox: EXPECT_NE(dynamic_cast<const CComboBoxControl*>(c), nullptr); break;
        }
    }
}

TEST(ControlFactory, BuildKeepsTheFirstControlOfARepeatedId)
{
    ModeFixture f;
    CTestMode& mode = *f.mode;
    // The fixture has already filled the set from the catalog; emptying it leaves just the entries
    // built here to count.
    mode.GetControlSet().clear();
    // The two entries for "x" differ in type, so the class of the object shows which one was kept.
    const HostControlEntry entries[] = {{HostControlType::Panel, "x", "", "", {}},
                                        {HostControlType::Slider, "x", "", "", {}},
                                        {HostControlType::Button, "y", "", "", {}}};
    BuildControlSet(mode, entries);
    EXPECT_EQ(mode.GetControlSet().size(), 2u);
    EXPECT_NE(dynamic_cast<CPanelControl*>(FindControl(mode, "x")), nullptr);
}

TEST(ControlFactory, LoadPlacedControlsAdmitsByNameAndReadsByClass)
{
    ModeFixture f;
    // A text element with a button's id is read as a button; the same id twice,
    // an id in other letter case, unknown names and empty ids are skipped.
    const auto element = ParseXml(
        "<skinmode id=\"Normal\">"
        "<text id=\"play\" rect=\"1,2,30,20\" locked=\"true\"/>"
        "<checkbtn id=\"always_on_top\" rect=\"12,30,24,24\" locked=\"false\"/>"
        "<button id=\"play\" rect=\"9,9,9,9\"/>"
        "<button id=\"MAIN_MENU\" rect=\"0,0,5,5\"/>"
        "<Button id=\"stop\" rect=\"0,0,5,5\"/>"
        "<knob id=\"pause\"/>"
        "<button rect=\"0,0,5,5\"/>"
        "<button id=\"\"/>"
        "<button id=\"no_such_control\"/>"
        "<panel id=\"status_panel\" rect=\"215,106,191,15\" icons_bkcolor=\"1,2,3\" locked=\"false\"/>"
        "</skinmode>");
    LoadPlacedControls(*f.mode, *element);
    // The order is that of the document, and none of the skipped elements stops the loading of
    // those that follow.
    EXPECT_EQ(PlacedIds(*f.mode), (std::vector<std::string>{"play", "always_on_top", "status_panel"}));
    const CSkinControl& play = f.mode->Control("play");
    EXPECT_TRUE(play.IsPlaced());
    EXPECT_TRUE(play.IsLocked());
    // Width and height become edges: 1 + 30 = 31 and 2 + 20 = 22. The second "play" element, with
    // 9,9,9,9, has not overwritten them.
    EXPECT_EQ(play.GetRect(), (CRect{1, 2, 31, 22}));
    // The file says "MAIN_MENU", and the lookup of ids is sensitive to letter case.
    EXPECT_FALSE(f.mode->Control("main_menu").IsPlaced());
    // The id is right here, but the element name "Button" is not admitted because of its capital
    // letter.
    EXPECT_FALSE(f.mode->Control("stop").IsPlaced());

    CXmlNode out("skinmode");
    for (const CSkinControl* c : f.mode->GetPlacedControls())
        c->SaveToProject(out, f.modeFolder);
    ASSERT_EQ(out.Children().size(), 3u);
    EXPECT_EQ(out.Children()[0]->Name(), "button");
    EXPECT_EQ(out.Children()[0]->GetAttribute("rect"), "1,2,30,20");
    EXPECT_EQ(out.Children()[1]->Name(), "checkbtn");
    EXPECT_EQ(out.Children()[2]->Name(), "panel");
}

TEST(ControlFactory, OnlyExactlyTrueLocks)
{
    ModeFixture f;
    struct Case {
        const char* attribute;
        bool locked;
    };
    // The attribute's name is found in any letter case, but its value must be exactly "true".
    // Anything else, or no attribute at all, leaves the control unlocked.
    const Case cases[] = {{" locked=\"true\"", true}, {" locked=\"True\"", false}, {" locked=\"1\"", false},
                          {" locked=\"\"", false},    {"", false},                {" LOCKED=\"true\"", true}};
    for (const Case& c : cases) {
        ModeFixture g;
        LoadPlacedControls(*g.mode, *ParseXml(std::string("<m><button id=\"play\" rect=\"0,0,5,5\"") + c.attribute +
                                              "/></m>"));
        EXPECT_EQ(g.mode->Control("play").IsLocked(), c.locked) << c.attribute;
        CXmlNode out("m");
        g.mode->Control("play").SaveToProject(out, g.modeFolder);
        // Saving always writes the attribute in full, so an odd value such as "1" comes back as
        // "false".
        EXPECT_EQ(out.Children()[0]->GetAttribute("locked"), c.locked ? "true" : "false");
    }
}

TEST(ControlFactory, TogglePlacementShrinksToTheBodyOrRefusesFixedSizes)
{
    {
        // The body is wide enough for the 59 x 21 combo box but one pixel too low.
        ModeFixture f(100, 20);
        const std::string combo = "list_steps";
        try {
            TogglePlacement(*f.mode, combo);
            FAIL() << "a 21 pixel high combo box fits no 20 pixel high body";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Text(), "Unable to add fixed-size control.\nIts size is greater than the size of the body bitmap.");
        }
        // The refusal must leave no trace: the control is not marked as placed, and the list stays
        // empty.
        EXPECT_FALSE(f.mode->Control(combo).IsPlaced());
        EXPECT_TRUE(f.mode->GetPlacedControls().empty());
        // Wider than the body is no refusal: only the height is fixed.
        f.mode->SetBody(PatternBitmap(30, 21));
        TogglePlacement(*f.mode, combo);
        // The free width shrinks from 59 to 30, while the fixed height of 21 just fits.
        EXPECT_EQ(f.mode->Control(combo).GetRect(), (CRect{0, 0, 30, 21}));
    }
    {
        ModeFixture f(50, 30);
        TogglePlacement(*f.mode, "play");
        // Neither dimension of a button is fixed, so the default 64 x 40 is cut down to 50 x 30.
        EXPECT_EQ(f.mode->Control("play").GetRect(), (CRect{0, 0, 50, 30}));
        EXPECT_TRUE(f.mode->Control("play").IsPlaced());
    }
    {
        ModeFixture f(100, 100);
        f.mode->Control("play").SetRect({30, 40, 94, 80});
        TogglePlacement(*f.mode, "play");
        // The rectangle ends at 94 and 80, inside the 100 x 100 body, so adding the control
        // neither moves nor resizes it.
        EXPECT_EQ(f.mode->Control("play").GetRect(), (CRect{30, 40, 94, 80}));
    }
}

TEST(ControlFactory, RemovingAndAddingAgainRestoresTheControl)
{
    ModeFixture f;
    // Without an image file the check for a current image after the refresh would have nothing to
    // find.
    f.WriteImage("play", "normal", FilledBitmap(64, 40, MakeColor(1, 2, 3)));
    for (const char* id : {"stop", "play", "pause"})
        TogglePlacement(*f.mode, id);
    CSkinControl& play = f.mode->Control("play");
    play.SetRect({5, 6, 70, 50});
    play.SetLocked(true);
    RefreshAllImages(*f.mode);
    ASSERT_NE(play.GetCurrentImage(), nullptr);

    // Toggling a placed control removes it from the list. The object stays in the control set, so
    // the reference taken above remains usable.
    TogglePlacement(*f.mode, "play");
    EXPECT_FALSE(play.IsPlaced());
    EXPECT_EQ(PlacedIds(*f.mode), (std::vector<std::string>{"stop", "pause"}));
    TogglePlacement(*f.mode, "play");
    // Toggling adds at the end, so "play" does not return to its old place in the middle.
    // SetPlacedAt is the call that restores a position.
    EXPECT_EQ(PlacedIds(*f.mode), (std::vector<std::string>{"stop", "pause", "play"}));
    EXPECT_EQ(play.GetRect(), (CRect{5, 6, 70, 50}));
    EXPECT_TRUE(play.IsLocked());
    // The image is there again without another call to refresh.
    EXPECT_NE(play.GetCurrentImage(), nullptr);

    TogglePlacement(*f.mode, "no_such_control"); // nothing to do
    EXPECT_EQ(f.mode->GetPlacedControls().size(), 3u);
}

TEST(ControlFactory, SetPlacedAtPutsAControlBackWhereItStood)
{
    ModeFixture f;
    for (const char* id : {"stop", "play", "pause"})
        TogglePlacement(*f.mode, id);
    CSkinControl& play = f.mode->Control("play");
    EXPECT_EQ(PlacedIndex(*f.mode, play), 1);
    // The position plays no part in a removal; -1 is also what PlacedIndex returns for a control
    // that is not placed.
    SetPlacedAt(*f.mode, play, false, -1);
    EXPECT_FALSE(play.IsPlaced());
    EXPECT_EQ(PlacedIndex(*f.mode, play), -1);
    // Uses the index read before the removal, which puts the control back between its former
    // neighbours.
    SetPlacedAt(*f.mode, play, true, 1);
    EXPECT_EQ(PlacedIds(*f.mode), (std::vector<std::string>{"stop", "play", "pause"}));
    SetPlacedAt(*f.mode, play, true, 0); // moves, never twice in the list
    EXPECT_EQ(PlacedIds(*f.mode), (std::vector<std::string>{"play", "stop", "pause"}));
    SetPlacedAt(*f.mode, f.mode->Control("record"), true, 99); // past the end: at the end
    EXPECT_EQ(PlacedIds(*f.mode), (std::vector<std::string>{"play", "stop", "pause", "record"}));
}

TEST(ControlFactory, CurrentStateFollowsTheDisplayStates)
{
    ModeFixture f;
    for (const char* id : {"play", "always_on_top", "volume", "sound_image_1", "status_panel"})
        TogglePlacement(*f.mode, id);
    CSkinControl& button = f.mode->Control("play");
    CSkinControl& check = f.mode->Control("always_on_top");
    CSkinControl& slider = f.mode->Control("volume");
    CSkinControl& sound = f.mode->Control("sound_image_1");
    CSkinControl& panel = f.mode->Control("status_panel");
    // Before any state is applied, controls start in different ones: "sound_image_1" in
    // "disabled", and the panel, which has no images, in an empty state.
    EXPECT_EQ(button.GetCurrentState(), "normal");
    EXPECT_EQ(slider.GetCurrentState(), "normal");
    EXPECT_EQ(sound.GetCurrentState(), "disabled");
    EXPECT_EQ(panel.GetCurrentState(), "");

    // The ampersand that marks the menu's shortcut key is dropped wherever it stands, and the
    // capital becomes lower case, which gives the form used for state names.
    EXPECT_EQ(StateFromMenuText("&Checked"), "checked");
    EXPECT_EQ(StateFromMenuText("D&isabled_checked"), "disabled_checked");
    // A control takes the new state if it has one of that name and otherwise keeps its current
    // one. Only the check button changes here.
    ApplyStateToMode(*f.mode, StateFromMenuText("&Checked"));
    EXPECT_EQ(button.GetCurrentState(), "normal");
    EXPECT_EQ(check.GetCurrentState(), "checked");
    EXPECT_EQ(slider.GetCurrentState(), "normal");
    EXPECT_EQ(sound.GetCurrentState(), "disabled");

    ApplyStateToMode(*f.mode, "selection");
    EXPECT_EQ(slider.GetCurrentState(), "selection");
    // "selection" is not a state of the check button, so it stays at "checked" from the call
    // before and does not fall back to "normal".
    EXPECT_EQ(check.GetCurrentState(), "checked");
    ApplyStateToMode(*f.mode, "Hover"); // state names are exact
    EXPECT_EQ(button.GetCurrentState(), "normal");
}

TEST(ControlFactory, ShowPropertiesGoesThroughTheUiHook)
{
    ModeFixture f;
    CRecordingUi ui;
    // A control without properties reports that through the hook and returns false; no dialog is
    // opened.
    EXPECT_FALSE(f.mode->Control("play").ShowProperties(ui));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"play|No properties"}));
    EXPECT_TRUE(f.mode->Control("volume").ShowProperties(ui));
    EXPECT_TRUE(f.mode->Control("status_panel").ShowProperties(ui));
    ui.answer = false;
    // The combo box has no properties either, so it takes the same path as "play" and adds the
    // second message.
    EXPECT_FALSE(f.mode->Control("list_steps").ShowProperties(ui));
    // The dialogs are recorded in the order of the calls, and the combo box has added none.
    EXPECT_EQ(ui.dialogs, (std::vector<std::string>{"slider", "panel"}));
    EXPECT_EQ(ui.messages.size(), 2u);
}

// With every control placed, the images are read on several threads; what each control
// shows, and the messages of the unreadable ones in list order, are as read one by one.
TEST(ControlFactory, RefreshOfManyControlsGivesEachItsImagesAndTheFailuresInListOrder)
{
    ModeFixture f(600, 400);
    for (const auto& [id, control] : f.mode->GetControlSet())
        TogglePlacement(*f.mode, id);
    std::vector<CSkinControl*> withImages;
    for (CSkinControl* control : f.mode->GetPlacedControls())
        if (control->HasImages() && !control->GetDisplayStates().empty() &&
            !dynamic_cast<CSliderControl*>(control)) // a slider's images are made from other files
            withImages.push_back(control);
    ASSERT_GT(withImages.size(), 64u);
    const std::vector<CSkinControl*> broken = {withImages[2], withImages[withImages.size() - 3]};
    for (CSkinControl* control : withImages) {
        const std::string state(control->GetDisplayStates().front());
        if (std::find(broken.begin(), broken.end(), control) != broken.end()) {
            fs::create_directories(fs::path(f.ImageFile(control->GetId(), state)).parent_path());
            std::ofstream(f.ImageFile(control->GetId(), state), std::ios::binary) << "broken";
        } else {
            f.WriteImage(control->GetId(), state, FilledBitmap(7, 5, MakeColor(9, 8, 7)));
        }
    }
    const std::vector<std::string> failures = RefreshAllImages(*f.mode);
    ASSERT_EQ(failures.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string state(broken[i]->GetDisplayStates().front());
        EXPECT_NE(failures[i].find((fs::path(broken[i]->GetId()) / (state + ".bmp")).string()), std::string::npos)
            << failures[i];
    }
    for (CSkinControl* control : withImages) {
        const CSkinBitmap* image = control->GetImage(std::string(control->GetDisplayStates().front()));
        const bool isBroken = std::find(broken.begin(), broken.end(), control) != broken.end();
        EXPECT_EQ(image == nullptr, isBroken) << control->GetId();
        if (image) {
            EXPECT_EQ(image->Width(), 7) << control->GetId();
        }
    }
}
