// Adding, renaming and removing modes, and how their folders follow on save.
#include "model_fixture.h"

#include <thread>

#include "base/messages.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "document/skin.h"

namespace {

class SkinModeTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_bmp = Path("body.bmp");
        WriteBmp(m_bmp, 120, 90);
        fs::create_directories(Path("P"));
        m_skin.SetProjectFolder(Path("P"));
    }
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const auto& [id, mode] : m_skin.Modes()) {
            EXPECT_EQ(id, mode->Id());
            ids.push_back(id);
        }
        return ids;
    }
    // Marks a mode folder so that a test can tell where it went.
    void Mark(const std::string& modeFolder, const std::string& text)
    {
        WriteText(Path("P/bitmaps/" + modeFolder + "/mark.txt"), text);
    }
    std::string MarkOf(const std::string& modeFolder) { return ReadText(Path("P/bitmaps/" + modeFolder + "/mark.txt")); }
    // The names in the bitmaps folder, sorted.
    std::vector<std::string> ModeFolders() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Path("P/bitmaps")))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_bmp;
    CSkin m_skin;
};

TEST_F(SkinModeTest, AddModeChecks)
{
    m_skin.AddMode("big", m_bmp);
    m_skin.AddMode("\xC3\xA4", m_bmp); // "ä"
    struct Case {
        const char* id;
        std::string bitmap;
        std::string message;
    };
    const Case cases[] = {
        {"", m_bmp, FormatMessage(IDS_SPECIFY_MODE_ID)},
        {"x", "", FormatMessage(IDS_SPECIFY_BODY_BITMAP)},
        {"Big", m_bmp, FormatMessage(IDS_MODE_EXISTS)},
        {"big ", m_bmp, FormatMessage(IDS_MODE_EXISTS)},
        // "Ä": its bitmaps would get the resource names of "ä"'s.
        {"\xC3\x84", m_bmp, FormatMessage(IDS_MODE_EXISTS)},
        {"a|b", m_bmp, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"..", m_bmp, FormatMessage(IDS_MODE_ID_INVALID_CHAR)},
        {"a:b", m_bmp, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "a:b")},
        // Folder names Windows cannot hold, refused everywhere so that the project opens there.
        {"CON", m_bmp, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "CON")},
        {"nul.txt", m_bmp, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "nul.txt")},
        {"Com1", m_bmp, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "Com1")},
        {"Wide.", m_bmp, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "Wide.")},
        {"Wide . ", m_bmp, FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "Wide . ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { m_skin.AddMode(c.id, c.bitmap); }), c.message) << c.id;
    EXPECT_NE(MessageOf([&] { m_skin.AddMode("x", Path("missing.bmp")); }).find("Unable to load bitmap"), std::string::npos);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"big", "\xC3\xA4"}));

    CSkinMode& mode = m_skin.AddMode("Compact", m_bmp);
    EXPECT_EQ(mode.BodyBitmap().Width(), 120);
    EXPECT_EQ(mode.GetControlSet().size(), 113u);
    EXPECT_TRUE(mode.GetPlacedControls().empty());
    EXPECT_EQ(m_skin.CurrentMode(), nullptr);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Compact", "big", "\xC3\xA4"}));
    // Nothing is written before the project is saved.
    EXPECT_FALSE(fs::exists(Path("P/bitmaps")));
}

// A body made in memory (a blank one, or an image of another format) gets the same
// checks; the first save writes it as the mode's body.bmp.
TEST_F(SkinModeTest, ModeWithABodyInMemory)
{
    m_skin.AddMode("big", m_bmp);
    CSkinBitmap blank;
    blank.CreateFilled(64, 48, MakeColor(0, 0, 128));
    EXPECT_EQ(MessageOf([&] { m_skin.MakeMode("", blank); }), FormatMessage(IDS_SPECIFY_MODE_ID));
    EXPECT_EQ(MessageOf([&] { m_skin.MakeMode("Big", blank); }), FormatMessage(IDS_MODE_EXISTS));
    EXPECT_EQ(MessageOf([&] { m_skin.MakeMode("x", CSkinBitmap()); }), FormatMessage(IDS_SPECIFY_BODY_BITMAP));
    EXPECT_EQ(MessageOf([&] { m_skin.MakeMode("a|b", blank); }), FormatMessage(IDS_MODE_ID_INVALID_CHAR));
    CSkinMode& mode = m_skin.PutMode(m_skin.MakeMode("Blank", blank));
    EXPECT_EQ(mode.GetControlSet().size(), 113u);
    m_skin.Save(Path("P"), "P.ausp");
    CSkinBitmap written;
    written.LoadFile(Path("P/bitmaps/Blank/body.bmp"));
    EXPECT_EQ(written.Pixels().pixels, blank.Pixels().pixels);
}

