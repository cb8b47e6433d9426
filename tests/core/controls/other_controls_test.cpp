/*
 * Checks how panels, combo boxes, text labels and bitmap areas travel between project XML, the
 * control object and the compiled skin element. The tests of reading project elements go through
 * RoundTrip, which loads one element into a mode and saves the placed control again, so one object
 * gives both the parsed values and the written text. The tests that need image files, a compiled
 * skin or an import set up a ModeFixture and a CSkinFile themselves. Expected elements are
 * compared as exact text, so attribute order, defaults and line breaks count.
 */
#include <gtest/gtest.h>

#include "control_test_support.h"
#include "controls/bitmap_control.h"
#include "controls/bitmap_surface.h"
#include "controls/combo_box_control.h"
#include "controls/panel_control.h"
#include "controls/text_label_control.h"

using namespace controls_test;

namespace {

// Loads `element` into a fresh mode, then writes the placed control back.
struct RoundTrip {
    // Owns the mode that `control` points into, so the pointer and As() are usable only while this
    // object lives.
    ModeFixture f;
    CSkinControl* control = nullptr;
    std::string saved;

    explicit RoundTrip(const std::string& element)
    {
        LoadPlacedControls(*f.mode, *ParseXml("<m>" + element + "</m>"));
        // A googletest ASSERT cannot be used in a constructor, so a failed placement is thrown
        // instead; the index below would otherwise read an empty list.
        if (f.mode->GetPlacedControls().size() != 1)
            throw std::runtime_error("not placed: " + element);
        control = f.mode->GetPlacedControls()[0];
        // SaveToProject appends its element to the parent it is given, so a scratch parent is
        // passed and its first child is the text to compare.
        CXmlNode out("m");
        control->SaveToProject(out, f.modeFolder);
        saved = ToXml(*out.Children()[0]);
    }
    template <typename T>
    T& As()
    {
        // A cast to a reference throws when the control is of another class, so a wrong T fails
        // the test and does not give a null.
        return dynamic_cast<T&>(*control);
    }
};

} // namespace

TEST(Panel, ReadsAndWritesItsElement)
{
    RoundTrip a("<panel id=\"status_panel\" rect=\"215,106,191,15\" icons_bkcolor=\"0,128,255\" locked=\"true\"/>");
    // `rect` holds position and size while CRect holds edges: 215 + 191 = 406 and 106 + 15 = 121.
    EXPECT_EQ(a.control->GetRect(), (CRect{215, 106, 406, 121}));
    EXPECT_EQ(a.As<CPanelControl>().GetIconsBackgroundColour(), MakeColor(0, 128, 255));
    EXPECT_EQ(a.saved, "<panel id=\"status_panel\" rect=\"215,106,191,15\" icons_bkcolor=\"0,128,255\" locked=\"true\"/>");
    // No colour of its own when missing: black, unlike the white of a new panel.
    RoundTrip b("<panel id=\"status_panel\" rect=\"1,2,3,4\"/>");
    EXPECT_EQ(b.As<CPanelControl>().GetIconsBackgroundColour(), MakeColor(0, 0, 0));
    // A control can be fetched by id from a mode into which no element was loaded, which gives
    // access to the defaults of a new panel.
    ModeFixture f;
    EXPECT_EQ(dynamic_cast<CPanelControl&>(f.mode->Control("status_panel")).GetIconsBackgroundColour(),
              MakeColor(255, 255, 255));
}

TEST(ComboBox, StoresPositionAndWidthOnly)
{
    RoundTrip a("<combobox id=\"list_steps\" pos=\"100,50\" width=\"80\" locked=\"false\"/>");
    // 100 + 80 = 180 on the right, and 50 + 21 = 71 at the bottom, since loading sets the height
    // to 21.
    EXPECT_EQ(a.control->GetRect(), (CRect{100, 50, 180, 71}));
    EXPECT_EQ(a.saved, "<combobox id=\"list_steps\" pos=\"100,50\" width=\"80\" locked=\"false\"/>");
    // A missing width and one that is no number both give 59: 3 + 59 = 62, and 4 + 21 = 25.
    for (const char* width : {"", " width=\"wide\""}) {
        RoundTrip b(std::string("<combobox id=\"list_steps\" pos=\"3,4\"") + width + "/>");
        EXPECT_EQ(b.control->GetRect(), (CRect{3, 4, 62, 25})) << width;
    }
    // A height changed in the editor is not stored: it is 21 again after loading.
    ModeFixture f;
    CSkinControl& combo = f.mode->Control("list_steps");
    combo.SetRect({0, 0, 40, 30});
    CXmlNode out("m");
    combo.SaveToProject(out, f.modeFolder);
    // Loads into the same mode and reads `combo` afterwards, so loading has to update the existing
    // control and not replace it.
    LoadPlacedControls(*f.mode, out);
    EXPECT_EQ(combo.GetRect(), (CRect{0, 0, 40, 21}));
}

