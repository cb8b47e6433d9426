/*
 * Exercises push, check and radio buttons on the routes their data takes: project XML loaded and
 * saved, a skin file written and read back, an import, and drawing on a surface. A test builds its
 * own ModeFixture, which supplies the control set and an image folder, then sets rectangles and
 * image files before the call under test. Results are read from what that call left behind: XML
 * nodes, bitmap files, warnings or pixels. Within a test the steps share one mode and one folder,
 * so the order of writes, saves and loads matters.
 */
#include "controls/button_control.h"

#include <gtest/gtest.h>

#include "base/messages.h"
#include "control_test_support.h"
#include "controls/bitmap_surface.h"
#include "controls/check_button_control.h"

using namespace controls_test;

namespace {

// Copies the views into strings, so that the result compares directly with the expected vectors
// and does not depend on the control, which is a temporary in some calls.
std::vector<std::string> States(const CSkinControl& control)
{
    std::vector<std::string> names;
    for (const std::string_view s : control.GetDisplayStates())
        names.emplace_back(s);
    return names;
}

// Vectors compare position by position, so these lists fix the order of the states as well as
// their names.
const std::vector<std::string> kThree = {"normal", "pressed", "hover"};
const std::vector<std::string> kFour = {"normal", "pressed", "hover", "disabled"};
const std::vector<std::string> kSeven = {"normal",   "pressed",       "hover",           "checked",
                                         "disabled", "hover_checked", "disabled_checked"};

} // namespace

TEST(Buttons, ImageStatesByClassAndId)
{
    ModeFixture f;
    CControlMode& mode = *f.mode;
    // The buttons are built directly, not taken from the control set, so that any spelling of an
    // id can be tried. Letter case makes no difference to which ids go without "disabled".
    for (const char* id : {"exit", "EXIT", "Exit", "main_menu", "Main_Menu", "minimize", "MINIMIZE"})
        EXPECT_EQ(States(CButtonControl(mode, id)), kThree) << id;
    // Near misses: the whole id has to match, so a suffix, a cut-off end or a leading space gives
    // the ordinary four states.
    for (const char* id : {"exit2", "exi", "play", "main_menu_x", " exit"})
        EXPECT_EQ(States(CButtonControl(mode, id)), kFour) << id;
    EXPECT_EQ(States(f.mode->Control("always_on_top")), kSeven);
    EXPECT_EQ(States(f.mode->Control("append_recording_mode")), kSeven);
}

TEST(Buttons, ProjectElementRoundTrip)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The rect attribute is x, y, width, height. Saving writes id, rect and locked in that order
    // whatever the order read, and a missing locked is written as "false".
    const Case cases[] = {
        {"<checkbtn id=\"always_on_top\" rect=\"12,30,24,24\" locked=\"false\"/>",
         "<checkbtn id=\"always_on_top\" rect=\"12,30,24,24\" locked=\"false\"/>"},
        {"<radiobtn locked=\"true\" rect=\"1,2,3,4\" id=\"append_recording_mode\"/>",
         "<radiobtn id=\"append_recording_mode\" rect=\"1,2,3,4\" locked=\"true\"/>"},
        // Any admitted element name is written back as the class's own.
        {"<slider id=\"play\" rect=\"5,5,10,10\" thumb_width=\"7\"/>",
         "<button id=\"play\" rect=\"5,5,10,10\" locked=\"false\"/>"},
        // A missing rect reads as all zeros.
        {"<button id=\"stop\"/>", "<button id=\"stop\" rect=\"0,0,0,0\" locked=\"false\"/>"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the placed list at one entry, so index 0 below is the
        // control just loaded.
        ModeFixture f;
        LoadPlacedControls(*f.mode, *ParseXml(std::string("<skinmode>") + c.in + "</skinmode>"));
        ASSERT_EQ(f.mode->GetPlacedControls().size(), 1u) << c.in;
        CXmlNode out("skinmode");
        f.mode->GetPlacedControls()[0]->SaveToProject(out, f.modeFolder);
        EXPECT_EQ(ToXml(*out.Children()[0]), c.out);
    }
}

