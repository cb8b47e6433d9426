// Reading and writing the project file, and the mode elements inside it.
#include "model_fixture.h"

#include "base/messages.h"
#include "controls/skin_control.h"
#include "document/skin.h"
#include "document/skin_mode.h"

namespace {

// These tests put small XML project texts on disk and check what CSkin reads, refuses and writes
// back. Load is the usual way in: it has MakeProject write the body bitmaps and then P.ausp under
// "P", and passes that folder and the file name to CSkin::LoadProject. The save tests then change
// the files or the loaded skin, save, and read the result from disk. Bodies made by MakeProject
// are 100 x 80, so another width in a check shows that the pixels came from somewhere else. Files
// stay in "P" between two loads of one test unless the test removes them.
class ProjectFileTest : public ModelTest
{
protected:
    // A project folder "P" with body bitmaps for the given mode ids and the project file text.
    std::string MakeProject(const std::string& xml, std::initializer_list<const char*> bodies = {})
    {
        for (const char* id : bodies)
            WriteBmp(Path(std::string("P/bitmaps/") + id + "/body.bmp"), 100, 80);
        // WriteText creates the folder "P" itself, so a project without any bodies still has a
        // place to load from.
        WriteText(Path("P/P.ausp"), xml);
        return Path("P");
    }
    std::unique_ptr<CSkin> Load(const std::string& xml, std::initializer_list<const char*> bodies = {})
    {
        return CSkin::LoadProject(MakeProject(xml, bodies), "P.ausp");
    }
};

TEST_F(ProjectFileTest, ReadsSkinLevelWhateverTheRootIsCalled)
{
    // The root is "project" and DESCRIPTION is in capitals, so neither the root's name nor the
    // case of that element may matter to the loader.
    auto skin = Load("<project id=\"Blue\"><DESCRIPTION>d</DESCRIPTION><copyright>c</copyright>"
                     "<container><version>2.5</version></container></project>");
    EXPECT_EQ(skin->Id(), "Blue");
    EXPECT_EQ(skin->Description(), "d");
    EXPECT_EQ(skin->Copyright(), "c");
    EXPECT_EQ(skin->Version(), "2.5");
    EXPECT_TRUE(skin->Modes().empty());
}

TEST_F(ProjectFileTest, VersionDefaultsOnlyWithoutVersionElement)
{
    EXPECT_EQ(Load("<skin><description/><copyright/></skin>")->Version(), "1.0.0.0");
    EXPECT_EQ(Load("<skin><description/><copyright/><container/></skin>")->Version(), "1.0.0.0");
    // A version element that is present but empty gives an empty version. The default depends on
    // the element being absent, not on its text being empty.
    EXPECT_EQ(Load("<skin><description/><copyright/><container><version/></container></skin>")->Version(), "");
}

TEST_F(ProjectFileTest, LoadFailures)
{
    // Each bodies list refers to an array that lives as long as cases, because it is initialised
    // in place within its braces. A copied Case would share that array, not own one.
    struct Case {
        const char* xml;
        std::initializer_list<const char*> bodies;
        std::string message;
    };
    // Bad ids get one of two messages: "a*b", ".", ".." and "../x" get a fixed text, while "c:x",
    // a tab, "aux" and "x.." get one that quotes the id. The entity &#9; has become a real tab by
    // the time it is quoted.
    const Case cases[] = {
        {"<skin><copyright/></skin>", {}, FormatMessage(IDS_DESCRIPTION_NOT_FOUND)},
        {"<skin><description/></skin>", {}, FormatMessage(IDS_COPYRIGHT_NOT_FOUND)},
        {"<skin><description/><copyright/><skinmode id=\"Normal\"/><skinmode id=\"NORMAL\"/></skin>",
         {"Normal", "NORMAL"}, FormatMessage(IDS_MODES_WITH_SAME_ID)},
        // Ids that name the same folder are the same id.
        {"<skin><description/><copyright/><skinmode id=\"A\"/><skinmode id=\" a \"/></skin>", {"A"},
         FormatMessage(IDS_MODES_WITH_SAME_ID)},
        // "Ä" and "ä": the same bitmap resource names.
        {"<skin><description/><copyright/><skinmode id=\"\xC3\x84\"/><skinmode id=\"\xC3\xA4\"/></skin>",
         {"\xC3\x84", "\xC3\xA4"}, FormatMessage(IDS_MODES_WITH_SAME_ID)},
        {"<skin><description/><copyright/><skinmode/></skin>", {}, FormatMessage(IDS_MODE_FOUND_WITH_EMPTY_ID)},
        {"<skin><description/><copyright/><skinmode id=\"  \"/></skin>", {}, FormatMessage(IDS_MODE_FOUND_WITH_EMPTY_ID)},
        {"<skin><description/><copyright/><skinmode id=\"a*b\"/></skin>", {}, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"<skin><description/><copyright/><skinmode id=\"..\"/></skin>", {}, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"<skin><description/><copyright/><skinmode id=\".\"/></skin>", {}, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"<skin><description/><copyright/><skinmode id=\"../x\"/></skin>", {}, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"<skin><description/><copyright/><skinmode id=\"c:x\"/></skin>", {}, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "c:x")},
        {"<skin><description/><copyright/><skinmode id=\"a&#9;b\"/></skin>", {}, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "a\tb")},
        {"<skin><description/><copyright/><skinmode id=\"aux\"/></skin>", {}, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "aux")},
        {"<skin><description/><copyright/><skinmode id=\"x..\"/></skin>", {}, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "x..")},
    };
    for (const Case& c : cases) {
        // Starting without "P" keeps the bodies of one case from being found by the next.
        fs::remove_all(Path("P"));
        // MessageOf returns "" when nothing is raised, so a load that wrongly succeeds fails here
        // too, and the XML printed says which case it was.
        EXPECT_EQ(MessageOf([&] { Load(c.xml, c.bodies); }), c.message) << c.xml;
    }
}