TEST(TextLabel, ReadsAlignAndFontLeniently)
{
    // `saved` is the text after one load and one save; it differs from `element` wherever a value
    // was defaulted or respelled.
    struct Case {
        const char* element;
        TextAlign align;
        const char* face;
        int size;
        bool bold;
        ColorRef colour;
        const char* saved;
    };
    // Case is ignored for align, for weight and for the name of the font element, while the writer
    // uses its own spelling: CENTER is saved as center. An unknown word falls back, so middle
    // gives Left and heavy gives a normal weight. A missing rect is written as 0,0,0,0.
    const Case cases[] = {
        {"<text id=\"status\" rect=\"1,2,3,4\" align=\"CENTER\" locked=\"true\"/>", TextAlign::Center, "Tahoma", 10,
         false, MakeColor(0, 0, 0),
         "<text id=\"status\" rect=\"1,2,3,4\" align=\"center\" locked=\"true\">\n"
         "<font face=\"Tahoma\" size=\"10\" weight=\"normal\" color=\"0,0,0\"/>\n</text>"},
        {"<text id=\"status\" rect=\"1,2,3,4\" align=\"middle\"><font weight=\"BOLD\"/></text>", TextAlign::Left,
         "Tahoma", 10, true, MakeColor(0, 0, 0),
         "<text id=\"status\" rect=\"1,2,3,4\" align=\"left\" locked=\"false\">\n"
         "<font face=\"Tahoma\" size=\"10\" weight=\"bold\" color=\"0,0,0\"/>\n</text>"},
        {"<text id=\"status\" align=\"Right\"><FONT face=\"Arial\" size=\"14\" weight=\"heavy\" color=\"10,20,30\"/></text>",
         TextAlign::Right, "Arial", 14, false, MakeColor(10, 20, 30),
         "<text id=\"status\" rect=\"0,0,0,0\" align=\"right\" locked=\"false\">\n"
         "<font face=\"Arial\" size=\"14\" weight=\"normal\" color=\"10,20,30\"/>\n</text>"},
    };
    for (const Case& c : cases) {
        RoundTrip r(c.element);
        auto& label = r.As<CTextLabelControl>();
        EXPECT_EQ(label.GetAlign(), c.align) << c.element;
        EXPECT_EQ(label.GetFontFace(), c.face);
        EXPECT_EQ(label.GetFontSize(), c.size);
        EXPECT_EQ(label.IsBold(), c.bold);
        EXPECT_EQ(label.GetTextColour(), c.colour);
        // The font spec holds boldness as a weight, 700 or 400, where the XML has the words bold
        // and normal.
        EXPECT_EQ(label.GetFont(), (CFontSpec{c.face, c.size, c.bold ? 700 : 400}));
        EXPECT_EQ(r.saved, c.saved);
    }
}

TEST(TextLabel, FontIsRemadeAndSkinElementHasNoLock)
{
    ModeFixture f;
    auto& label = dynamic_cast<CTextLabelControl&>(f.mode->Control("status"));
    label.SetFont("Verdana", 12, true);
    EXPECT_EQ(label.GetFont(), (CFontSpec{"Verdana", 12, 700}));
    // Locked on purpose: the element written below must lack the attribute although the control is
    // locked.
    label.SetLocked(true);
    label.SetRect({1, 2, 11, 22});
    TempDir out;
    CSkinFile skin;
    skin.OpenForWriting(out.File("s.dll"));
    CXmlNode parent("skinmode");
    label.WriteToSkin(skin, parent, f.modeFolder);
    EXPECT_EQ(ToXml(*parent.Children()[0]), "<text id=\"status\" rect=\"1,2,10,20\" align=\"left\">\n"
                                            "<font face=\"Verdana\" size=\"12\" weight=\"bold\" color=\"0,0,0\"/>\n</text>");
    EXPECT_EQ(skin.HeldBitmapCount(), 0u);
}

