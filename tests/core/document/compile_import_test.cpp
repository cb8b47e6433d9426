// Compiling a skin into a skin file and creating a project from a skin file.
#include "model_fixture.h"

#include <gmock/gmock.h>

#include "base/messages.h"
#include "document/skin_check.h"
#include "container/resource_updater.h"
#include "container/skin_file.h"
#include "container/version_info.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "controls/panel_control.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"
#include "document/skin.h"
#include "document/skin_file_model.h"
#include "document/skin_mode.h"
#include "io/value_encoding.h"

namespace {

// A 32-bit BMP with a V4 header, bit fields and an alpha mask, as paint programs write
// one that keeps its transparency: `argb` rows from the top, 0xAARRGGBB.
void WriteAlphaBmp(const std::string& path, int w, int h, const std::vector<std::uint32_t>& argb)
{
    // Zeroed, so that the header fields not set below stay 0. The sizes are 14 bytes for the file
    // header and 108 for the V4 info header.
    std::vector<std::uint8_t> b(14 + 108, 0);
    // Writes the low byte first, as BMP requires, whatever the byte order of the machine.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // No colour table follows the headers, so the pixels start right after them, at byte 122.
    put32(10, 14 + 108);
    put32(14, 108);
    put32(18, static_cast<std::uint32_t>(w));
    // The cast keeps the bit pattern of the negative height, which marks rows stored from the top,
    // so `argb` can be copied in its own order.
    put32(22, static_cast<std::uint32_t>(-h)); // top-down
    b[26] = 1;
    b[28] = 32;
    // Compression 3 means bit fields: the four masks set next, for red, green, blue and alpha, say
    // where each channel lies in a pixel.
    put32(30, 3);
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    for (const std::uint32_t p : argb)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
    // The file size can be filled in only now that the pixels are appended. Pixels of four bytes
    // need no row padding.
    put32(2, static_cast<std::uint32_t>(b.size()));
    fs::create_directories(PathFromUtf8(path).parent_path());
    std::ofstream(PathFromUtf8(path), std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                              static_cast<std::streamsize>(b.size()));
}

// Keeps a project on disk together with the CSkin loaded from it. The Compile and Import helpers
// give the text of a failure, or an empty text on success, so tests can compare messages directly.
class CompileImportTest : public ModelTest
{
protected:
    // Project "P" with a skin "Blue" and the mode "Normal" holding main_menu and play.
    void SetUp() override
    {
        ModelTest::SetUp();
        MakeProject();
    }
    // Rebuilds the project from nothing, so a test can call it again to undo the damage of the
    // case before. It also deletes the compiled Blue.dll and replaces `m_skin`, which makes
    // pointers into the old skin invalid.
    void MakeProject()
    {
        fs::remove_all(Path("P"));
        WriteBmp(Path("P/bitmaps/Normal/body.bmp"), 200, 100, MakeColor(40, 50, 60));
        WriteText(Path("P/P.ausp"),
                  "<skin id=\"Blue\"><description>two\nlines</description><copyright>(c) me</copyright>"
                  "<skinmode id=\"Normal\" label_color=\"1,2,3\">"
                  "<button id=\"main_menu\" rect=\"0,0,30,20\" locked=\"false\"/>"
                  "<button id=\"play\" rect=\"40,10,30,20\" locked=\"false\"/>"
                  "<slider id=\"volume\" rect=\"10,50,100,20\" thumb_width=\"8\" thumb_height=\"12\" locked=\"false\"/>"
                  "</skinmode><container><version>2.5</version></container></skin>");
        m_skin = CSkin::LoadProject(Path("P"), "P.ausp");
        // The save writes the default images of the placed controls. Before it only body.bmp
        // exists, and a compile would fail on the first missing image.
        m_skin->Save(Path("P"), "P.ausp");
    }
    std::string Dll() const { return Path("P/Blue.dll"); }
    // The warnings that CSkin::Compile returns are dropped here; a test that wants them calls it
    // directly.
    std::string Compile() { return MessageOf([&] { m_skin->Compile(Path("P"), "Blue.dll"); }); }
    // A skin file holding `xml` as its description and the given bitmaps.
    std::string MakeSkinFile(const std::string& name, const std::string& xml,
                             std::initializer_list<const char*> bitmaps)
    {
        const std::string path = Path(name);
        CSkinFile file;
        file.OpenForWriting(path);
        file.SetString(0, xml);
        // Each name gets a one-coloured 20 x 10 bitmap, so a control sized by such an image
        // becomes 20 x 10. The name "jpeg" is treated apart and gets a bitmap that cannot be
        // decoded.
        for (const char* bitmapName : bitmaps) {
            CSkinBitmap b;
            b.CreateFilled(20, 10, MakeColor(1, 2, 3));
            if (std::string(bitmapName) != "jpeg") {
                file.AddBitmap(bitmapName, std::move(b));
                continue;
            }
            std::vector<std::uint8_t> dib = EncodePackedDib(b.Pixels());
            // Byte 16 is the low byte of the compression field in the info header. The pixels
            // behind it stay as they were; only the header makes the claim.
            dib[16] = 4; // BI_JPEG
            // Goes in as raw resource bytes, since AddBitmap takes a CSkinBitmap, which could not
            // carry the altered header.
            file.SetResource(ResourceId::Int(kRtBitmap), ResourceId::Name(u"JPEG"), 0, std::move(dib));
        }
        // Closed before the path is handed out, because the caller opens the file again.
        file.Close();
        return path;
    }
    // Imports into the folder N. When the import throws, `out` is left as it was, so check for an
    // empty message before using it.
    std::string Import(const std::string& skinFile, std::unique_ptr<CSkin>* out = nullptr)
    {
        fs::create_directories(Path("N"));
        return MessageOf([&] {
            auto skin = CSkin::ImportSkinFile(Path("N"), skinFile);
            if (out)
                *out = std::move(skin);
        });
    }
    std::unique_ptr<CSkin> m_skin;
};

TEST_F(CompileImportTest, CompilesDescriptionBitmapsAndVersion)
{
    ASSERT_EQ(Compile(), "");
    // A finished compile must leave no working file beside the target.
    EXPECT_FALSE(fs::exists(Path("P/~Blue.dll.compiling")));
    CSkinFile file;
    file.OpenForReading(Dll());
    const std::string text = file.GetString(0);
    // The container element stays out of the description; its version goes into the version
    // resource, which is read further down.
    EXPECT_EQ(text.find("<container"), std::string::npos);
    EXPECT_NE(text.find("<skinmode id=\"Normal\" body=\"normal_body\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<button id=\"play\" pos=\"40,10\">"), std::string::npos) << text;
    // Label colours exist only in the project, so they are lost in a compile followed by an
    // import.
    EXPECT_EQ(text.find("label_color"), std::string::npos);
    // Resource names are found without regard to case: the description says normal_body.
    const std::optional<CSkinBitmap> body = file.GetBitmap("NORMAL_BODY");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Width(), 200);
    EXPECT_TRUE(file.GetBitmap("normal_play_hover"));
    file.Close();