// A missing project file fails; a missing body bitmap (or the whole bitmaps folder) does
// not keep the project from opening, so that it can be mended: the body is a placeholder
// that holds the placed controls, listed as missing until a save writes it or a refresh
// finds the file. A body that is there but unreadable still fails.
TEST_F(ProjectFileTest, MissingFileFailsMissingBodyBitmapsArePlaceholders)
{
    // The folder exists, so the project file is the one thing missing.
    fs::create_directories(Path("P"));
    EXPECT_EQ(MessageOf([&] { CSkin::LoadProject(Path("P"), "none.ausp"); }),
              FormatMessage(IDS_FILE_NOT_FOUND, Path("P/none.ausp")));
    auto skin = Load("<skin><description/><copyright/><skinmode id=\"M\">"
                     "<button id=\"play\" rect=\"300,10,50,20\" locked=\"false\"/></skinmode>"
                     "<skinmode id=\"N\"/><skinmode id=\"O\"/></skin>",
                     {"O"});
    const CSkinMode& m = *skin->FindMode("M");
    EXPECT_TRUE(m.BodyMissing());
    // The rect is left, top, width, height, so the button ends at 300 + 50 = 350 and widens the
    // placeholder. Its bottom, 10 + 20 = 30, lies well within the height of 240. Mode N has no
    // controls and stays 320 wide.
    EXPECT_EQ(m.BodyBitmap().Width(), 350);
    EXPECT_EQ(m.BodyBitmap().Height(), 240);
    EXPECT_EQ(m.BodyBitmap().GetPixel(0, 0), CSkinMode::kPlaceholderBodyColor);
    EXPECT_EQ(skin->FindMode("N")->BodyBitmap().Width(), 320);
    EXPECT_FALSE(skin->FindMode("O")->BodyMissing());
    EXPECT_EQ(skin->MissingBodyFiles(),
              (std::vector<std::string>{Path("P/bitmaps/M/body.bmp"), Path("P/bitmaps/N/body.bmp")}));

    // A body that appears is read by the next refresh; a save writes the others.
    WriteBmp(Path("P/bitmaps/N/body.bmp"), 60, 50);
    // The result is empty although M still has no file: a body that remains missing is told by
    // MissingBodyFiles, not by the refresh.
    EXPECT_TRUE(skin->RefreshAllImages().empty());
    EXPECT_EQ(skin->FindMode("N")->BodyBitmap().Width(), 60);
    EXPECT_EQ(skin->MissingBodyFiles(), (std::vector<std::string>{Path("P/bitmaps/M/body.bmp")}));
    skin->Save(Path("P"), "P.ausp");
    EXPECT_TRUE(skin->MissingBodyFiles().empty());
    CSkinBitmap written;
    written.LoadFile(Path("P/bitmaps/M/body.bmp"));
    EXPECT_EQ(written.Width(), 350);

    // The file now exists, so no placeholder steps in and the load has to fail on its content.
    WriteText(Path("P/bitmaps/M/body.bmp"), "not a bitmap");
    const std::string message = MessageOf([&] { CSkin::LoadProject(Path("P"), "P.ausp"); });
    EXPECT_NE(message.find("Unable to load bitmap \"" + Path("P/bitmaps/M/body.bmp") + "\""), std::string::npos) << message;
}