TEST(BitmapArea, OnlySoundImagesHaveADisabledImage)
{
    // The body is 400 high because the sound image reaches down to 316; its default image is cut
    // from real body pixels.
    ModeFixture f(300, 400);
    TempDir out;
    auto& sound = dynamic_cast<CBitmapControl&>(f.mode->Control("sound_image_1"));
    auto& level = dynamic_cast<CBitmapControl&>(f.mode->Control("level_left"));
    EXPECT_TRUE(sound.HasDisabledImage());
    EXPECT_TRUE(f.mode->Control("sound_image_2").HasImages());
    EXPECT_FALSE(level.HasDisabledImage());
    EXPECT_FALSE(level.HasImages());
    EXPECT_TRUE(level.GetDisplayStates().empty());

    sound.SetRect({17, 287, 266, 316});
    level.SetRect({235, 123, 362, 134});
    CXmlNode parent("m");
    // Saving also writes the disabled image that does not exist yet. The pixel checks read that
    // file, and the compile further down picks it up.
    sound.SaveToProject(parent, f.modeFolder);
    level.SaveToProject(parent, f.modeFolder);
    EXPECT_EQ(ToXml(*parent.Children()[1]), "<bitmap id=\"level_left\" rect=\"235,123,127,11\" locked=\"false\"/>");
    // A control without images must not leave an image folder behind.
    EXPECT_FALSE(fs::exists(fs::path(f.modeFolder) / "level_left"));
    // The body under the area, corners left as they are.
    const CSkinBitmap disabled = LoadBitmap(f.ImageFile("sound_image_1", "disabled"));
    // 266 - 17 = 249 wide and 316 - 287 = 29 high.
    EXPECT_EQ(disabled.Width(), 249);
    EXPECT_EQ(disabled.Height(), 29);
    EXPECT_EQ(disabled.GetPixel(0, 0), BodyColour(17, 287));
    // The last pixel of the crop is body pixel 17 + 248 = 265, 287 + 28 = 315, one inside the
    // right and bottom edges.
    EXPECT_EQ(disabled.GetPixel(248, 28), BodyColour(265, 315));

    CSkinFile skin;
    skin.OpenForWriting(out.File("s.dll"));
    CXmlNode compiled("skinmode");
    sound.WriteToSkin(skin, compiled, f.modeFolder);
    level.WriteToSkin(skin, compiled, f.modeFolder);
    // The resource name joins mode, control and state in lower case; the level area becomes an
    // element without children.
    EXPECT_EQ(ToXml(compiled), "<skinmode>\n<bitmap id=\"sound_image_1\" rect=\"17,287,249,29\">\n"
                               "<image id=\"disabled\" file=\"normal_sound_image_1_disabled\"/>\n</bitmap>\n"
                               "<bitmap id=\"level_left\" rect=\"235,123,127,11\"/>\n</skinmode>");
    EXPECT_EQ(skin.HeldBitmapCount(), 1u);
    EXPECT_TRUE(skin.Warnings().empty());

    // Shown opaque and centred.
    TogglePlacement(*f.mode, "sound_image_1");
    f.WriteImage("sound_image_1", "disabled", FilledBitmap(4, 2, MakeColor(255, 255, 255)));
    // DrawImage shows the picture held in memory, so the replaced file has to be read again first.
    RefreshAllImages(*f.mode);
    // The 4 x 2 image starts at (8 - 4) / 2 = 2 and (4 - 2) / 2 = 1, covering x 2 to 5 and y 1 to
    // 2. The two pixels expected to stay 0 lie just left and right of it.
    sound.SetRect({0, 0, 8, 4});
    CSkinBitmap target = FilledBitmap(10, 10, 0);
    CBitmapSurface surface(target);
    sound.DrawImage(surface);
    EXPECT_EQ(target.GetPixel(2, 1), MakeColor(255, 255, 255));
    EXPECT_EQ(target.GetPixel(5, 2), MakeColor(255, 255, 255));
    EXPECT_EQ(target.GetPixel(1, 1), 0u);
    EXPECT_EQ(target.GetPixel(6, 2), 0u);
}