    CVersionInfo version;
    version.Read(Dll());
    // The project's 2.5 has two parts and the missing ones become 0. The FileVersion string holds
    // the same numbers separated by commas.
    EXPECT_EQ(version.FileVersionText(), "2.5.0.0");
    EXPECT_EQ(version.Find("FileVersion").value_or(""), "2, 5, 0, 0");
    EXPECT_EQ(version.Find("Comments").value_or(""), "Blue");
    EXPECT_EQ(version.Find("LegalCopyright").value_or(""), "(c) me");
}

// Progress runs from 0 to every image in steps of one, for a compile and for an
// import alike: each image is read once.
TEST_F(CompileImportTest, CompileAndImportReportEachImageOnce)
{
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    const auto record = [&](std::size_t done, std::size_t total) { steps.emplace_back(done, total); };
    // Starts as a text other than the expected one, so the empty result proves that the assignment
    // inside the lambda took place.
    std::string warnings = "(none)";
    ASSERT_EQ(MessageOf([&] { warnings = m_skin->Compile(Path("P"), "Blue.dll", record); }), "");
    EXPECT_EQ(warnings, "");
    CSkinFile file;
    file.OpenForReading(Dll());
    const std::size_t images = file.BitmapNames().size();
    file.Close();
    ASSERT_EQ(images, 13u); // the body and the images of main_menu, play and the slider
    const auto expected = [&] {
        std::vector<std::pair<std::size_t, std::size_t>> all;
        // The end is included: 13 images give 14 reports, from 0 of 13 to 13 of 13.
        for (std::size_t i = 0; i <= images; ++i)
            all.emplace_back(i, images);
        return all;
    };
    EXPECT_EQ(steps, expected());

    // The callback appends to the same list, so the steps of the compile have to go first.
    steps.clear();
    fs::create_directories(Path("N"));
    ASSERT_EQ(MessageOf([&] { CSkin::ImportSkinFile(Path("N"), Dll(), record); }), "");
    EXPECT_EQ(steps, expected());
}

TEST_F(CompileImportTest, NonAsciiModeIdsGiveLowerCaseResourceNames)
{
    // The literal is split because a \x escape takes every hex digit that follows it, and the b
    // and e of "ber" are hex digits.
    m_skin->RenameMode("Normal", "\xC3\x9C" "ber"); // "Über"
    m_skin->Save(Path("P"), "P.ausp");
    ASSERT_EQ(Compile(), "");
    CSkinFile file;
    file.OpenForReading(Dll());
    const std::string text = file.GetString(0);
    // Lower case has to work on the character and not only on ASCII bytes: C3 9C becomes C3 BC.
    EXPECT_NE(text.find("body=\"\xC3\xBC" "ber_body\""), std::string::npos) << text;
    EXPECT_NE(text.find("file=\"\xC3\xBC" "ber_play_hover\""), std::string::npos) << text;
    EXPECT_TRUE(file.GetBitmap("\xC3\xBC" "ber_play_hover"));
}