TEST(Buttons, SaveWritesDefaultImagesOnceWithTransparentCorners)
{
    ModeFixture f;
    CSkinControl& check = f.mode->Control("always_on_top");
    // CRect holds edges, unlike the rect attribute with its width and height: 42 - 12 = 30 and 50
    // - 30 = 20.
    check.SetRect({12, 30, 42, 50}); // 30 x 20
    CXmlNode parent("skinmode");
    check.SaveToProject(parent, f.modeFolder);
    for (const std::string& state : kSeven) {
        const CSkinBitmap image = LoadBitmap(f.ImageFile("always_on_top", state));
        ASSERT_EQ(image.Width(), 30);
        ASSERT_EQ(image.Height(), 20);
        for (const auto& [x, y] : {std::pair{0, 0}, {29, 0}, {29, 19}, {0, 19}})
            EXPECT_EQ(image.GetPixel(x, y), kTransparentColor) << state << " " << x << "," << y;
        // A default image is a copy of the body under the control, so image pixel (1, 0) is body
        // pixel (12 + 1, 30 + 0) and (15, 10) is (27, 40).
        EXPECT_EQ(image.GetPixel(1, 0), BodyColour(13, 30));
        EXPECT_EQ(image.GetPixel(15, 10), BodyColour(27, 40));
    }
    // An edited file survives the next save; a deleted one comes back.
    f.WriteImage("always_on_top", "hover", FilledBitmap(8, 8, MakeColor(9, 9, 9)));
    fs::remove(f.ImageFile("always_on_top", "checked"));
    check.SaveToProject(parent, f.modeFolder);
    // The width tells the files apart: 8 is the edited image left alone, 30 a newly written
    // default.
    EXPECT_EQ(LoadBitmap(f.ImageFile("always_on_top", "hover")).Width(), 8);
    EXPECT_EQ(LoadBitmap(f.ImageFile("always_on_top", "checked")).Width(), 30);
}

TEST(Buttons, CompileFitsWrongSizesAndWarns)
{
    // The mode's name reaches the skin file as the lower-case prefix of the bitmap names, as in
    // "normal_play_normal".
    ModeFixture f(200, 100, "Normal");
    TempDir out;
    CSkinControl& play = f.mode->Control("play");
    play.SetRect({10, 5, 40, 25}); // 30 x 20
    // Big: 32 x 32 with a marked border; small: 20 x 10; exact: 30 x 20.
    CSkinBitmap big = PatternBitmap(32, 32);
    f.WriteImage("play", "normal", big);
    f.WriteImage("play", "pressed", FilledBitmap(20, 10, MakeColor(1, 2, 3)));
    f.WriteImage("play", "hover", FilledBitmap(30, 20, MakeColor(4, 5, 6)));
    f.WriteImage("play", "disabled", big);

    CSkinFile skin;
    skin.OpenForWriting(out.File("skin.dll"));
    CXmlNode parent("skinmode");
    play.WriteToSkin(skin, parent, f.modeFolder);

    // The compiled element has a position but no size, unlike the project's rect; the size is
    // carried by the images.
    EXPECT_EQ(ToXml(parent),
              "<skinmode>\n<button id=\"play\" pos=\"10,5\">\n"
              "<image id=\"normal\" file=\"normal_play_normal\"/>\n"
              "<image id=\"pressed\" file=\"normal_play_pressed\"/>\n"
              "<image id=\"hover\" file=\"normal_play_hover\"/>\n"
              "<image id=\"disabled\" file=\"normal_play_disabled\"/>\n</button>\n</skinmode>");
    // Warnings follow the order of the states. The hover image has the exact size and adds none.
    const std::string expected = GetFullPath(f.ImageFile("play", "normal")).path +
                                 " : file is 32 x 32 but 30 x 20 is required\r\n" +
                                 GetFullPath(f.ImageFile("play", "pressed")).path +
                                 " : file is 20 x 10 but 30 x 20 is required\r\n" +
                                 GetFullPath(f.ImageFile("play", "disabled")).path +
                                 " : file is 32 x 32 but 30 x 20 is required\r\n";
    EXPECT_EQ(skin.Warnings(), expected);
    // A wrong size is no failure: the three fitted images are held along with the exact one.
    EXPECT_EQ(skin.HeldBitmapCount(), 4u);
    skin.Close();

    CSkinFile reader;
    reader.OpenForReading(out.File("skin.dll"));
    // 32 x 32 drawn at -1, -6: one column lost on each side, six rows above and below.
    const auto normal = reader.GetBitmap("normal_play_normal");
    ASSERT_TRUE(normal);
    ASSERT_EQ(normal->Width(), 30);
    ASSERT_EQ(normal->Height(), 20);
    // The offset is (30 - 32) / 2 = -1 and (20 - 32) / 2 = -6, so pixel (0, 0) shows source pixel
    // (1, 6) and (29, 19) shows (30, 25).
    EXPECT_EQ(normal->GetPixel(0, 0), BodyColour(1, 6));
    EXPECT_EQ(normal->GetPixel(29, 19), BodyColour(30, 25));
    // 20 x 10 surrounded by five magenta columns and rows.
    const auto pressed = reader.GetBitmap("NORMAL_PLAY_PRESSED");
    // The bitmap was written under a lower-case name and asked for in capitals, so the lookup must
    // ignore letter case.
    ASSERT_TRUE(pressed);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 5 && y < 15;
            ASSERT_EQ(pressed->GetPixel(x, y), inside ? MakeColor(1, 2, 3) : kTransparentColor) << x << "," << y;
        }
    EXPECT_EQ(reader.GetBitmap("normal_play_hover")->GetPixel(0, 0), MakeColor(4, 5, 6));
}

