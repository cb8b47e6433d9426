/*
 * Follows the slider from project XML through its default image files, the pictures composed for
 * its states and the compiled element to the import. Its five image files are three thumbs and two
 * tracks, and a refresh builds a state's picture by laying a thumb over a track. A project element
 * stores the rectangle and the thumb size, whereas a compiled element stores only the position, so
 * an import takes the sizes from the bitmaps. Refresh and compile work from files on disk, so the
 * tests write those first.
 */
#include "controls/slider_control.h"

#include <gtest/gtest.h>

#include "control_test_support.h"
#include "controls/bitmap_surface.h"

using namespace controls_test;

namespace {

// The result refers to a control owned by the fixture's mode, so the fixture has to outlive it.
CSliderControl& Slider(ModeFixture& f, const char* id = "volume")
{
    return dynamic_cast<CSliderControl&>(f.mode->Control(id));
}

} // namespace

TEST(Slider, ProjectElementReadingAndWriting)
{
    struct Case {
        const char* in;
        const char* out;
        int thumbWidth, thumbHeight;
    };
    // Text that is no number and empty text both give the default thumb size of 3, and a missing
    // `locked` is written as false.
    const Case cases[] = {
        {"<slider id=\"volume\" rect=\"38,203,77,20\" thumb_width=\"9\" thumb_height=\"18\" locked=\"true\"/>",
         "<slider id=\"volume\" rect=\"38,203,77,20\" thumb_width=\"9\" thumb_height=\"18\" locked=\"true\"/>", 9, 18},
        {"<slider id=\"volume\" rect=\"0,0,64,40\" thumb_width=\"abc\" thumb_height=\"\"/>",
         "<slider id=\"volume\" rect=\"0,0,64,40\" thumb_width=\"3\" thumb_height=\"3\" locked=\"false\"/>", 3, 3},
        // Read as they stand: the thumb is not limited to the rectangle on loading.
        {"<slider id=\"volume\" rect=\"0,0,10,10\" thumb_width=\"50\" thumb_height=\"-4\"/>",
         "<slider id=\"volume\" rect=\"0,0,10,10\" thumb_width=\"50\" thumb_height=\"-4\" locked=\"false\"/>", 50, -4},
    };
    for (const Case& c : cases) {
        // A new mode for each case keeps values of the element before from showing through where
        // the next one relies on a default.
        ModeFixture f;
        LoadPlacedControls(*f.mode, *ParseXml(std::string("<m>") + c.in + "</m>"));
        EXPECT_EQ(Slider(f).GetThumbWidth(), c.thumbWidth) << c.in;
        EXPECT_EQ(Slider(f).GetThumbHeight(), c.thumbHeight) << c.in;
        CXmlNode out("m");
        Slider(f).SaveToProject(out, f.modeFolder);
        EXPECT_EQ(ToXml(*out.Children()[0]), c.out);
    }
}

TEST(Slider, SetRectLimitsTheThumb)
{
    ModeFixture f;
    CSliderControl& slider = Slider(f);
    slider.SetThumbSize(10, 10);
    // Each side is limited by itself: 10 x 10 in an 8 x 6 rectangle becomes 8 x 6.
    slider.SetRect({0, 0, 8, 6});
    EXPECT_EQ(slider.GetThumbWidth(), 8);
    EXPECT_EQ(slider.GetThumbHeight(), 6);
    // The width stays 8 although 100 would fit the earlier 10: the limit only shrinks, and the
    // size asked for before is not remembered.
    slider.SetRect({0, 0, 100, 2});
    EXPECT_EQ(slider.GetThumbWidth(), 8);
    EXPECT_EQ(slider.GetThumbHeight(), 2);
}

TEST(Slider, DefaultImagesCropTheThumbAndDrawTheTrack)
{
    ModeFixture f(200, 100);
    CSliderControl& slider = Slider(f);
    CXmlNode parent("m");
    // Saving creates the image files that are missing; the checks below read those files and not
    // the control.
    slider.SaveToProject(parent, f.modeFolder);
    for (const char* thumb : {"thumb", "thumb_hover", "thumb_disabled"}) {
        const CSkinBitmap image = LoadBitmap(f.ImageFile("volume", thumb));
        ASSERT_EQ(image.Width(), 3);
        ASSERT_EQ(image.Height(), 3);
        // The 3 x 3 thumb sits at x 0 and is centred in the default height: (40 - 3) / 2 = 18 in
        // whole numbers, so it covers body rows 18 to 20.
        EXPECT_EQ(image.GetPixel(0, 0), BodyColour(0, 18)) << thumb;
        EXPECT_EQ(image.GetPixel(2, 2), BodyColour(2, 20)) << thumb;
    }
    for (const char* track : {"background", "selection"}) {
        const CSkinBitmap image = LoadBitmap(f.ImageFile("volume", track));
        ASSERT_EQ(image.Width(), 64);
        ASSERT_EQ(image.Height(), 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) {
                // The track is a single row at 40 / 2 = 20 with one pixel left free at each end, x
                // 1 to 62 of 64. The XOR below flips all 24 colour bits of the body pixel there.
                const bool inverted = y == 20 && x >= 1 && x <= 62;
                ASSERT_EQ(image.GetPixel(x, y), inverted ? BodyColour(x, y) ^ 0xFFFFFFu : BodyColour(x, y))
                    << track << " " << x << "," << y;
            }
    }
}

