// A control's captured state holds everything its project element stores: the undo
// steps put controls back from it.
#include <gtest/gtest.h>

#include <map>

#include "control_test_support.h"

using namespace controls_test;

namespace {

// The control's project element, as saved.
std::string Saved(const CSkinControl& control, const std::string& modeFolder)
{
    // The control adds its element as a child of this wrapper, so the text has "m" as its root and
    // the control's own element one level down.
    CXmlNode parent("m");
    control.SaveToProject(parent, modeFolder);
    return ToXml(parent);
}

// Every attribute of the saved element and its children but the id, by path.
void CollectValues(const CXmlNode& node, const std::string& path, std::map<std::string, std::string>& values)
{
    // An empty path means the control's own element, whose id has to be the same in both versions
    // and would fail the difference check. Keys look like "@rect" for that element and
    // "/font@face" for a child. Children that share a name also share keys, so the last one would
    // win.
    for (const auto& [name, value] : node.Attributes())
        if (!(path.empty() && name == "id"))
            values[path + "@" + name] = value;
    for (const auto& child : node.Children())
        CollectValues(*child, path + "/" + child->Name(), values);
}

std::map<std::string, std::string> StoredValues(const std::string& saved)
{
    std::map<std::string, std::string> values;
    const auto root = ParseXml(saved);
    // Steps over the "m" wrapper that Saved puts around the element; at() throws if the control
    // saved nothing.
    CollectValues(*root->Children().at(0), "", values);
    return values;
}

} // namespace

TEST(ControlState, RestoringACaptureGivesBackEveryStoredField)
{
    // When adding a stored field to a control, give it a value in both strings that differs, or
    // the comparison in the loop reports it.
    struct Case {
        const char* id;
        const char* first;  // every stored field away from its default
        const char* second; // every stored field different again
    };
    const Case cases[] = {
        {"play", "<button id=\"play\" rect=\"1,2,31,22\" locked=\"true\"/>",
         "<button id=\"play\" rect=\"5,6,45,36\" locked=\"false\"/>"},
        {"main_menu", "<button id=\"main_menu\" rect=\"2,3,22,23\" locked=\"true\"/>",
         "<button id=\"main_menu\" rect=\"4,4,30,30\" locked=\"false\"/>"},
        {"boundary_click_suppression", "<checkbtn id=\"boundary_click_suppression\" rect=\"1,1,20,20\" locked=\"true\"/>",
         "<checkbtn id=\"boundary_click_suppression\" rect=\"3,3,40,30\" locked=\"false\"/>"},
        {"append_recording_mode", "<radiobtn id=\"append_recording_mode\" rect=\"1,1,20,20\" locked=\"true\"/>",
         "<radiobtn id=\"append_recording_mode\" rect=\"3,3,40,30\" locked=\"false\"/>"},
        {"volume", "<slider id=\"volume\" rect=\"10,10,110,30\" thumb_width=\"7\" thumb_height=\"9\" locked=\"true\"/>",
         "<slider id=\"volume\" rect=\"20,20,100,50\" thumb_width=\"5\" thumb_height=\"4\" locked=\"false\"/>"},
        {"sound_format",
         "<text id=\"sound_format\" rect=\"1,1,50,20\" align=\"right\" locked=\"true\">"
         "<font face=\"Arial\" size=\"12\" weight=\"bold\" color=\"1,2,3\"/></text>",
         "<text id=\"sound_format\" rect=\"2,2,60,30\" align=\"center\" locked=\"false\">"
         "<font face=\"Serif\" size=\"9\" weight=\"normal\" color=\"4,5,6\"/></text>"},
        {"status_panel", "<panel id=\"status_panel\" rect=\"2,30,80,50\" icons_bkcolor=\"9,8,7\" locked=\"true\"/>",
         "<panel id=\"status_panel\" rect=\"3,31,90,60\" icons_bkcolor=\"1,1,1\" locked=\"false\"/>"},
        {"list_steps", "<combobox id=\"list_steps\" pos=\"4,5\" width=\"70\" locked=\"true\"/>",
         "<combobox id=\"list_steps\" pos=\"6,7\" width=\"40\" locked=\"false\"/>"},
        {"level_left", "<bitmap id=\"level_left\" rect=\"6,6,16,16\" locked=\"true\"/>",
         "<bitmap id=\"level_left\" rect=\"7,8,20,30\" locked=\"false\"/>"},
        {"sound_image_1", "<bitmap id=\"sound_image_1\" rect=\"5,5,15,15\" locked=\"true\"/>",
         "<bitmap id=\"sound_image_1\" rect=\"1,2,30,40\" locked=\"false\"/>"},
    };
    for (const Case& c : cases) {
        // Puts the control's id into each failure message, as all cases run through the same
        // lines.
        SCOPED_TRACE(c.id);
        ModeFixture f;
        CSkinControl& control = f.mode->Control(c.id);
        control.LoadFromProject(*ParseXml(c.first));
        const std::string first = Saved(control, f.modeFolder);
        // Captured before the second load, so the state has to hold its own values and must not
        // follow the control when it changes.
        const CControlState state = control.CaptureState();

        control.LoadFromProject(*ParseXml(c.second));
        const std::string second = Saved(control, f.modeFolder);
        // The second element changes every field the file stores, so a field the state
        // leaves out shows below.
        const auto firstValues = StoredValues(first), secondValues = StoredValues(second);
        // Guards the test itself: a field with equal values in both would survive the restore even
        // if the capture had dropped it. With thumb_width 7 and then 5, a capture without it
        // leaves 5 behind and the comparison with the first text fails. A field absent from the
        // second text counts as different, since a value may go unwritten.
        for (const auto& [key, value] : firstValues) {
            const auto other = secondValues.find(key);
            EXPECT_TRUE(other == secondValues.end() || other->second != value) << key << " is the same in both";
        }

        control.RestoreState(state);
        // The saved text shows that the stored fields are back; capturing again then shows that
        // the restored control yields an equal state, including anything the text does not
        // contain.
        EXPECT_EQ(Saved(control, f.modeFolder), first);
        EXPECT_EQ(control.CaptureState(), state);
    }
}