TEST_F(SkinModeTest, RenameAndRemove)
{
    CSkinMode& big = m_skin.AddMode("big", m_bmp);
    m_skin.AddMode("other", m_bmp);
    m_skin.SetCurrentMode(&big);

    m_skin.RenameMode("big", "Big"); // a change of case only
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Big", "other"}));
    m_skin.RenameMode("Big", "  Compact  ");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Compact", "other"}));
    EXPECT_EQ(m_skin.CurrentMode(), &big);
    EXPECT_EQ(big.Id(), "Compact");
    EXPECT_EQ(big.SavedId(), "big");

    EXPECT_EQ(MessageOf([&] { m_skin.RenameMode("Compact", "OTHER"); }), FormatMessage(IDS_MODE_EXISTS));
    EXPECT_EQ(MessageOf([&] { m_skin.RenameMode("Compact", "   "); }), FormatMessage(IDS_SPECIFY_MODE_ID));
    EXPECT_EQ(MessageOf([&] { m_skin.RenameMode("Compact", "a<b"); }), FormatMessage(IDS_MODE_ID_INVALID_CHAR));
    EXPECT_EQ(MessageOf([&] { m_skin.RenameMode("Compact", "."); }), FormatMessage(IDS_MODE_ID_INVALID_CHAR));
    EXPECT_EQ(MessageOf([&] { m_skin.RenameMode("Compact", "lpt9"); }), FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "lpt9"));
    EXPECT_EQ(MessageOf([&] { m_skin.RenameMode("Compact", "Compact."); }),
              FormatMessage(IDS_MODE_ID_NOT_A_FOLDER_NAME, "Compact."));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Compact", "other"}));

    m_skin.RemoveMode("compact"); // exact ids only
    EXPECT_EQ(Ids().size(), 2u);
    m_skin.RemoveMode("Compact");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"other"}));
    EXPECT_EQ(m_skin.CurrentMode(), nullptr);

    // Non-ASCII letters too: a change of case only passes, a clash with another mode does not.
    m_skin.RenameMode("other", "\xC3\xA4");
    m_skin.RenameMode("\xC3\xA4", "\xC3\x84");
    m_skin.AddMode("x", m_bmp);
    EXPECT_EQ(MessageOf([&] { m_skin.RenameMode("x", "\xC3\xA4"); }), FormatMessage(IDS_MODE_EXISTS));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"x", "\xC3\x84"}));
}

TEST_F(SkinModeTest, ATakenModeComesBackWholeOrStaysWithTheCaller)
{
    CSkinMode& big = m_skin.AddMode("big", m_bmp);
    TogglePlacement(big, "play");
    m_skin.SetCurrentMode(&big);

    std::unique_ptr<CSkinMode> taken = m_skin.TakeMode(big);
    ASSERT_EQ(taken.get(), &big);
    EXPECT_EQ(m_skin.CurrentMode(), nullptr);
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(m_skin.TakeMode(big), nullptr); // not in the skin any more

    // Another mode in its folder meanwhile: refused, and the mode is still the caller's.
    m_skin.AddMode("BIG", m_bmp);
    EXPECT_EQ(MessageOf([&] { m_skin.PutMode(std::move(taken)); }), FormatMessage(IDS_MODE_EXISTS));
    ASSERT_EQ(taken.get(), &big);
    m_skin.RemoveMode("BIG");

    m_skin.SetProjectFolder(Path("Q")); // moved meanwhile (Save As)
    EXPECT_EQ(&m_skin.PutMode(std::move(taken)), &big);
    EXPECT_EQ(m_skin.FindMode("big"), &big);
    EXPECT_EQ(big.BitmapsFolderPath(), m_skin.BitmapsFolder());
    EXPECT_TRUE(FindControl(big, "play")->IsPlaced());
}

TEST_F(SkinModeTest, SelectionKeepsItsOrderAndItsSelectedControl)
{
    CSkinMode& mode = m_skin.AddMode("m", m_bmp);
    CSkinControl* play = FindControl(mode, "play");
    CSkinControl* stop = FindControl(mode, "stop");
    CSkinControl* open = FindControl(mode, "open");
    mode.SetSelection({play, stop, play, nullptr, open}, stop);
    EXPECT_EQ(mode.Selection(), (std::vector<CSkinControl*>{play, stop, open}));
    EXPECT_EQ(mode.SelectedControl(), stop);
    // The selection handed back to itself (as a view does to change the selected one).
    mode.SetSelection(mode.Selection(), open);
    EXPECT_EQ(mode.Selection().size(), 3u);
    EXPECT_EQ(mode.SelectedControl(), open);
    // A selected control outside the selection falls back to the first.
    mode.SetSelection({stop, open}, play);
    EXPECT_EQ(mode.SelectedControl(), stop);
    EXPECT_FALSE(mode.IsSelected(play));
    mode.SetSelectedControl(play);
    EXPECT_EQ(mode.Selection(), (std::vector<CSkinControl*>{play}));
    mode.SetSelectedControl(nullptr);
    EXPECT_TRUE(mode.Selection().empty());
}