TEST_F(CompileImportTest, FailedCompileKeepsThePreviousSkinFile)
{
    ASSERT_EQ(Compile(), "");
    const std::string good = ReadText(Dll());

    // An empty `message` marks the case in which only a fragment of the text is checked, because
    // the whole is not spelled out here.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string message;
    };
    const Case cases[] = {
        {"no main_menu", [&] { TogglePlacement(*m_skin->FindMode("Normal"), "main_menu"); },
         FormatMessage(IDS_NO_MAIN_MENU, "Normal")},
        {"missing image", [&] { fs::remove(Path("P/bitmaps/Normal/play/hover.bmp")); }, ""},
        {"mode id beginning with #", [&] { m_skin->RenameMode("Normal", "#1"); },
         FormatMessage(IDS_MODE_ID_HASH, "#1")},
        {"no modes", [&] { m_skin->RemoveMode("Normal"); }, FormatMessage(IDS_NO_SKIN_MODES)},
    };
    for (const Case& c : cases) {
        // Each case starts from a new project, yet the result is compared with `good` from the
        // first compile. This relies on equal projects giving equal files, byte for byte.
        MakeProject();
        ASSERT_EQ(Compile(), "");
        // The damage comes after a successful compile, so that there is a skin file to be kept.
        c.change();
        const std::string message = Compile();
        if (c.message.empty())
            EXPECT_NE(message.find("Unable to load bitmap"), std::string::npos) << c.what << ": " << message;
        else
            EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(ReadText(Dll()), good) << c.what;
        EXPECT_FALSE(fs::exists(Path("P/~Blue.dll.compiling"))) << c.what;
    }

    // An empty skin id fails before anything is touched.
    m_skin->SetId("");
    // With the skin file gone, the folder holds two entries, and anything the failed compile
    // created would raise that count.
    fs::remove(Dll());
    EXPECT_EQ(Compile(), FormatMessage(IDS_SKIN_ID_EMPTY));
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("P")), {}), 2); // P.ausp and bitmaps
}

TEST_F(CompileImportTest, DescriptionTooLongForTheSkinFileFailsTheCompile)
{
    ASSERT_EQ(Compile(), "");
    const std::string good = ReadText(Dll());
    // The length of a string in a string resource is a 16-bit number, so 70000 characters cannot
    // be stored and must not be cut to fit.
    m_skin->SetDescription(std::string(70000, 'x'));
    const std::string message = Compile();
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(message.rfind("The skin description is too long: ", 0), 0u) << message;
    EXPECT_NE(message.find("at most 65535"), std::string::npos) << message;
    EXPECT_EQ(ReadText(Dll()), good);
}

TEST_F(CompileImportTest, ImportGivesBackTheCompiledSkin)
{
    ASSERT_EQ(Compile(), "");
    std::unique_ptr<CSkin> imported;
    ASSERT_EQ(Import(Dll(), &imported), "");
    EXPECT_EQ(imported->Id(), "Blue");
    EXPECT_EQ(imported->Description(), "two\nlines");
    EXPECT_EQ(imported->Copyright(), "(c) me");
    // The version is read from the version resource, which has four parts, so the project's 2.5
    // comes back as 2.5.0.0.
    EXPECT_EQ(imported->Version(), "2.5.0.0");
    const CSkinMode* mode = imported->FindMode("Normal");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->LabelColor(), MakeColor(0, 0, 0)); // the skin file has no label colours
    ASSERT_EQ(mode->GetPlacedControls().size(), 3u);
    for (const CSkinControl* control : mode->GetPlacedControls())
        EXPECT_TRUE(control->IsLocked()) << control->GetId();
    // The compiled button stores only its position; the 30 x 20 image gives the rest: 40 + 30 = 70
    // and 10 + 20 = 30.
    EXPECT_EQ(mode->GetPlacedControls()[1]->GetRect(), (CRect{40, 10, 70, 30}));
    EXPECT_TRUE(fs::exists(Path("N/bitmaps/Normal/body.bmp")));
    EXPECT_TRUE(fs::exists(Path("N/bitmaps/Normal/volume/thumb_hover.bmp")));

    // Compiled again, the imported project gives the same description.
    imported->Save(Path("N"), "N.ausp");
    imported->Compile(Path("N"), "N.dll");
    CSkinFile a, b;
    a.OpenForReading(Dll());
    b.OpenForReading(Path("N/N.dll"));
    // The version is not part of the description, so its longer form after the import does not
    // disturb this comparison.
    EXPECT_EQ(a.GetString(0), b.GetString(0));
    EXPECT_EQ(a.BitmapNames(), b.BitmapNames());
}

