/*
 * Tests how controls load, refresh, extract and save their image files, using a real project
 * folder on disk that each test gets from ModeFixture. Most tests write BMP files under the mode's
 * folder, call RefreshAllImages and then look at GetImage, GetCurrentImage and the returned
 * failure texts. Whether a refresh reads a file again hangs on its last-write time, so the tests
 * set times by hand with file_time and TouchFile after each write. The later tests drive
 * extraction from a skin file, saving and compiling with hostile identifiers and extreme
 * coordinates.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/messages.h"
#include "control_test_support.h"
#include "controls/bitmap_surface.h"
#include "controls/button_control.h"
#include "controls/slider_control.h"
#include "core/file_time.h"

using namespace controls_test;

namespace {

// Replaces the file's content with text that lacks the "BM" start of a BMP, so any attempt to load
// it fails. The temporary stream is closed when the statement ends, which lets callers set the
// file's time right afterwards without a late flush changing it again.
void WriteGarbage(const std::string& path)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a bitmap at all";
}

} // namespace

TEST(ControlImages, RefreshReadsOnlyWhatChanged)
{
    ModeFixture f;
    CSkinControl& play = f.mode->Control("play");
    TogglePlacement(*f.mode, "play");
    EXPECT_TRUE(RefreshAllImages(*f.mode).empty()); // no folder yet: no images, no failure
    EXPECT_TRUE(play.GetImages().empty());

    f.WriteImage("play", "normal", FilledBitmap(4, 4, MakeColor(1, 0, 0)));
    f.WriteImage("play", "hover", FilledBitmap(4, 4, MakeColor(2, 0, 0)));
    RefreshAllImages(*f.mode);
    ASSERT_EQ(play.GetImages().size(), 2u);
    ASSERT_NE(play.GetCurrentImage(), nullptr);
    EXPECT_EQ(play.GetCurrentImage()->GetPixel(0, 0), MakeColor(1, 0, 0));
    // Kept for its address: comparing it later shows whether the refresh left the bitmap object in
    // place.
    const CSkinBitmap* hover = play.GetImage("hover");

    // Same time, other bytes: the file is not read again.
    const std::string hoverPath = f.ImageFile("play", "hover");
    // The time must be read before the garbage is written and put back after it, since the write
    // itself changes it.
    const auto time = file_time::Read(hoverPath);
    WriteGarbage(hoverPath);
    file_time::Write(hoverPath, time);
    // An empty result is the proof that the file was skipped, because reading the garbage would
    // have added a failure.
    EXPECT_TRUE(RefreshAllImages(*f.mode).empty());
    EXPECT_EQ(play.GetImage("hover"), hover);

    // Edited, deleted and added files are picked up.
    f.WriteImage("play", "hover", FilledBitmap(4, 4, MakeColor(3, 0, 0)));
    // The shift also keeps the new time apart from the restored one if both writes fall within the
    // same clock tick. From here on the old hover pointer is no longer used, as the refresh
    // replaces that image.
    TouchFile(hoverPath, 5);
    fs::remove(f.ImageFile("play", "normal"));
    f.WriteImage("play", "pressed", FilledBitmap(4, 4, MakeColor(4, 0, 0)));
    RefreshAllImages(*f.mode);
    EXPECT_EQ(play.GetImage("normal"), nullptr);
    EXPECT_EQ(play.GetCurrentImage(), nullptr); // normal is still the state shown
    EXPECT_EQ(play.GetImage("hover")->GetPixel(0, 0), MakeColor(3, 0, 0));
    EXPECT_EQ(play.GetImage("pressed")->GetPixel(0, 0), MakeColor(4, 0, 0));
    play.SetCurrentState("hover");
    EXPECT_EQ(play.GetCurrentImage(), play.GetImage("hover"));
    // Files for states the class does not have are ignored.
    f.WriteImage("play", "checked", FilledBitmap(4, 4, 0));
    RefreshAllImages(*f.mode);
    // The two are hover and pressed: normal was deleted and checked adds nothing.
    EXPECT_EQ(play.GetImages().size(), 2u);
}

TEST(ControlImages, UnreadableFileFailsThatStateOnlyAndLeavesNoStalePointer)
{
    ModeFixture f;
    TogglePlacement(*f.mode, "play");
    TogglePlacement(*f.mode, "stop");
    CSkinControl& play = f.mode->Control("play");
    for (const char* state : {"normal", "pressed", "hover"}) {
        f.WriteImage("play", state, FilledBitmap(4, 4, MakeColor(9, 9, 9)));
        f.WriteImage("stop", state, FilledBitmap(4, 4, MakeColor(8, 8, 8)));
    }
    RefreshAllImages(*f.mode);
    ASSERT_NE(play.GetCurrentImage(), nullptr);

    const std::string broken = f.ImageFile("play", "normal");
    WriteGarbage(broken);
    TouchFile(broken, 5);
    // Hover and the new image for "stop" change in the same pass as the broken file, so a refresh
    // that gave up at the first failure would leave the old colour 9,9,9 here and no disabled
    // image there.
    f.WriteImage("play", "hover", FilledBitmap(4, 4, MakeColor(7, 7, 7)));
    TouchFile(f.ImageFile("play", "hover"), 5);
    f.WriteImage("stop", "disabled", FilledBitmap(4, 4, MakeColor(6, 6, 6)));
    const std::vector<std::string> failures = RefreshAllImages(*f.mode);
    // Has to be an ASSERT, because the next line indexes the vector and must not run when it is
    // empty.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Unable to load bitmap \"" + broken + "\".\nThe file is not a BMP file: it does not begin with \"BM\".");
    // The failing state has no image and nothing points at the discarded one; the
    // states after it and the controls after it were still refreshed.
    EXPECT_EQ(play.GetImage("normal"), nullptr);
    EXPECT_EQ(play.GetCurrentImage(), nullptr);
    EXPECT_EQ(play.GetImage("hover")->GetPixel(0, 0), MakeColor(7, 7, 7));
    EXPECT_NE(f.mode->Control("stop").GetImage("disabled"), nullptr);
    // Drawing while the current state has no image has no result to compare; the test passes if
    // the call returns without using the discarded bitmap.
    CSkinBitmap target = FilledBitmap(80, 80, 0);
    CBitmapSurface surface(target);
    play.DrawImage(surface);

    // Mended, it comes back.
    f.WriteImage("play", "normal", FilledBitmap(4, 4, MakeColor(5, 5, 5)));
    // The garbage was stamped 5 seconds ahead, so another 5 could land on nearly the same time.
    // With 10 the mended file clearly differs from the one that failed.
    TouchFile(broken, 10);
    EXPECT_TRUE(RefreshAllImages(*f.mode).empty());
    ASSERT_NE(play.GetCurrentImage(), nullptr);
    EXPECT_EQ(play.GetCurrentImage()->GetPixel(0, 0), MakeColor(5, 5, 5));
}

TEST(ControlImages, SliderRefreshRereadsOnlyChangedFiles)
{
    ModeFixture f;
    // A cast to a reference throws if the control is not a slider, which ends the test here
    // instead of handing on a null pointer.
    auto& slider = dynamic_cast<CSliderControl&>(f.mode->Control("volume"));
    TogglePlacement(*f.mode, "volume");
    CXmlNode parent("m");
    slider.SaveToProject(parent, f.modeFolder); // the five default files
    RefreshAllImages(*f.mode);
    // Four images come from five files because each state is composed of the background and a
    // thumb. The checks below show the sharing: losing thumb.bmp takes away normal and selection
    // only, while losing the background takes away all four.
    ASSERT_EQ(slider.GetImages().size(), 4u);
    const CSkinBitmap* normal = slider.GetCurrentImage();
    ASSERT_NE(normal, nullptr);

    // Unchanged times: nothing read, so a file turned to garbage goes unnoticed.
    const std::string thumb = f.ImageFile("volume", "thumb");
    const auto time = file_time::Read(thumb);
    WriteGarbage(thumb);
    file_time::Write(thumb, time);
    EXPECT_TRUE(RefreshAllImages(*f.mode).empty());
    EXPECT_EQ(slider.GetCurrentImage(), normal);

    // Changed: read, fails, and the composites that use it are gone.
    TouchFile(thumb, 5);
    EXPECT_EQ(RefreshAllImages(*f.mode).size(), 1u);
    EXPECT_EQ(slider.GetCurrentImage(), nullptr);
    EXPECT_EQ(slider.GetImage("selection"), nullptr);
    EXPECT_NE(slider.GetImage("hover"), nullptr);
    EXPECT_NE(slider.GetImage("disabled"), nullptr);

    fs::remove(f.ImageFile("volume", "background"));
    // The broken thumb is reported again although its time has not changed since the last refresh,
    // while the deleted background adds no failure of its own.
    EXPECT_EQ(RefreshAllImages(*f.mode).size(), 1u); // thumb.bmp is still broken
    EXPECT_TRUE(slider.GetImages().empty());
}

TEST(ControlImages, ExtractRefusesIdsThatAreNoPlainFileNames)
{
    // Covers the empty name, dot names, both path separators, drive colons, control characters and
    // the device names Windows reserves, in either case and also with an extension.
    const char* bad[] = {"", ".", "..", "../escape", "..\\escape", "a/b", "sub\\x", "c:x", "C:", "tab\there",
                         "nl\n", "\x7f", "con", "NUL", "com1", "lpt9.txt", "Aux"};
    for (const char* id : bad) {
        ModeFixture f;
        TempDir out;
        CSkinFile skin;
        // The skin does hold bitmap "n", so the identifier is the only reason left to refuse the
        // import. It lies in its own temp folder and so stays out of the file listing below.
        MakeSkinFile(skin, out.File("in.dll"), {{"n", FilledBitmap(2, 2, 0)}});
        CXmlNode element("button");
        element.SetAttribute("id", "play");
        element.SetAttribute("pos", "0,0");
        CXmlNode& image = element.AddChild("image");
        image.SetAttribute("id", id);
        image.SetAttribute("file", "n");
        try {
            f.mode->Control("play").ImportFromSkin(skin, element, f.modeFolder);
            ADD_FAILURE() << "accepted '" << id << "'";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Text(), FormatMessage(IDS_INVALID_IMAGE_ID, id, "play"));
        }
        // Nothing was written anywhere in the project.
        std::vector<std::string> files;
        // Only regular files count, since the fixture itself has already created the bitmaps
        // folders.
        for (const auto& entry : fs::recursive_directory_iterator(f.dir.Path()))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        EXPECT_TRUE(files.empty()) << id << ": " << (files.empty() ? "" : files[0]);
    }
    EXPECT_EQ(FormatMessage(IDS_INVALID_IMAGE_ID, "..", "play"),
              "Image \"..\" of control \"play\" cannot be extracted: its identifier is not a plain file name.");
    // Near misses that must pass: "console" merely starts with a device name, and "x..y" has two
    // dots without being the parent folder.
    for (const char* good : {"normal", "extra", "a.b", "my image", "x..y", "console", "Ärger"})
        EXPECT_TRUE(IsPlainImageName(good)) << good;
}

TEST(ControlImages, ExtractWritesPlainNamesAndSkipsMissingBitmaps)
{
    ModeFixture f;
    TempDir out;
    CSkinFile skin;
    MakeSkinFile(skin, out.File("in.dll"),
                 {{"a", FilledBitmap(3, 5, MakeColor(1, 1, 1))}, {"b", FilledBitmap(6, 2, MakeColor(2, 2, 2))}});
    // An existing file is replaced.
    f.WriteImage("play", "normal", FilledBitmap(9, 9, 0));
    const auto element = ParseXml("<button id=\"play\" pos=\"1,1\"><image id=\"NORMAL\" file=\"a\"/>"
                                  "<image id=\"extra\" file=\"b\"/><image id=\"hover\" file=\"gone\"/></button>");
    const CSize size = f.mode->Control("play").ExtractImages(skin, *element, f.mode->Control("play").GetImageFolder());
    // Extraction writes 3 x 5 and then 6 x 2, so a maximum over both would have given 6 x 5.
    EXPECT_EQ(size, (CSize{6, 2})); // the last one written, not the missing one
    EXPECT_EQ(LoadBitmap(f.ImageFile("play", "normal")).Width(), 3);
    EXPECT_EQ(LoadBitmap(f.ImageFile("play", "extra")).Width(), 6);
    EXPECT_FALSE(fs::exists(f.ImageFile("play", "hover")));
}

TEST(ControlImages, OddNumbersFromFilesNeverReachOutsideABitmap)
{
    ModeFixture f(50, 40);
    TempDir out;
    LoadPlacedControls(
        *f.mode,
        *ParseXml("<m><button id=\"play\" rect=\"40,30,-20,-10\"/>"
                  "<checkbtn id=\"always_on_top\" rect=\"-10,-10,30,30\"/>"
                  "<button id=\"stop\" rect=\"2147483647,2147483647,2147483647,2147483647\"/>"
                  "<slider id=\"volume\" rect=\"45,35,20,20\" thumb_width=\"500\" thumb_height=\"-7\"/>"
                  "<slider id=\"level\" rect=\"0,0,10,10\" thumb_width=\"-2147483648\" thumb_height=\"2147483647\"/>"
                  "<bitmap id=\"sound_image_1\" rect=\"-5,-5,0,0\"/>"
                  "<combobox id=\"list_steps\" pos=\"2147483647,2147483647\" width=\"2147483647\"/></m>"));
    CXmlNode parent("m");
    for (const CSkinControl* c : f.mode->GetPlacedControls())
        c->SaveToProject(parent, f.modeFolder);
    // Values are saved back as read.
    EXPECT_EQ(parent.Children()[0]->GetAttribute("rect"), "40,30,-20,-10");
    EXPECT_EQ(parent.Children()[3]->GetAttribute("thumb_width"), "500");
    // The left edge is already 2147483647, so adding the width cannot move the right edge further
    // and the difference saved is 0.
    EXPECT_EQ(parent.Children()[6]->GetAttribute("width"), "0"); // held at the 32-bit limit
    // An empty crop writes no file; a crop reaching off the body is padded.
    EXPECT_FALSE(fs::exists(f.ImageFile("play", "normal")));
    EXPECT_FALSE(fs::exists(f.ImageFile("sound_image_1", "disabled")));
    // The expected file sizes match the rectangle's right and bottom values: 30 here and 20 for
    // "volume", while 0 or less gives no file. The crop starts at -10,-10, so its pixel 10,10 is
    // the body's 0,0.
    const CSkinBitmap offBody = LoadBitmap(f.ImageFile("always_on_top", "pressed"));
    EXPECT_EQ(offBody.Width(), 30);
    EXPECT_EQ(offBody.GetPixel(10, 10), BodyColour(0, 0));
    EXPECT_EQ(LoadBitmap(f.ImageFile("volume", "background")).Width(), 20);

    RefreshAllImages(*f.mode);
    CSkinBitmap target = FilledBitmap(50, 40, 0);
    CBitmapSurface surface(target);
    for (const CSkinControl* c : f.mode->GetPlacedControls())
        c->DrawImage(surface);
    // Right minus left would overflow 32 bits for this rectangle. The lowest value is spelled
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    for (CSkinControl* c : f.mode->GetPlacedControls())
        c->SetRect({2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647});

    // Compiling fits what it can and reports the sizes as they stand.
    CSkinFile skin;
    skin.OpenForWriting(out.File("s.dll"));
    CXmlNode compiled("skinmode");
    // Undoes the extreme rectangle just set, so that 40 x 40 is required again, while the file
    // saved earlier is still 30 x 30 and draws the warning.
    f.mode->Control("always_on_top").SetRect({-10, -10, 30, 30});
    f.mode->Control("always_on_top").WriteToSkin(skin, compiled, f.modeFolder);
    EXPECT_NE(skin.Warnings().find(" : file is 30 x 30 but 40 x 40 is required\r\n"), std::string::npos);
}

TEST(ControlImages, OpenImageFolderOnlyWhenItExists)
{
    ModeFixture f;
    CRecordingUi ui;
    f.mode->Control("play").OpenImageFolder(ui);
    // The fixture creates the mode's folder but none for the control; WriteImage below is what
    // adds it.
    EXPECT_TRUE(ui.explored.empty());
    f.WriteImage("play", "normal", FilledBitmap(2, 2, 0));
    f.mode->Control("play").OpenImageFolder(ui);
    EXPECT_EQ(ui.explored, (std::vector<std::string>{(fs::path(f.modeFolder) / "play").string()}));
}