TEST_F(ProjectFileTest, ModesAreSavedInByteOrderWithTheirColours)
{
    auto skin = Load("<skin id=\"s\"><description/><copyright/>"
                     "<skinmode id=\"b\"/><skinmode id=\"A\" label_color=\"0,128,255\"/><skinmode id=\"a2\"/></skin>",
                     {"b", "A", "a2"});
    std::vector<std::string> ids;
    for (const auto& [id, mode] : skin->Modes())
        ids.push_back(id);
    // Declared as b, A, a2, the modes come back by byte value: 'A' is 0x41, 'a' 0x61 and 'b' 0x62.
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "a2", "b"}));
    EXPECT_EQ(skin->FindMode("b")->LabelColor(), MakeColor(0, 0, 0));
    EXPECT_EQ(skin->FindMode("b")->SelLabelColor(), MakeColor(255, 0, 0));

    skin->Save(Path("P"), "P.ausp");
    const std::string text = ReadText(Path("P/P.ausp"));
    // The input gave no sel_label_color; the save writes the default red out in full.
    const size_t a = text.find("<skinmode id=\"A\" label_color=\"0,128,255\" sel_label_color=\"255,0,0\"");
    const size_t a2 = text.find("<skinmode id=\"a2\"");
    const size_t b = text.find("<skinmode id=\"b\"");
    ASSERT_NE(a, std::string::npos) << text;
    // npos is the largest size_t, so a missing a2 fails the second comparison and a missing b
    // fails the last one.
    EXPECT_LT(a, a2);
    EXPECT_LT(a2, b);
    EXPECT_LT(text.find("<copyright"), a);
    EXPECT_LT(b, text.find("<container>"));
}

TEST_F(ProjectFileTest, MultiLineDescriptionRoundTrips)
{
    CSkin skin;
    skin.SetDescription("first line\nsecond line");
    skin.SetVersion("3.1.4.1");
    fs::create_directories(Path("Q"));
    skin.Save(Path("Q"), "Q.ausp");
    const std::string text = ReadText(Path("Q/Q.ausp"));
    // The line break is stored as an XML comment between two pieces of text, and loading turns it
    // back into "\n".
    EXPECT_NE(text.find("first line<!--New line-->second line"), std::string::npos) << text;
    auto back = CSkin::LoadProject(Path("Q"), "Q.ausp");
    EXPECT_EQ(back->Description(), "first line\nsecond line");
    EXPECT_EQ(back->Version(), "3.1.4.1");
    // The bitmaps folder is made even for a skin without modes.
    EXPECT_TRUE(fs::is_directory(Path("Q/bitmaps")));
}

TEST_F(ProjectFileTest, SaveWritesBodyOnceAndControlDefaults)
{
    auto skin = Load("<skin><description/><copyright/><skinmode id=\"M\">"
                     "<button id=\"play\" rect=\"10,10,30,20\" locked=\"false\"/></skinmode></skin>",
                     {"M"});
    // The master copy on disk is never overwritten.
    WriteBmp(Path("P/bitmaps/M/body.bmp"), 7, 7);
    // Memory still holds the 100 x 80 body while the disk has 7 x 7, so the width read back tells
    // which one survived the save.
    skin->Save(Path("P"), "P.ausp");
    CSkinBitmap body;
    body.LoadFile(Path("P/bitmaps/M/body.bmp"));
    EXPECT_EQ(body.Width(), 7);
    // The button named no images, yet the save leaves a file for each of these four states.
    for (const char* state : {"normal", "pressed", "hover", "disabled"})
        EXPECT_TRUE(fs::exists(Path(std::string("P/bitmaps/M/play/") + state + ".bmp"))) << state;

    // A deleted body.bmp is written again from memory.
    fs::remove(Path("P/bitmaps/M/body.bmp"));
    skin->Save(Path("P"), "P.ausp");
    body.LoadFile(Path("P/bitmaps/M/body.bmp"));
    // 100, not 7: the body written is the one read at load time.
    EXPECT_EQ(body.Width(), 100);
}

TEST_F(ProjectFileTest, FailedSaveLeavesTheProjectFileWhole)
{
    auto skin = Load("<skin id=\"old\"><description/><copyright/><skinmode id=\"M\"/></skin>", {"M"});
    // A first save gives the file the program's own formatting, so the later comparison is between
    // like texts.
    skin->Save(Path("P"), "P.ausp");
    const std::string before = ReadText(Path("P/P.ausp"));
    // The new id would show in the project file if the failed save had touched it.
    skin->SetId("new");
    skin->AddMode("N", Path("P/bitmaps/M/body.bmp"));
    // A plain file where the mode folder should be makes writing its body fail.
    WriteText(Path("P/bitmaps/N"), "in the way");
    EXPECT_NE(MessageOf([&] { skin->Save(Path("P"), "P.ausp"); }), "");
    EXPECT_EQ(ReadText(Path("P/P.ausp")), before);
    // Nothing but the project file and the bitmaps folder may remain, so a leftover temporary file
    // would fail here.
    for (const auto& entry : fs::directory_iterator(Path("P")))
        EXPECT_TRUE(entry.path().filename() == "P.ausp" || entry.path().filename() == "bitmaps") << entry.path();
}

} // namespace