TEST_F(CompileImportTest, ImportFailures)
{
    // The message names the file, so this path has to match the name the loop gives to
    // MakeSkinFile.
    const std::string notSkin = FormatMessage(IDS_NOT_A_SKIN_FILE, Path("x.dll"));
    struct Case {
        const char* xml;
        std::initializer_list<const char*> bitmaps;
        std::string message;
    };
    // The first three hold no skin: no text, broken XML, a root element of another name. Ids must
    // serve as one folder name on Windows, which rules out separators, "..", device names even
    // with an extension, and a trailing dot. Ids that differ only in case clash, for a and A as
    // well as for the two forms of the umlaut.
    const Case cases[] = {
        {"", {}, notSkin},
        {"<skin", {}, notSkin},
        {"<skins/>", {}, notSkin},
        {"<skin><skinmode body=\"b\"/></skin>", {"b"}, FormatMessage(IDS_MODE_FOUND_WITH_EMPTY_ID)},
        {"<skin><skinmode id=\"a/b\" body=\"b\"/></skin>", {"b"}, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"<skin><skinmode id=\"..\" body=\"b\"/></skin>", {"b"}, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"<skin><skinmode id=\"PRN.bmp\" body=\"b\"/></skin>", {"b"}, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "PRN.bmp")},
        {"<skin><skinmode id=\"m.\" body=\"b\"/></skin>", {"b"}, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "m.")},
        {"<skin><skinmode id=\"a\" body=\"b\"/><skinmode id=\"A\" body=\"b\"/></skin>", {"b"},
         FormatMessage(IDS_MODES_WITH_SAME_ID)},
        {"<skin><skinmode id=\"\xC3\xA4\" body=\"b\"/><skinmode id=\"\xC3\x84\" body=\"b\"/></skin>", {"b"},
         FormatMessage(IDS_MODES_WITH_SAME_ID)},
        {"<skin><skinmode id=\"m\" body=\"nothing\"/></skin>", {"b"},
         FormatMessage(IDS_BODY_BITMAP_NOT_IN_SKIN_FILE, "nothing", "m")},
        // present, but no bitmap that can be read: said so, and why
        {"<skin><skinmode id=\"m\" body=\"jpeg\"/></skin>", {"jpeg"},
         FormatMessage(IDS_BODY_BITMAP_UNREADABLE, "jpeg", "m", "JPEG compression is not supported.")},
    };
    for (const Case& c : cases) {
        // Otherwise folders written by the case before would turn up in the listing below.
        fs::remove_all(Path("N"));
        EXPECT_EQ(Import(MakeSkinFile("x.dll", c.xml, c.bitmaps)), c.message) << c.xml;
        std::error_code ec;
        // Nothing is ever written outside the new project's bitmaps folder; a
        // duplicate mode writes nothing of its own.
        EXPECT_FALSE(fs::exists(Path("N/body.bmp")));
        EXPECT_FALSE(fs::exists(Path("body.bmp")));
        // Names compared as written: on Windows "A" would find the folder "a".
        std::vector<std::string> folders;
        // With an error code the iterator of a folder that does not exist is simply at its end, so
        // cases that fail before writing give an empty list.
        for (const auto& entry : fs::directory_iterator(PathFromUtf8(Path("N/bitmaps")), ec))
            folders.push_back(Utf8FromPath(entry.path().filename()));
        EXPECT_THAT(folders, ::testing::Not(::testing::Contains("A")));
        EXPECT_THAT(folders, ::testing::Not(::testing::Contains("\xC3\x84")));
    }
    // No file of this name was made, so the import fails on opening it.
    EXPECT_NE(Import(Path("missing.dll")).find("LoadLibrary"), std::string::npos);
}

TEST_F(CompileImportTest, ImportRefusesBitmapsClaimingMorePixelsThanAnySkinHolds)
{
    // Bitmaps whose few bytes claim big sizes, counted once for each use.
    struct Case {
        const char* xml;
        int side;
    };
    // One use of 6000 x 6000 is 36,000,000 pixels and passes; a second use makes 72,000,000 and
    // goes over the limit. 16384 x 16384 is 268,435,456 pixels and is over it at once.
    const Case cases[] = {
        // one lying body of 16384 x 16384 (a gigabyte of pixels)
        {"<skin><skinmode id=\"a\" body=\"big\"/></skin>", 16384},
        // 6000 x 6000 is within the budget once, but not as the body of two modes
        {"<skin><skinmode id=\"a\" body=\"big\"/><skinmode id=\"b\" body=\"big\"/></skin>", 6000},
        // nor once as a body and once as a control image
        {"<skin><skinmode id=\"a\" body=\"big\"><button id=\"play\"><image id=\"normal\" file=\"big\"/></button>"
         "</skinmode></skin>",
         6000},
        // a control that is no catalog control still counts: the check runs before any is read
        {"<skin><skinmode id=\"a\" body=\"big\"><nothing><image file=\"big\"/></nothing></skinmode></skin>", 6000},
    };
    for (const Case& c : cases) {
        // Made without bitmaps; the one named big is added below as raw bytes.
        const std::string path = MakeSkinFile("big.dll", c.xml, {});
        CResourceUpdater update;
        update.Begin(path);
        // Only the header claims the size. Adding a real CSkinBitmap of that size would need all
        // its pixels in memory.
        update.Update(ResourceId::Int(kRtBitmap), ResourceId::Parse("BIG"), kLangNeutral, ClaimingRle8Dib(c.side, c.side));
        update.Commit();
        {
            // The block closes the file before the import opens it again.
            CSkinFile file;
            file.OpenForReading(path);
            // The size comes from the header alone, so the claim can be judged without decoding.
            EXPECT_EQ(file.GetBitmapSize("big"), (CSize{c.side, c.side}));
        }
        // Has to be absent beforehand, as the test is whether the import creates it.
        fs::remove_all(Path("Q"));
        const std::string message = MessageOf([&] { CSkin::ImportSkinFile(Path("Q"), path); });
        EXPECT_EQ(message, FormatMessage(IDS_SKIN_FILE_TOO_MANY_PIXELS, "big", c.side, c.side, CSkin::kMaxImportPixels))
            << c.xml;
        // Refused before anything is written, the project folder included.
        EXPECT_FALSE(fs::exists(Path("Q"))) << c.xml;
        // The skin viewer refuses it as well, before it decodes a pixel.
        EXPECT_EQ(MessageOf([&] { CSkinFileModel::Load(path); }), message) << c.xml;
    }
}