TEST(Slider, RefreshComposesThumbOnBackground)
{
    ModeFixture f;
    CSliderControl& slider = Slider(f);
    slider.SetRect({0, 0, 10, 8});
    // Magenta is the transparent colour. Put at two opposite corners of the thumb, it must let the
    // background through at exactly those pixels.
    const ColorRef key = MakeColor(255, 0, 255);
    CSkinBitmap thumb = FilledBitmap(2, 4, MakeColor(200, 0, 0));
    thumb.SetPixel(0, 0, key);
    thumb.SetPixel(1, 3, key);
    f.WriteImage("volume", "thumb_hover", thumb);
    f.WriteImage("volume", "thumb_disabled", FilledBitmap(2, 4, MakeColor(0, 200, 0)));
    f.WriteImage("volume", "background", FilledBitmap(10, 8, MakeColor(7, 7, 7)));
    f.WriteImage("volume", "selection", FilledBitmap(10, 8, MakeColor(8, 8, 8)));
    TogglePlacement(*f.mode, "volume");
    // The missing thumb.bmp adds nothing to what the refresh returns; it shows only in the states
    // left without a picture.
    EXPECT_TRUE(RefreshAllImages(*f.mode).empty());

    // Without thumb.bmp only the two states that do not use it have a picture.
    EXPECT_EQ(slider.GetCurrentState(), "normal");
    // `normal` needs thumb.bmp, so its picture is null; callers have to allow for that.
    EXPECT_EQ(slider.GetCurrentImage(), nullptr);
    EXPECT_EQ(slider.GetImages().size(), 2u);
    slider.SetCurrentState("hover");
    const CSkinBitmap* hover = slider.GetCurrentImage();
    ASSERT_NE(hover, nullptr);
    // Thumb at x 0, y (8 - 4) / 2 = 2; its transparent colour is not drawn.
    EXPECT_EQ(hover->GetPixel(0, 2), MakeColor(7, 7, 7));
    EXPECT_EQ(hover->GetPixel(1, 2), MakeColor(200, 0, 0));
    // The thumb covers rows 2 to 5, so row 5 is its last row, where only the right pixel is
    // transparent.
    EXPECT_EQ(hover->GetPixel(0, 5), MakeColor(200, 0, 0));
    EXPECT_EQ(hover->GetPixel(1, 5), MakeColor(7, 7, 7));
    // Both of these lie just outside the thumb: y 1 is above its first row, and x 2 is past its
    // width of 2.
    EXPECT_EQ(hover->GetPixel(0, 1), MakeColor(7, 7, 7));
    EXPECT_EQ(hover->GetPixel(2, 3), MakeColor(7, 7, 7));
    // The files stay as they are.
    EXPECT_EQ(LoadBitmap(f.ImageFile("volume", "background")).GetPixel(1, 2), MakeColor(7, 7, 7));

    CSkinBitmap blue = FilledBitmap(2, 4, MakeColor(0, 0, 200));
    blue.SetPixel(0, 0, key);
    blue.SetPixel(1, 3, key);
    f.WriteImage("volume", "thumb", blue);
    // States are composed during a refresh, so the new thumb.bmp takes effect only after this
    // call.
    RefreshAllImages(*f.mode);
    // The selection state lays thumb.bmp over the selection track, hence blue on 8,8,8.
    slider.SetCurrentState("selection");
    ASSERT_NE(slider.GetCurrentImage(), nullptr);
    EXPECT_EQ(slider.GetCurrentImage()->GetPixel(1, 2), MakeColor(0, 0, 200));
    EXPECT_EQ(slider.GetCurrentImage()->GetPixel(5, 2), MakeColor(8, 8, 8));

    // Drawn opaque, centred in the rectangle.
    slider.SetRect({20, 20, 30, 28});
    CSkinBitmap target = FilledBitmap(40, 40, MakeColor(1, 1, 1));
    CBitmapSurface surface(target);
    slider.DrawImage(surface);
    EXPECT_EQ(target.GetPixel(20, 20), MakeColor(8, 8, 8));
    EXPECT_EQ(target.GetPixel(21, 22), MakeColor(0, 0, 200));
    EXPECT_EQ(target.GetPixel(19, 20), MakeColor(1, 1, 1));
}