TEST(Buttons, CompileFailsOnAMissingImage)
{
    ModeFixture f;
    TempDir out;
    CSkinFile skin;
    skin.OpenForWriting(out.File("skin.dll"));
    CXmlNode parent("skinmode");
    try {
        // Unlike saving to a project, writing to a skin creates no default images, so the first
        // state, "normal", already throws.
        f.mode->Control("exit").WriteToSkin(skin, parent, f.modeFolder);
        FAIL() << "no image files";
    } catch (const CMyException& e) {
        // Finding the text at position 0 means that the message starts with it. The system's own
        // error code and wording after that are not compared.
        EXPECT_EQ(e.Text().rfind("Unable to load bitmap \"" + f.ImageFile("exit", "normal") + "\".\nSystem error ", 0), 0u)
            << e.Text();
    }
}

TEST(Buttons, ImportTakesThePositionAndTheSizeOfTheImages)
{
    ModeFixture f;
    TempDir out;
    CSkinFile skin;
    MakeSkinFile(skin, out.File("in.dll"),
                 {{"n", PatternBitmap(24, 16)}, {"p", FilledBitmap(24, 16, MakeColor(1, 1, 1))}});
    // "IMAGE" is admitted as an image element and file "P" finds bitmap "p", while "other" is
    // passed over although its bitmap exists.
    const auto element = ParseXml("<skinmode id=\"Normal\">"
                                  "<button id=\"play\" pos=\"10,5\"><image id=\"normal\" file=\"n\"/>"
                                  "<IMAGE id=\"pressed\" file=\"P\"/><other id=\"x\" file=\"n\"/></button>"
                                  "<button id=\"stop\" pos=\"7,8\"/>"
                                  "<button id=\"pause\" pos=\"100,60\"><image id=\"normal\" file=\"gone\"/></button>"
                                  "</skinmode>");
    ImportPlacedControls(*f.mode, *element, skin, f.modeFolder);
    const CSkinControl& play = f.mode->Control("play");
    // The 24 x 16 images give the size: 10 + 24 = 34 and 5 + 16 = 21.
    EXPECT_EQ(play.GetRect(), (CRect{10, 5, 34, 21}));
    EXPECT_TRUE(play.IsLocked());
    EXPECT_EQ(LoadBitmap(f.ImageFile("play", "normal")).GetPixel(3, 4), BodyColour(3, 4));
    EXPECT_EQ(LoadBitmap(f.ImageFile("play", "pressed")).GetPixel(0, 0), MakeColor(1, 1, 1));
    EXPECT_FALSE(fs::exists(f.ImageFile("play", "x")));
    // No images: an empty rectangle at its position, and an (empty) image folder.
    EXPECT_EQ(f.mode->Control("stop").GetRect(), (CRect{7, 8, 7, 8}));
    EXPECT_TRUE(fs::is_directory(fs::path(f.modeFolder) / "stop"));
    // Images named but missing from the skin file: the button keeps its size, so
    // that the next save writes defaults in their place.
    const CSkinControl& pause = f.mode->Control("pause");
    // The size kept is the default 64 x 40, giving 100 + 64 = 164 and 60 + 40 = 100.
    EXPECT_EQ(pause.GetRect(), (CRect{100, 60, 164, 100}));
    CXmlNode saved("skinmode");
    pause.SaveToProject(saved, f.modeFolder);
    EXPECT_EQ(LoadBitmap(f.ImageFile("pause", "normal")).Width(), 64);
}