TEST_F(CompileImportTest, ImportAcceptsMinimalSkinFiles)
{
    std::unique_ptr<CSkin> skin;
    ASSERT_EQ(Import(MakeSkinFile("x.dll", "<SKIN id=\"s\"><skinmode id=\"m\" body=\"M_BODY\">"
                                           "<button id=\"main_menu\" pos=\"1,2\"><image id=\"normal\" file=\"absent\"/>"
                                           "<image id=\"pressed\" file=\"m_pressed\"/></button>"
                                           "</skinmode></SKIN>",
                                  {"m_body", "m_pressed"}),
                     &skin),
              "");
    EXPECT_EQ(skin->Id(), "s");
    EXPECT_EQ(skin->Description(), "");
    EXPECT_EQ(skin->Copyright(), "");
    EXPECT_EQ(skin->Version(), "1.0.0.0"); // the template's version resource
    // A control image the file lacks is skipped; the next save writes its default.
    EXPECT_FALSE(fs::exists(Path("N/bitmaps/m/main_menu/normal.bmp")));
    EXPECT_TRUE(fs::exists(Path("N/bitmaps/m/main_menu/pressed.bmp")));
    // The size comes from the pressed image, since the normal one is absent: 1 + 20 = 21 and 2 +
    // 10 = 12.
    EXPECT_EQ(skin->FindMode("m")->GetPlacedControls().at(0)->GetRect(), (CRect{1, 2, 21, 12}));
    skin->Save(Path("N"), "N.ausp");
    EXPECT_TRUE(fs::exists(Path("N/bitmaps/m/main_menu/normal.bmp")));
}

} // namespace

namespace {

TEST_F(CompileImportTest, CheckReportsWithoutWriting)
{
    m_skin->SetDescription(std::string(70000, 'x'));
    // CheckProject reads the project from disk and not from `m_skin`, so the long description has
    // to be saved first.
    m_skin->Save(Path("P"), "P.ausp");
    // Removed after the save, because saving would write the default thumb again.
    fs::remove(Path("P/bitmaps/Normal/volume/thumb.bmp"));
    WriteBmp(Path("P/bitmaps/Normal/play/normal.bmp"), 32, 32);
    // Lists each path with its contents, so a created, deleted or altered file changes the result.
    // It is sorted because directory iteration has no fixed order.
    const auto tree = [&] {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(Path("P")))
            files.push_back(e.path().string() + ":" + (e.is_regular_file() ? ReadText(e.path().string()) : ""));
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto before = tree();
    const CSkinCheckReport report = CheckProject(Path("P/P.ausp"));
    EXPECT_EQ(tree(), before);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].rfind("The skin description is too long", 0), 0u) << report.errors[0];
    // The check only warns about a missing image, where a compile stops with an error.
    EXPECT_EQ(report.warnings,
              (std::vector<std::string>{
                  FormatMessage(IDS_CHECK_IMAGE_MISSING, Path("P/bitmaps/Normal/volume/thumb.bmp")),
                  Path("P/bitmaps/Normal/play/normal.bmp") + " : file is 32 x 32 but 30 x 20 is required"}));
}

// A version part past 16 bits would be written cut to its low bits: the compile and
// the check refuse it by name; the largest parts and negative ones (low 16 bits) pass.
TEST_F(CompileImportTest, VersionPartsPastSixteenBitsAreRefusedNotWrapped)
{
    ASSERT_EQ(Compile(), "");
    const std::string previous = ReadText(Dll());
    // Each has a part above 65535, at the front, at the end or as the only one. 4294967296 is 2 to
    // the power of 32, which would become 0 if it were cut to 32 bits before the comparison.
    for (const char* version : {"70000.0.0.0", "1.2.3.65536", "1.4294967296", "99999999999"}) {
        m_skin->SetVersion(version);
        const std::string message = FormatMessage(IDS_VERSION_PART_TOO_LARGE, version, 65535);
        // Tests the expected text itself: without it, a message that leaves out the version would
        // pass the comparison below.
        EXPECT_THAT(message, ::testing::HasSubstr(std::string("\"") + version + "\""));
        EXPECT_EQ(Compile(), message);
        EXPECT_EQ(ReadText(Dll()), previous) << "a refused compile keeps the skin file";
        // Saved so that the check, which reads the file, sees the same version as the compile.
        m_skin->Save(Path("P"), "P.ausp");
        const CSkinCheckReport report = CheckProject(Path("P/P.ausp"));
        EXPECT_THAT(report.errors, ::testing::Contains(message)) << version;
    }
    // `written` is what the version resource gives back: -1 kept in 16 bits reads as 65535.
    for (const auto& [version, written] : {std::pair{"65535.65535.65535.65535", "65535.65535.65535.65535"},
                                           std::pair{"-1.0.0.0", "65535.0.0.0"}}) {
        m_skin->SetVersion(version);
        ASSERT_EQ(Compile(), "") << version;
        CVersionInfo info;
        info.Read(Dll());
        EXPECT_EQ(info.FileVersionText(), written);
        m_skin->Save(Path("P"), "P.ausp");
        EXPECT_TRUE(CheckProject(Path("P/P.ausp")).errors.empty()) << version;
    }
}