TEST(Slider, CompileRequiresTheThumbAndTrackSizes)
{
    ModeFixture f(200, 100, "Mini");
    TempDir out;
    CSliderControl& slider = Slider(f);
    slider.SetRect({5, 6, 25, 16}); // 20 x 10
    slider.SetThumbSize(4, 6);
    for (const char* thumb : {"thumb", "thumb_hover"})
        f.WriteImage("volume", thumb, FilledBitmap(4, 6, MakeColor(1, 1, 1)));
    // The disabled thumb gets the size of the track and the selection track, below, gets the size
    // of the thumb, so the two warnings show which size is required of which image.
    f.WriteImage("volume", "thumb_disabled", FilledBitmap(20, 10, MakeColor(1, 1, 1)));
    f.WriteImage("volume", "background", FilledBitmap(20, 10, MakeColor(2, 2, 2)));
    f.WriteImage("volume", "selection", FilledBitmap(4, 6, MakeColor(3, 3, 3)));

    CSkinFile skin;
    skin.OpenForWriting(out.File("s.dll"));
    CXmlNode parent("skinmode");
    slider.WriteToSkin(skin, parent, f.modeFolder);
    // No sizes are written, only the position; a reader has to take them from the images. The mode
    // id Mini appears in lower case in the resource names.
    EXPECT_EQ(ToXml(*parent.Children()[0]),
              "<slider id=\"volume\" pos=\"5,6\">\n"
              "<image id=\"thumb\" file=\"mini_volume_thumb\"/>\n"
              "<image id=\"thumb_hover\" file=\"mini_volume_thumb_hover\"/>\n"
              "<image id=\"thumb_disabled\" file=\"mini_volume_thumb_disabled\"/>\n"
              "<image id=\"background\" file=\"mini_volume_background\"/>\n"
              "<image id=\"selection\" file=\"mini_volume_selection\"/>\n</slider>");
    // A wrong size is only warned about: all five images are in the element above. The warnings
    // follow the order of the images, and each ends with CR LF.
    EXPECT_EQ(skin.Warnings(),
              GetFullPath(f.ImageFile("volume", "thumb_disabled")).path +
                  " : file is 20 x 10 but 4 x 6 is required\r\n" + GetFullPath(f.ImageFile("volume", "selection")).path +
                  " : file is 4 x 6 but 20 x 10 is required\r\n");
}

TEST(Slider, ImportDerivesTheSizesFromTheImages)
{
    ModeFixture f;
    TempDir out;
    CSkinFile skin;
    MakeSkinFile(skin, out.File("in.dll"),
                 {{"t", FilledBitmap(7, 16, MakeColor(1, 1, 1))}, {"b", FilledBitmap(120, 16, MakeColor(2, 2, 2))}});
    ImportPlacedControls(*f.mode,
                         *ParseXml("<m><slider id=\"volume\" pos=\"5,200\"><image id=\"THUMB\" file=\"t\"/>"
                                   "<image id=\"Background\" file=\"b\"/><image id=\"selection\" file=\"b\"/>"
                                   "<image id=\"thumb_hover\" file=\"missing\"/></slider>"
                                   "<slider id=\"level\" pos=\"1,2\"/>"
                                   "<slider id=\"selection\" pos=\"100,70\"><image id=\"thumb\" file=\"t\"/></slider></m>"),
                         skin, f.modeFolder);
    // The background is 120 x 16, so the right edge is 5 + 120 = 125 and the bottom 200 + 16 =
    // 216; the thumb size comes from the 7 x 16 image.
    EXPECT_EQ(Slider(f).GetRect(), (CRect{5, 200, 125, 216}));
    EXPECT_EQ(Slider(f).GetThumbWidth(), 7);
    EXPECT_EQ(Slider(f).GetThumbHeight(), 16);
    EXPECT_TRUE(fs::exists(f.ImageFile("volume", "thumb"))); // state names take their own spelling
    EXPECT_TRUE(fs::exists(f.ImageFile("volume", "background")));
    EXPECT_TRUE(fs::exists(f.ImageFile("volume", "selection")));
    EXPECT_FALSE(fs::exists(f.ImageFile("volume", "thumb_hover"))); // not in the skin file: skipped
    // Without a background the slider keeps its size at the position, also beyond
    // the default rectangle, and the next save writes its default track.
    EXPECT_EQ(Slider(f, "level").GetRect(), (CRect{1, 2, 65, 42}));
    EXPECT_EQ(Slider(f, "selection").GetRect(), (CRect{100, 70, 164, 110}));
    CXmlNode saved("m");
    Slider(f, "selection").SaveToProject(saved, f.modeFolder);
    EXPECT_EQ(LoadBitmap(f.ImageFile("selection", "background")).Width(), 64);
}