TEST_F(SkinModeTest, RenamedModeMovesItsFolderOnSave)
{
    m_skin.AddMode("Normal", m_bmp);
    m_skin.Save(Path("P"), "P.ausp");
    Mark("Normal", "normal");

    // A new mode renamed before its first save needs no folder rename.
    m_skin.AddMode("Fresh", m_bmp);
    m_skin.RenameMode("Fresh", "Newer");
    // Renaming Normal to Wide and adding a new Normal gives two right folders.
    m_skin.RenameMode("Normal", "Wide");
    m_skin.AddMode("Normal", m_bmp);
    m_skin.Save(Path("P"), "P.ausp");
    EXPECT_EQ(MarkOf("Wide"), "normal");
    EXPECT_TRUE(fs::exists(Path("P/bitmaps/Normal/body.bmp")));
    EXPECT_FALSE(fs::exists(Path("P/bitmaps/Normal/mark.txt")));
    EXPECT_TRUE(fs::exists(Path("P/bitmaps/Newer/body.bmp")));
    EXPECT_FALSE(fs::exists(Path("P/bitmaps/Fresh")));
    EXPECT_EQ(m_skin.FindMode("Wide")->SavedId(), "Wide");
}

TEST_F(SkinModeTest, ChainsAndSwapsOfRenames)
{
    m_skin.AddMode("A", m_bmp);
    m_skin.AddMode("B", m_bmp);
    m_skin.Save(Path("P"), "P.ausp");
    Mark("A", "a");
    Mark("B", "b");
    // A -> X, then B -> A; and a case-only change that a case-sensitive file
    // system must see as a rename too.
    m_skin.RenameMode("A", "X");
    m_skin.RenameMode("B", "A");
    m_skin.Save(Path("P"), "P.ausp");
    EXPECT_EQ(MarkOf("X"), "a");
    EXPECT_EQ(MarkOf("A"), "b");
    EXPECT_FALSE(fs::exists(Path("P/bitmaps/B")));

    m_skin.RenameMode("X", "x");
    m_skin.Save(Path("P"), "P.ausp");
    EXPECT_EQ(MarkOf("x"), "a");
    // Nothing temporary is left behind.
    EXPECT_EQ(ModeFolders(), (std::vector<std::string>{"A", "x"}));
}

TEST_F(SkinModeTest, FailedRenameIsTriedAgainOnTheNextSave)
{
    m_skin.AddMode("A", m_bmp);
    m_skin.Save(Path("P"), "P.ausp");
    Mark("A", "a");
    m_skin.RenameMode("A", "B");
    WriteText(Path("P/bitmaps/B/other.txt"), "a folder of a removed mode"); // the target is taken
    EXPECT_NE(MessageOf([&] { m_skin.Save(Path("P"), "P.ausp"); }).find("MoveFile"), std::string::npos);
    EXPECT_EQ(MarkOf("A"), "a");
    EXPECT_EQ(m_skin.FindMode("B")->SavedId(), "A");
    fs::remove_all(Path("P/bitmaps/B"));
    m_skin.Save(Path("P"), "P.ausp");
    EXPECT_EQ(MarkOf("B"), "a");

    // A swap whose second half fails (X is left by a removed mode): A's folder
    // cannot go back to "A", which B's folder now holds; the next save still
    // gives each mode its own folder.
    m_skin.AddMode("C", m_bmp);
    m_skin.Save(Path("P"), "P.ausp");
    Mark("C", "c");
    m_skin.RenameMode("B", "X");
    m_skin.RenameMode("C", "B");
    WriteText(Path("P/bitmaps/X/other.txt"), "a folder of a removed mode");
    EXPECT_NE(MessageOf([&] { m_skin.Save(Path("P"), "P.ausp"); }).find("MoveFile"), std::string::npos);
    EXPECT_EQ(MarkOf("B"), "c");
    fs::remove_all(Path("P/bitmaps/X"));
    m_skin.Save(Path("P"), "P.ausp");
    EXPECT_EQ(MarkOf("X"), "a");
    EXPECT_EQ(MarkOf("B"), "c");
    EXPECT_EQ(ModeFolders(), (std::vector<std::string>{"B", "X"}));
}

TEST_F(SkinModeTest, RefreshReloadsAChangedBodyBitmap)
{
    m_skin.AddMode("M", m_bmp);
    m_skin.Save(Path("P"), "P.ausp");
    CSkinMode& mode = *m_skin.FindMode("M");
    EXPECT_TRUE(m_skin.RefreshAllImages().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteBmp(Path("P/bitmaps/M/body.bmp"), 40, 30);
    EXPECT_TRUE(m_skin.RefreshAllImages().empty());
    EXPECT_EQ(mode.BodyBitmap().Width(), 40);
    // An unreadable body is reported and the bitmap in memory stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteText(Path("P/bitmaps/M/body.bmp"), "not a bitmap");
    EXPECT_EQ(m_skin.RefreshAllImages().size(), 1u);
    EXPECT_EQ(mode.BodyBitmap().Width(), 40);
}

} // namespace