// A BMP with alpha becomes what "Load image..." makes of the same picture, however it
// enters: read by a refresh (a live reload) or by the compile, and checked without a
// complaint. Hidden pixels become the transparent colour, half-seen ones are blended
// onto the body beneath; a body with alpha has nothing beneath it.
TEST_F(CompileImportTest, AlphaBitmapsAreFlattenedWhereverTheyAreRead)
{
    // play lies at 40,10 on a body of 40,50,60: left half hidden, right half half red.
    std::vector<std::uint32_t> argb(30 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            argb[static_cast<std::size_t>(y) * 30 + x] = x < 15 ? 0x00123456u : 0x80FF0000u;
    WriteAlphaBmp(Path("P/bitmaps/Normal/play/normal.bmp"), 30, 20, argb);
    const ColorRef hidden = MakeColor(255, 0, 255);
    // The picture counts 128 parts and the body 127, and the added 127 rounds to the nearest
    // value. Red is (32640 + 5080 + 127) / 255 = 148, green 6477 / 255 = 25 and blue 7747 / 255 =
    // 30.
    const ColorRef blended = MakeColor((255 * 128 + 40 * 127 + 127) / 255, (50 * 127 + 127) / 255, (60 * 127 + 127) / 255);

    CSkinControl* play = m_skin->FindMode("Normal")->GetControlSet().at("play").get();
    play->RefreshImages();
    const CSkinBitmap* image = play->GetImage("normal");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(0, 0), hidden);
    EXPECT_EQ(image->GetPixel(29, 19), blended);
    // The position 40,10 selects the body pixels to blend onto, so the same picture gives other
    // colours elsewhere on a varied body.
    const CBitmapPixels flattened = FlattenImage(CArgbPixels{30, 20, argb}, &m_skin->FindMode("Normal")->BodyBitmap(), {40, 10});
    EXPECT_EQ(image->Pixels().pixels, flattened.pixels);

    // The body itself: on nothing (black), its hidden pixels transparent.
    std::vector<std::uint32_t> body(200 * 100, 0xFF283C50u);
    // The first pixel is hidden and the second is half-seen white. Over black that gives (255 *
    // 128 + 127) / 255 = 128 for each channel.
    body[0] = 0x00000000u;
    body[1] = 0x80FFFFFFu;
    WriteAlphaBmp(Path("P/bitmaps/Normal/body.bmp"), 200, 100, body);

    const CSkinCheckReport report = CheckProject(Path("P/P.ausp"));
    // The streamed text is evaluated only when the expectation fails, so errors[0] is not read
    // from an empty list.
    EXPECT_TRUE(report.errors.empty()) << report.errors[0];
    EXPECT_TRUE(report.warnings.empty()) << report.warnings[0];
    ASSERT_EQ(Compile(), "");
    CSkinFile file;
    file.OpenForReading(Dll());
    const std::optional<CSkinBitmap> compiled = file.GetBitmap("NORMAL_PLAY_NORMAL");
    ASSERT_TRUE(compiled);
    // `flattened` was made on the first body, 40,50,60, while the file now holds 40,60,80.
    // Equality means that the compile does not blend play onto the newly written body.
    EXPECT_EQ(compiled->Pixels().pixels, flattened.pixels);
    const std::optional<CSkinBitmap> compiledBody = file.GetBitmap("NORMAL_BODY");
    ASSERT_TRUE(compiledBody);
    EXPECT_EQ(compiledBody->GetPixel(0, 0), hidden);
    EXPECT_EQ(compiledBody->GetPixel(1, 0), MakeColor(128, 128, 128));
    EXPECT_EQ(compiledBody->GetPixel(2, 0), MakeColor(0x28, 0x3C, 0x50));
    file.Close();
}

// Opened only to be compiled, a project reads and checks its bodies but decodes one only
// when an image is flattened onto it or a missing image is cut from it by the save: the
// skin file is the same, and a body that cannot be read still fails the open.
TEST_F(CompileImportTest, BodiesReadOnDemandGiveTheSameSkinFile)
{
    std::vector<std::uint32_t> argb(30 * 20, 0x80FF0000u);
    WriteAlphaBmp(Path("P/bitmaps/Normal/play/normal.bmp"), 30, 20, argb);
    const auto compiled = [&](bool onDemand, bool volumeMissing) {
        if (volumeMissing)
            fs::remove_all(Path("P/bitmaps/Normal/volume"));
        const std::unique_ptr<CSkin> skin = CSkin::LoadProject(Path("P"), "P.ausp", onDemand);
        EXPECT_EQ(skin->FindMode("Normal")->BodySize(), (CSize{200, 100}));
        skin->Save(Path("P"), "P.ausp");
        EXPECT_EQ(MessageOf([&] { skin->Compile(Path("P"), "Blue.dll"); }), "");
        return ReadWholeFile(Dll());
    };
    const std::vector<std::uint8_t> decodedAtOpen = compiled(false, true);
    EXPECT_EQ(compiled(true, false), decodedAtOpen) << "decoded for the image with alpha";
    EXPECT_EQ(compiled(true, true), decodedAtOpen) << "decoded by the save";

    WriteText(Path("P/bitmaps/Normal/body.bmp"), "BM");
    EXPECT_NE(MessageOf([&] { CSkin::LoadProject(Path("P"), "P.ausp", true); }), "");
}