TEST(OtherControls, SkinElementsCarryNoLockAndNoImages)
{
    ModeFixture f;
    TempDir out;
    // Both controls are loaded as locked, so an element without the attribute shows that the
    // compile drops it.
    LoadPlacedControls(*f.mode, *ParseXml("<m><panel id=\"status_panel\" rect=\"1,2,3,4\" icons_bkcolor=\"5,6,7\" "
                                          "locked=\"true\"/><combobox id=\"list_steps\" pos=\"8,9\" width=\"70\" "
                                          "locked=\"true\"/></m>"));
    CSkinFile skin;
    skin.OpenForWriting(out.File("s.dll"));
    CXmlNode compiled("skinmode");
    for (const CSkinControl* c : f.mode->GetPlacedControls())
        c->WriteToSkin(skin, compiled, f.modeFolder);
    EXPECT_EQ(ToXml(compiled), "<skinmode>\n<panel id=\"status_panel\" rect=\"1,2,3,4\" icons_bkcolor=\"5,6,7\"/>\n"
                               "<combobox id=\"list_steps\" pos=\"8,9\" width=\"70\"/>\n</skinmode>");
    EXPECT_EQ(skin.HeldBitmapCount(), 0u);
    EXPECT_FALSE(fs::exists(fs::path(f.modeFolder) / "status_panel"));
}

TEST(OtherControls, ImportReadsTheSkinElements)
{
    ModeFixture f;
    TempDir out;
    CSkinFile skin;
    // Both bitmap elements below name this one resource, so their different outcome comes from the
    // control and not from the file.
    MakeSkinFile(skin, out.File("in.dll"), {{"d", FilledBitmap(5, 6, MakeColor(3, 3, 3))}});
    ImportPlacedControls(
        *f.mode,
        *ParseXml("<m><panel id=\"status_panel\" rect=\"1,2,3,4\" icons_bkcolor=\"9,8,7\"/>"
                  "<combobox id=\"list_steps\" pos=\"100,50\" width=\"80\"/>"
                  "<text id=\"status\" rect=\"5,6,7,8\" align=\"right\"><font face=\"Arial\" size=\"9\"/></text>"
                  "<bitmap id=\"sound_image_2\" rect=\"10,10,20,20\"><image id=\"disabled\" file=\"d\"/></bitmap>"
                  "<bitmap id=\"level_right\" rect=\"1,1,2,2\"><image id=\"disabled\" file=\"d\"/></bitmap></m>"),
        skin, f.modeFolder);
    EXPECT_EQ(f.mode->GetPlacedControls().size(), 5u);
    // The elements carry no `locked`, and import locks what it places. A project element without
    // the attribute is loaded unlocked.
    for (const CSkinControl* c : f.mode->GetPlacedControls())
        EXPECT_TRUE(c->IsLocked()) << c->GetId();
    EXPECT_EQ(dynamic_cast<CPanelControl&>(f.mode->Control("status_panel")).GetIconsBackgroundColour(),
              MakeColor(9, 8, 7));
    EXPECT_EQ(f.mode->Control("list_steps").GetRect(), (CRect{100, 50, 180, 71}));
    auto& label = dynamic_cast<CTextLabelControl&>(f.mode->Control("status"));
    // 5 + 7 = 12 and 6 + 8 = 14.
    EXPECT_EQ(label.GetRect(), (CRect{5, 6, 12, 14}));
    EXPECT_EQ(label.GetAlign(), TextAlign::Right);
    EXPECT_EQ(label.GetFont(), (CFontSpec{"Arial", 9, 400}));
    // The rectangle comes from `rect`, not from the image.
    EXPECT_EQ(f.mode->Control("sound_image_2").GetRect(), (CRect{10, 10, 30, 30}));
    // The image keeps its own width of 5 although the rectangle is 20 wide: import does not scale
    // it.
    EXPECT_EQ(LoadBitmap(f.ImageFile("sound_image_2", "disabled")).Width(), 5);
    // level_right has no disabled image, so the one its element names is passed over and no folder
    // is made.
    EXPECT_FALSE(fs::exists(fs::path(f.modeFolder) / "level_right"));
}