TEST(Buttons, DrawImageCentresWithTheTransparentColourLeftOut)
{
    ModeFixture f;
    CSkinControl& play = f.mode->Control("play");
    play.SetRect({10, 10, 20, 16}); // 10 x 6
    CSkinBitmap image = FilledBitmap(4, 4, MakeColor(0, 255, 0));
    image.SetPixel(0, 0, MakeColor(255, 0, 255));
    image.SetPixel(3, 3, MakeColor(255, 0, 255));
    image.SetPixel(0, 3, MakeColor(255, 255, 255));
    image.SetPixel(1, 1, MakeColor(255, 0, 0));
    f.WriteImage("play", "normal", image);
    // DrawImage draws the control's current image, so placing and refreshing have to come after
    // the file is written and before the drawing.
    TogglePlacement(*f.mode, "play");
    RefreshAllImages(*f.mode);

    CSkinBitmap target = FilledBitmap(30, 30, MakeColor(0, 0, 9));
    CBitmapSurface surface(target);
    play.DrawImage(surface);
    // Centred: x = (10 + 20 - 4) / 2 = 13, y = (10 + 16 - 4) / 2 = 11.
    EXPECT_EQ(target.GetPixel(13, 11), MakeColor(0, 0, 9)); // the transparent colour
    EXPECT_EQ(target.GetPixel(16, 14), MakeColor(0, 0, 9));
    EXPECT_EQ(target.GetPixel(13, 14), MakeColor(255, 255, 255)); // any other is drawn
    EXPECT_EQ(target.GetPixel(14, 12), MakeColor(255, 0, 0));
    // Target (15, 11) is image pixel (2, 0), plain fill. The two checks after it lie one column to
    // the left and right of the image's columns 13 to 16.
    EXPECT_EQ(target.GetPixel(15, 11), MakeColor(0, 255, 0));
    EXPECT_EQ(target.GetPixel(12, 11), MakeColor(0, 0, 9));
    EXPECT_EQ(target.GetPixel(17, 11), MakeColor(0, 0, 9));

    // Without a current image nothing is drawn.
    CSkinBitmap untouched = FilledBitmap(30, 30, MakeColor(0, 0, 9));
    CBitmapSurface other(untouched);
    f.mode->Control("stop").DrawImage(other);
    f.mode->Control("stop").DrawOwnLabel(other, 0);
    // Comparing the whole pixel buffer catches a stray pixel anywhere.
    EXPECT_EQ(untouched.Pixels().pixels, FilledBitmap(30, 30, MakeColor(0, 0, 9)).Pixels().pixels);
}