// Imported only to be written out, a body in the compiler's form is written as it is;
// asked for afterwards, its pixels are the skin file's.
TEST_F(CompileImportTest, BodiesImportedOnDemandAreTheSkinFilesOwn)
{
    ASSERT_EQ(Compile(), "");
    fs::create_directories(Path("N"));
    const std::unique_ptr<CSkin> skin = CSkin::ImportSkinFile(Path("N"), Dll(), {}, true);
    const CSkinMode* mode = skin->FindMode("Normal");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->BodySize(), (CSize{200, 100}));
    EXPECT_EQ(mode->BodyBitmap().Width(), 200);
    EXPECT_EQ(mode->BodyBitmap().GetPixel(5, 5), MakeColor(40, 50, 60));
}

} // namespace

TEST_F(CompileImportTest, ImporterAndViewerReadOneSkinFileAlike)
{
    // Bitmaps "B" (20 x 10) exist; "GONE" does not. Every odd case of a control element:
    // images partly or wholly missing, a slider without a background, no images at all.
    const std::string path = MakeSkinFile(
        "odd.dll",
        "<skin id=\"s\"><skinmode id=\"m\" body=\"B\">"
        "<button id=\"main_menu\" pos=\"1,2\"><image id=\"normal\" file=\"B\"/><image id=\"hover\" file=\"GONE\"/></button>"
        "<button id=\"new\" pos=\"3,4\"><image id=\"normal\" file=\"GONE\"/></button>"
        "<button id=\"minimize\" pos=\"5,6\"/>"
        "<checkbtn id=\"boundary_click_suppression\" pos=\"7,8\"><image id=\"checked\" file=\"B\"/></checkbtn>"
        "<slider id=\"volume\" pos=\"9,10\"><image id=\"thumb\" file=\"B\"/></slider>"
        "<slider id=\"level\" pos=\"11,12\"><image id=\"background\" file=\"B\"/><image id=\"thumb\" file=\"GONE\"/></slider>"
        "<slider id=\"selection\" pos=\"13,14\"/>"
        "<text id=\"sound_format\" rect=\"1,1,50,20\" align=\"right\"><font face=\"Arial\" size=\"12\" bold=\"true\" color=\"1,2,3\"/></text>"
        "<panel id=\"status_panel\" rect=\"2,30,80,50\" icons_bkcolor=\"9,8,7\"/>"
        "<combobox id=\"list_steps\" pos=\"4,5\" width=\"70\"/>"
        "<bitmap id=\"sound_image_1\" rect=\"5,5,15,15\"><image id=\"disabled\" file=\"B\"/></bitmap>"
        "<bitmap id=\"level_left\" rect=\"6,6,16,16\"/>"
        "</skinmode></skin>",
        {"B"});
    std::unique_ptr<CSkin> imported;
    // Import builds project controls and Load builds a viewer model from the same file; the loop
    // then compares them control by control.
    ASSERT_EQ(Import(path, &imported), "");
    const CSkinFileModel viewed = CSkinFileModel::Load(path);
    ASSERT_EQ(viewed.Modes().size(), 1u);
    const CViewerMode& mode = viewed.Modes()[0];
    const CSkinMode* importedMode = imported->FindMode("m");
    ASSERT_NE(importedMode, nullptr);
    // Equal counts, together with a lookup of each imported id, show that neither reader placed a
    // control the other left out.
    ASSERT_EQ(mode.controls.size(), importedMode->GetPlacedControls().size());
    for (const CSkinControl* control : importedMode->GetPlacedControls()) {
        const CViewerControl* seen = mode.FindControl(control->GetId());
        ASSERT_NE(seen, nullptr) << control->GetId();
        EXPECT_EQ(seen->rect, control->GetRect()) << control->GetId();
        // The cast gives null for other kinds of control, so the extra fields are compared only
        // where they apply.
        if (const auto* slider = dynamic_cast<const CSliderControl*>(control)) {
            EXPECT_EQ(seen->thumbWidth, slider->GetThumbWidth()) << control->GetId();
            EXPECT_EQ(seen->thumbHeight, slider->GetThumbHeight()) << control->GetId();
        }
        if (const auto* label = dynamic_cast<const CTextLabelControl*>(control)) {
            EXPECT_EQ(seen->font, label->GetFont());
            EXPECT_EQ(seen->align, label->GetAlign());
            EXPECT_EQ(seen->textColor, label->GetTextColour());
        }
        if (const auto* panel = dynamic_cast<const CPanelControl*>(control)) {
            EXPECT_EQ(seen->iconsBackground, panel->GetIconsBackgroundColour());
        }
    }
    // The cases where the two readers used to differ: images named but all missing keep
    // the default size, so do sliders without a background.
    EXPECT_EQ(mode.FindControl("new")->rect, (CRect{3, 4, 67, 44}));
    EXPECT_EQ(mode.FindControl("selection")->rect, (CRect{13, 14, 77, 54}));
    // The thumb image exists, but a slider takes its size from the background alone, so the
    // default stays.
    EXPECT_EQ(mode.FindControl("volume")->rect, (CRect{9, 10, 73, 50}));
    // Here the background is the 20 x 10 bitmap: 11 + 20 = 31 and 12 + 10 = 22.
    EXPECT_EQ(mode.FindControl("level")->rect, (CRect{11, 12, 31, 22}));
    // One existing image is enough to give the size, even with another one missing.
    EXPECT_EQ(mode.FindControl("main_menu")->rect, (CRect{1, 2, 21, 12}));
    // An element that names no images at all becomes empty, unlike `new`, whose images are named
    // but missing.
    EXPECT_EQ(mode.FindControl("minimize")->rect, (CRect{5, 6, 5, 6}));
}
namespace {

TEST_F(CompileImportTest, ImportSaysWhatItLeftOutAndWhatTheProjectLacks)
{
    std::unique_ptr<CSkin> skin;
    // Mode a holds one odd item of each kind: an image that is not in the file, a repeated
    // control, an unknown element and an unknown id. Mode b is readable but has no main_menu.
    ASSERT_EQ(Import(MakeSkinFile("odd.dll",
                                  "<skin id=\"s\">"
                                  "<skinmode id=\"a\" body=\"a_body\"><button id=\"main_menu\" pos=\"0,0\">"
                                  "<image id=\"normal\" file=\"a_menu\"/><image id=\"hover\" file=\"gone\"/></button>"
                                  "<button id=\"main_menu\" pos=\"5,5\"/><widget id=\"play\"/><button id=\"warp\"/>"
                                  "<text id=\"position\" rect=\"0,0,10,10\"/></skinmode>"
                                  "<skinmode id=\"b\" body=\"a_body\"><button id=\"play\" pos=\"0,0\"/></skinmode></skin>",
                                  {"a_body", "a_menu"}),
                     &skin),
              "");
    // What was skipped is gathered into a single warning, in document order and joined by line
    // breaks, while the lack of a main_menu in mode b is a warning of its own. ElementsAre also
    // fixes their order.
    EXPECT_THAT(skin->ImportWarnings(),
                ::testing::ElementsAre(
                    FormatMessage(IDS_IMPORT_SKIPPED,
                                  FormatMessage(IDS_IMPORT_SKIPPED_IMAGE, "a", "hover", "main_menu", "gone") + "\n" +
                                      FormatMessage(IDS_IMPORT_SKIPPED_ELEMENT, "a", "button", "main_menu",
                                                    FormatMessage(IDS_VIEWER_SKIP_REPEATED)) +
                                      "\n" +
                                      FormatMessage(IDS_IMPORT_SKIPPED_ELEMENT, "a", "widget", "play",
                                                    FormatMessage(IDS_VIEWER_SKIP_ELEMENT)) +
                                      "\n" +
                                      FormatMessage(IDS_IMPORT_SKIPPED_ELEMENT, "a", "button", "warp",
                                                    FormatMessage(IDS_VIEWER_SKIP_UNKNOWN_ID))),
                    FormatMessage(IDS_IMPORT_LACKS_MAIN_MENU, "b")));
    // What could be read is there all the same.
    EXPECT_EQ(skin->FindMode("a")->GetPlacedControls().size(), 2u);

    // A skin this designer compiled imports without a word.
    ASSERT_EQ(Compile(), "");
    // The second import starts without the files of the first.
    fs::remove_all(Path("N"));
    ASSERT_EQ(Import(Dll(), &skin), "");
    EXPECT_TRUE(skin->ImportWarnings().empty());
}

} // namespace

namespace {

TEST_F(CompileImportTest, ViewerDecodesOneModeAtATime)
{
    const std::string path = MakeSkinFile("two.dll",
                                          "<skin><skinmode id=\"a\" body=\"a_body\"><button id=\"play\" pos=\"1,1\">"
                                          "<image id=\"normal\" file=\"a_play\"/></button></skinmode>"
                                          "<skinmode id=\"b\" body=\"b_body\"/></skin>",
                                          {"a_body", "a_play", "b_body"});
    CSkinFileModel model = CSkinFileModel::Load(path);
    ASSERT_EQ(model.Modes().size(), 2u);
    // Both references are used again after DecodeMode, so it may fill and clear bitmaps but must
    // not rebuild the list of modes.
    const CViewerMode& a = model.Modes()[0];
    const CViewerMode& b = model.Modes()[1];
    // Sizes are known from the headers for every mode; pixels only for the first.
    EXPECT_EQ(b.Size(), (CSize{20, 10}));
    EXPECT_EQ(a.controls.at(0).rect, (CRect{1, 1, 21, 11}));
    // Load decodes the first mode by itself, without a call to DecodeMode.
    EXPECT_EQ(model.DecodedMode(), 0u);
    ASSERT_NE(a.body, nullptr);
    ASSERT_NE(a.controls[0].images.at(0).bitmap, nullptr);
    EXPECT_EQ(b.body, nullptr);

    // Switching releases the pixels of the mode decoded before, so a bitmap pointer taken from it
    // must not be kept across this call.
    model.DecodeMode(1);
    EXPECT_EQ(a.body, nullptr);
    EXPECT_EQ(a.controls[0].images[0].bitmap, nullptr);
    ASSERT_NE(b.body, nullptr);
    EXPECT_EQ(b.body->Width(), 20);
    EXPECT_EQ(b.body->GetPixel(3, 3), MakeColor(1, 2, 3));
    // The listing reads the headers only.
    ASSERT_EQ(model.Resources().size(), 3u);
    EXPECT_EQ(model.Resources()[0].width, 20);
}

} // namespace
