// The open project: prepare and commit, save, save as, close and compile.
#include "model_fixture.h"

#include <map>

#include "base/messages.h"
#include "container/skin_file.h"
#include "controls/control_factory.h"
#include "controls/skin_control.h"
#include "document/skin_project.h"

namespace {

class CountingObserver : public CSkinProjectObserver
{
public:
    void OnProjectOpened() override { ++opened; }
    void OnProjectClosed() override { ++closed; }
    void OnCurrentModeChanged(CSkinMode* mode) override { modes.push_back(mode); }
    void OnSelectionChanged(CSkinMode& mode) override { selections.push_back(&mode); }
    void OnImagesUnreadable(CSkinMode& mode, const std::vector<std::string>& messages) override
    {
        unreadable.emplace_back(&mode, messages);
    }
    int opened = 0;
    int closed = 0;
    std::vector<CSkinMode*> modes;
    std::vector<CSkinMode*> selections;
    std::vector<std::pair<CSkinMode*, std::vector<std::string>>> unreadable;
};

class SkinProjectTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_project.AddObserver(&m_observer);
    }
    // A saved project "Blue" in the temp folder, opened.
    void OpenBlue()
    {
        // The body bitmap has to be on disk before the commit below, which returns one message for
        // each image it could not load; the helper expects that list to be empty.
        WriteBmp(Path("Blue/bitmaps/Normal/body.bmp"), 120, 80);
        WriteText(Path("Blue/Blue.ausp"), "<skin id=\"Blue\"><description/><copyright/><skinmode id=\"Normal\">"
                                          "<button id=\"main_menu\" rect=\"0,0,20,20\" locked=\"false\"/>"
                                          "</skinmode></skin>");
        m_project.PrepareOpen(Path("Blue/Blue.ausp"));
        EXPECT_TRUE(m_project.CommitOpen(true).empty());
        EXPECT_FALSE(m_project.IsModified());
        m_project.Save(); // writes the default images a compile needs
    }
    // Declared before the project, which is given its address in SetUp: members are destroyed in
    // reverse order, so the observer outlives the project.
    CountingObserver m_observer;
    CSkinProject m_project;
};

TEST_F(SkinProjectTest, NewEmptyProjectTouchesNothingUntilSaved)
{
    m_project.PrepareNew(Root(), "Fresh", "");
    // Preparing only makes a pending project. Nothing is open until the commit.
    EXPECT_FALSE(m_project.IsOpen());
    m_project.CommitNew(true);
    EXPECT_TRUE(m_project.IsOpen());
    EXPECT_TRUE(m_project.IsModified());
    // The folder is the parent plus the name, and the file is the name plus ".ausp": Root() and
    // "Fresh" give Fresh/Fresh.ausp.
    EXPECT_EQ(m_project.Folder(), Path("Fresh"));
    EXPECT_EQ(m_project.FileName(), "Fresh.ausp");
    EXPECT_EQ(m_observer.opened, 1);
    EXPECT_FALSE(fs::exists(Path("Fresh")));
    m_project.Close();
    EXPECT_FALSE(m_project.IsOpen());
    EXPECT_EQ(m_project.Skin(), nullptr);
    EXPECT_EQ(m_observer.closed, 1);
    EXPECT_FALSE(fs::exists(Path("Fresh")));

    // The same name is free again, because closing the unsaved project left no folder. This time
    // Save creates the folder, the project file and an empty-handed bitmaps folder.
    m_project.PrepareNew(Root(), "Fresh", "");
    m_project.CommitNew(true);
    m_project.Save();
    EXPECT_FALSE(m_project.IsModified());
    EXPECT_TRUE(fs::exists(Path("Fresh/Fresh.ausp")));
    EXPECT_TRUE(fs::is_directory(Path("Fresh/bitmaps")));
}

TEST_F(SkinProjectTest, CurrentModeAndSelectionAreAnnouncedOnlyWhenTheyChange)
{
    OpenBlue();
    CSkinMode* normal = m_project.Skin()->FindMode("Normal");
    ASSERT_NE(normal, nullptr);
    // front() needs at least one placed control; the main_menu button in the project that OpenBlue
    // writes provides it.
    CSkinControl* menu = normal->GetPlacedControls().front();

    m_project.SelectMode(normal);
    m_project.SelectMode(normal);
    m_project.SelectControl(*normal, menu);
    // The same single control as the call before, through the other method, so nothing is
    // announced. Of the three selection calls only the first and the next one, which clears the
    // selection, count, giving {normal, normal}.
    m_project.SelectControls(*normal, {menu}, menu);
    m_project.SelectControl(*normal, nullptr);
    // The selection is already empty here, so leaving the mode adds a null to `modes` but no third
    // entry to `selections`.
    m_project.SelectMode(nullptr);
    EXPECT_EQ(m_observer.modes, (std::vector<CSkinMode*>{normal, nullptr}));
    EXPECT_EQ(m_observer.selections, (std::vector<CSkinMode*>{normal, normal}));
    EXPECT_EQ(m_project.CurrentMode(), nullptr);
    EXPECT_TRUE(normal->Selection().empty());
}

TEST_F(SkinProjectTest, OpenNamesAndFailures)
{
    struct Case {
        const char* file;
        const char* name;
    };
    // Only a last ".ausp" is cut from the name: "my.skin.ausp" gives "my.skin", and "readme" stays
    // whole. The "./" in the opened path must not show up in the pending folder.
    for (const Case& c : {Case{"Blue.ausp", "Blue"}, Case{"my.skin.ausp", "my.skin"}, Case{"readme", "readme"}}) {
        WriteText(Path(std::string("Blue/") + c.file), "<skin><description/><copyright/></skin>");
        m_project.PrepareOpen(Path(std::string("Blue/./") + c.file));
        EXPECT_EQ(m_project.PendingName(), c.name);
        EXPECT_EQ(m_project.PendingFolder(), Path("Blue"));
        EXPECT_EQ(m_project.PendingFileName(), c.file);
        // Committing with false drops the pending project, so each round starts with nothing open.
        m_project.CommitOpen(false);
        EXPECT_FALSE(m_project.IsOpen());
    }

    OpenBlue();
    CSkin* open = m_project.Skin();
    // The element is never closed, so the XML parser rejects the file while the project is still
    // being prepared, before anything open is replaced.
    WriteText(Path("bad/bad.ausp"), "<skin>");
    const std::string message = MessageOf([&] { m_project.PrepareOpen(Path("bad/bad.ausp")); });
    // rfind with position 0 matches only at the start of the text, so 0 means "begins with". The
    // frame is built with an empty reason, and the parser's own words are looked for separately.
    EXPECT_EQ(message.rfind(FormatMessage(IDS_UNABLE_TO_LOAD_PROJECT, Path("bad/bad.ausp"), ""), 0), 0u) << message;
    EXPECT_NE(message.find("IXMLDOMDocument::load failed"), std::string::npos);
    // The pointer is compared, not the content: a failed prepare must leave the very same skin
    // object open and no pending one behind.
    EXPECT_EQ(m_project.Skin(), open);
    EXPECT_EQ(m_project.PendingSkin(), nullptr);
    EXPECT_FALSE(m_project.IsModified());
}

TEST_F(SkinProjectTest, UnreadableImageStillOpensTheProject)
{
    WriteBmp(Path("Blue/bitmaps/Normal/body.bmp"), 120, 80);
    WriteText(Path("Blue/bitmaps/Normal/main_menu/normal.bmp"), "broken");
    WriteText(Path("Blue/Blue.ausp"), "<skin><description/><copyright/><skinmode id=\"Normal\">"
                                      "<button id=\"main_menu\" rect=\"0,0,20,20\" locked=\"false\"/></skinmode></skin>");
    m_project.PrepareOpen(Path("Blue/Blue.ausp"));
    // A bad image is returned as a message instead of thrown, so the commit still completes and
    // the observer hears of the opening. The body is readable, which leaves exactly one failure,
    // for normal.bmp.
    const std::vector<std::string> failures = m_project.CommitOpen(true);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("normal.bmp"), std::string::npos);
    EXPECT_TRUE(m_project.IsOpen());
    EXPECT_EQ(m_observer.opened, 1);
}

// Committed without its images (as the designer opens a project), a mode reads them
// when it first becomes the current one, fresh from disk; refreshing leaves the modes
// not shown yet unread, and a save writes only what is missing.
TEST_F(SkinProjectTest, ImagesOfAModeAreReadWhenItIsFirstShown)
{
    for (const char* mode : {"A", "B"}) {
        WriteBmp(Path(std::string("Blue/bitmaps/") + mode + "/body.bmp"), 120, 80);
        WriteBmp(Path(std::string("Blue/bitmaps/") + mode + "/main_menu/normal.bmp"), 20, 20);
    }
    WriteText(Path("Blue/bitmaps/B/main_menu/hover.bmp"), "broken");
    WriteText(Path("Blue/Blue.ausp"), "<skin><description/><copyright/>"
                                      "<skinmode id=\"A\"><button id=\"main_menu\" rect=\"0,0,20,20\"/></skinmode>"
                                      "<skinmode id=\"B\"><button id=\"main_menu\" rect=\"0,0,20,20\"/></skinmode></skin>");
    m_project.PrepareOpen(Path("Blue/Blue.ausp"));
    EXPECT_TRUE(m_project.CommitOpen(true, false).empty());
    CSkinMode* a = m_project.Skin()->FindMode("A");
    CSkinMode* b = m_project.Skin()->FindMode("B");
    const auto imagesOf = [](CSkinMode* mode) { return FindControl(*mode, "main_menu")->GetImages().size(); };
    EXPECT_FALSE(a->ImagesLoaded());
    EXPECT_EQ(imagesOf(a), 0u);
    EXPECT_EQ(a->BodyBitmap().Width(), 120); // bodies are read at once: a broken one fails the open

    m_project.SelectMode(a);
    EXPECT_TRUE(a->ImagesLoaded());
    EXPECT_NE(FindControl(*a, "main_menu")->GetCurrentImage(), nullptr);
    EXPECT_TRUE(m_observer.unreadable.empty());

    // Edited on disk before B was ever shown: B reads the file as it is now.
    WriteBmp(Path("Blue/bitmaps/B/main_menu/normal.bmp"), 30, 10);
    EXPECT_TRUE(m_project.Skin()->RefreshLoadedImages().empty());
    EXPECT_FALSE(b->ImagesLoaded());
    EXPECT_EQ(imagesOf(b), 0u);

    m_project.SelectMode(b);
    ASSERT_EQ(m_observer.modes.size(), 2u);
    EXPECT_EQ(m_observer.modes.back(), b);
    ASSERT_EQ(m_observer.unreadable.size(), 1u);
    EXPECT_EQ(m_observer.unreadable[0].first, b);
    ASSERT_EQ(m_observer.unreadable[0].second.size(), 1u);
    EXPECT_NE(m_observer.unreadable[0].second[0].find("hover.bmp"), std::string::npos);
    ASSERT_NE(FindControl(*b, "main_menu")->GetCurrentImage(), nullptr);
    EXPECT_EQ(FindControl(*b, "main_menu")->GetCurrentImage()->Width(), 30);

    // Shown again: nothing read twice, nothing reported twice.
    m_project.SelectMode(a);
    m_project.SelectMode(b);
    EXPECT_EQ(m_observer.unreadable.size(), 1u);
}

// A save after a nudge writes the project file and what is missing, never an image
// that is there, whether its mode was shown or not.
TEST_F(SkinProjectTest, SaveWritesOnlyWhatChanged)
{
    OpenBlue();
    m_project.PrepareOpen(Path("Blue/Blue.ausp"));
    m_project.CommitOpen(true, false);
    std::map<std::string, fs::file_time_type> before;
    for (const auto& e : fs::recursive_directory_iterator(Path("Blue/bitmaps")))
        if (e.is_regular_file())
            before[e.path().string()] = e.last_write_time();
    ASSERT_GT(before.size(), 2u);
    const std::string missing = Path("Blue/bitmaps/Normal/main_menu/hover.bmp");
    ASSERT_TRUE(fs::remove(missing));
    CSkinControl* control = FindControl(*m_project.Skin()->FindMode("Normal"), "main_menu");
    control->SetRect({1, 0, 21, 20});
    m_project.SetModified();
    m_project.Save();
    for (const auto& [path, time] : before) {
        if (path != missing) {
            EXPECT_EQ(fs::last_write_time(path), time) << path;
        }
    }
    EXPECT_TRUE(fs::exists(missing));
    EXPECT_NE(ReadText(Path("Blue/Blue.ausp")).find("rect=\"1,0,20,20\""), std::string::npos);
}

TEST_F(SkinProjectTest, SaveFailureIsFramedAndKeepsTheModifiedMarkAsItWas)
{
    // The parent folder "gone" does not exist. Preparing and committing do not notice, since
    // neither writes to disk for an empty project; only Save fails, when it creates gone/X.
    m_project.PrepareNew(Path("gone"), "X", "");
    m_project.CommitNew(true);
    const std::string message = MessageOf([&] { m_project.Save(); });
    EXPECT_EQ(message.rfind("Unable to save project.\n\nReason:\nUnable to create directory \"" + Path("gone/X") + "\"", 0), 0u)
        << message;
    EXPECT_TRUE(m_project.IsModified());

    // The project file itself cannot be written: the XML layer's frame names it.
    fs::create_directories(Path("Y/Y.ausp"));
    m_project.PrepareNew(Root(), "Y", "");
    m_project.CommitNew(true);
    const std::string inner = MessageOf([&] { m_project.Save(); });
    // Two frames are nested: the XML layer's message, with its reason, is the argument of the
    // project's message. Only the beginning is compared, so more text may follow.
    EXPECT_EQ(inner.rfind(FormatMessage(IDS_UNABLE_TO_SAVE_PROJECT,
                                        FormatMessage(IDS_XML_UNABLE_TO_SAVE, Path("Y/Y.ausp")) + "\nUnable to write file"),
                          0),
              0u)
        << inner;
    EXPECT_TRUE(m_project.IsModified());

    // An unchanged project whose file cannot be replaced is still its file's copy after
    // a failed save or compile: not marked modified.
    OpenBlue();
    ASSERT_FALSE(m_project.IsModified());
    // The file has to go first, as a folder cannot be created under a name a file holds. The
    // folder put there is not empty, so a plain remove cannot clear it either.
    fs::remove(Path("Blue/Blue.ausp"));
    fs::create_directories(Path("Blue/Blue.ausp/in the way"));
    EXPECT_NE(MessageOf([&] { m_project.SaveAndCompile(); }), "");
    EXPECT_FALSE(m_project.IsModified());
    EXPECT_NE(MessageOf([&] { m_project.Save(); }), "");
    EXPECT_FALSE(m_project.IsModified());
    // The save comes before the compile and its failure ends the call, so no skin file is written.
    EXPECT_FALSE(fs::exists(Path("Blue/Blue.dll")));
}

TEST_F(SkinProjectTest, SaveAsCopiesTheFolderAndRenamesOnlyTheProjectFile)
{
    OpenBlue();
    // Puts a Blue.dll into the folder, to show below that Save As copies it under its old name
    // while Blue.ausp becomes Green.ausp. The source folder keeps its files.
    m_project.Compile();
    EXPECT_TRUE(fs::exists(Path("Blue/Blue.dll")));
    fs::create_directories(Path("elsewhere"));
    m_project.SaveAs(Path("elsewhere"), "Green");
    EXPECT_EQ(m_project.Folder(), Path("elsewhere/Green"));
    EXPECT_EQ(m_project.Name(), "Green");
    EXPECT_TRUE(fs::exists(Path("elsewhere/Green/Green.ausp")));
    EXPECT_FALSE(fs::exists(Path("elsewhere/Green/Blue.ausp")));
    EXPECT_TRUE(fs::exists(Path("elsewhere/Green/Blue.dll")));
    EXPECT_TRUE(fs::exists(Path("elsewhere/Green/bitmaps/Normal/body.bmp")));
    EXPECT_TRUE(fs::exists(Path("Blue/Blue.ausp")));
    // A compile after Save As takes the project's new name, so Green.dll appears beside the copied
    // Blue.dll.
    m_project.Compile();
    EXPECT_TRUE(fs::exists(Path("elsewhere/Green/Green.dll")));

    // The same name elsewhere has nothing to rename; a folder inside the project is refused.
    m_project.SetModified(true);
    m_project.SaveAs(Root(), "Green");
    EXPECT_FALSE(m_project.IsModified());
    EXPECT_TRUE(fs::exists(Path("Green/Green.ausp")));
    // The target would lie inside the folder being copied. It is refused before anything is
    // created, and the project stays where it was.
    EXPECT_EQ(MessageOf([&] { m_project.SaveAs(Path("Green/bitmaps"), "Inner"); }),
              FormatMessage(IDS_SAVE_AS_INSIDE_PROJECT, Path("Green/bitmaps/Inner"), Path("Green")));
    EXPECT_EQ(m_project.Folder(), Path("Green"));
    EXPECT_FALSE(fs::exists(Path("Green/bitmaps/Inner")));
}

TEST_F(SkinProjectTest, NewProjectFromSkinFile)
{
    OpenBlue();
    m_project.Compile();
    m_project.PrepareNew(Root(), "FromSkin", Path("Blue/Blue.dll"));
    // The folder and bitmaps exist at once, the project file only after the first save.
    EXPECT_TRUE(fs::exists(Path("FromSkin/bitmaps/Normal/body.bmp")));
    EXPECT_FALSE(fs::exists(Path("FromSkin/FromSkin.ausp")));
    m_project.CommitNew(true);
    EXPECT_TRUE(m_project.IsModified());
    // One opening for Blue and one for the imported project; preparing alone is not announced.
    EXPECT_EQ(m_observer.opened, 2);
    // Save as before the first save finds no project file to rename.
    m_project.SaveAs(Root(), "Moved");
    EXPECT_TRUE(fs::exists(Path("Moved/Moved.ausp")));
    EXPECT_TRUE(fs::exists(Path("Moved/bitmaps/Normal/main_menu/normal.bmp")));

    // A project file is XML text and not a compiled skin file, so the import fails, and the
    // project open before stays open.
    const std::string message = MessageOf([&] { m_project.PrepareNew(Root(), "Other", Path("Blue/Blue.ausp")); });
    EXPECT_EQ(message.rfind("Unable to create new project.\n\nReason:\n", 0), 0u) << message;
    EXPECT_EQ(m_project.Name(), "Moved");
}

TEST_F(SkinProjectTest, FailedImportLeavesNothingBehind)
{
    OpenBlue();
    m_project.Compile();
    // The first mode imports (its folders and body are written), the second lacks its
    // body: the import fails half-way.
    CSkinFile file;
    file.OpenForWriting(Path("half.dll"));
    // Mode "a" names a bitmap that is added below; mode "b" names "none", which the file does not
    // contain.
    file.SetString(0, "<skin id=\"h\"><skinmode id=\"a\" body=\"a_body\"/><skinmode id=\"b\" body=\"none\"/></skin>");
    CSkinBitmap body;
    body.CreateFilled(20, 10, MakeColor(1, 2, 3));
    file.AddBitmap("a_body", std::move(body));
    // The file must be closed before PrepareNew opens it for reading under the same path.
    file.Close();

    EXPECT_NE(MessageOf([&] { m_project.PrepareNew(Root(), "Half", Path("half.dll")); }), "");
    EXPECT_FALSE(fs::exists(Path("Half")));
    EXPECT_EQ(m_project.Name(), "Blue");
    // So the same name can be tried again, with a good file.
    m_project.PrepareNew(Root(), "Half", Path("Blue/Blue.dll"));
    EXPECT_TRUE(fs::exists(Path("Half/bitmaps/Normal/body.bmp")));
    // A prepared project that is not committed (the user cancelled) goes too.
    m_project.CommitNew(false);
    EXPECT_FALSE(fs::exists(Path("Half")));
    EXPECT_EQ(m_project.Name(), "Blue");

    // A folder that was there before is left as it was, whatever the import wrote.
    WriteText(Path("Mine/notes.txt"), "mine");
    // Clean-up may remove only a folder the import itself created. Deleting the target whole, as
    // for "Half", would take the user's notes with it; the cancelled import below is held to the
    // same rule.
    EXPECT_NE(MessageOf([&] { m_project.PrepareNew(Root(), "Mine", Path("half.dll")); }), "");
    EXPECT_EQ(ReadText(Path("Mine/notes.txt")), "mine");
    m_project.PrepareNew(Root(), "Mine", Path("Blue/Blue.dll"));
    m_project.CommitNew(false);
    EXPECT_EQ(ReadText(Path("Mine/notes.txt")), "mine");
}

TEST_F(SkinProjectTest, CompileFailureIsFramed)
{
    OpenBlue();
    // OpenBlue placed main_menu, so the toggle takes it away, and the compile refuses a mode
    // without one.
    TogglePlacement(*m_project.Skin()->FindMode("Normal"), "main_menu");
    EXPECT_EQ(MessageOf([&] { m_project.Compile(); }),
              FormatMessage(IDS_UNABLE_TO_COMPILE, FormatMessage(IDS_NO_MAIN_MENU, "Normal")));
}

} // namespace

TEST(PortableNames, ProjectNamesModeIdsAndImageNamesFollowOneRule)
{
    // Turns the check that throws into a yes or no like the other two. Another exception type is
    // not caught and fails the test.
    const auto modeIdPasses = [](const std::string& id) {
        try {
            CheckModeIdCharacters(id);
            return true;
        } catch (const CMyException&) {
            return false;
        }
    };
    // Longer than the 255 characters common file systems allow for one name.
    const std::string tooLong(300, 'a');
    // Device names count in either case and with an extension, so "con.txt" is refused like "CON".
    for (const std::string name : {"CON", "con.txt", "Lpt1", "aux.bmp", "a:b", "dot.", "x*y", "..", tooLong.c_str()}) {
        EXPECT_NE(CheckProjectName(name), ProjectNameFault::none) << name;
        EXPECT_FALSE(modeIdPasses(name)) << name;
        EXPECT_FALSE(IsPlainImageName(name)) << name;
    }
    // "console" only begins with a device name and passes. The literal is split before "ber"
    // because a hex escape takes every hex digit that follows, and b and e are hex digits.
    for (const std::string name : {"Normal", "a.b", "console", "\xC3\x9C" "ber \xE6\x97\xA5\xE6\x9C\xAC"}) {
        EXPECT_EQ(CheckProjectName(name), ProjectNameFault::none) << name;
        EXPECT_TRUE(modeIdPasses(name)) << name;
        EXPECT_TRUE(IsPlainImageName(name)) << name;
    }
    // Only the messages differ.
    EXPECT_EQ(CheckProjectName("a|b"), ProjectNameFault::reservedCharacter);
    EXPECT_EQ(CheckProjectName("CON"), ProjectNameFault::notAFolderName);
}

namespace {

// The project of the start-up: read ahead on a worker thread, then prepared and
// committed as any open is.
class ReadAheadTest : public SkinProjectTest
{
protected:
    void WriteTwoModes(const char* bodyOfB)
    {
        for (const char* mode : {"A", "B"})
            WriteBmp(Path(std::string("Blue/bitmaps/") + mode + "/main_menu/normal.bmp"), 20, 20);
        WriteBmp(Path("Blue/bitmaps/A/body.bmp"), 120, 80);
        if (bodyOfB)
            WriteText(Path("Blue/bitmaps/B/body.bmp"), bodyOfB);
        else
            WriteBmp(Path("Blue/bitmaps/B/body.bmp"), 120, 80);
        WriteText(Path("Blue/bitmaps/A/main_menu/hover.bmp"), "broken");
        WriteText(Path("Blue/Blue.ausp"), "<skin><description/><copyright/>"
                                          "<skinmode id=\"B\"><button id=\"main_menu\" rect=\"0,0,20,20\"/></skinmode>"
                                          "<skinmode id=\"A\"><button id=\"main_menu\" rect=\"0,0,20,20\"/></skinmode>"
                                          "</skin>");
    }
};

} // namespace

// The first mode in id order has its images read ahead, and their failures are told
// when it is first shown, once; the others wait for their first show, as in any open.
TEST_F(ReadAheadTest, TheFirstModesImagesAreReadAheadAndTheirFailuresToldWhenItIsShown)
{
    WriteTwoModes(nullptr);
    m_project.StartPrepareOpen(Path("Blue/Blue.ausp"));
    m_project.PrepareOpen(Path("Blue/./Blue.ausp"));
    EXPECT_TRUE(m_project.CommitOpen(true, false).empty());
    CSkinMode* a = m_project.Skin()->FindMode("A");
    CSkinMode* b = m_project.Skin()->FindMode("B");
    EXPECT_TRUE(a->ImagesLoaded());
    EXPECT_NE(FindControl(*a, "main_menu")->GetImage("normal"), nullptr);
    EXPECT_FALSE(b->ImagesLoaded());
    EXPECT_TRUE(m_observer.unreadable.empty());

    m_project.SelectMode(a);
    ASSERT_EQ(m_observer.unreadable.size(), 1u);
    EXPECT_EQ(m_observer.unreadable[0].first, a);
    ASSERT_EQ(m_observer.unreadable[0].second.size(), 1u);
    EXPECT_NE(m_observer.unreadable[0].second[0].find("hover.bmp"), std::string::npos);
    m_project.SelectMode(b);
    m_project.SelectMode(a);
    EXPECT_EQ(m_observer.unreadable.size(), 1u);
}

// A broken body fails the open with the message of an open without the read ahead;
// a read ahead of another file is not taken for this one.
TEST_F(ReadAheadTest, FailuresAndOtherFilesAreThoseOfAPlainOpen)
{
    WriteTwoModes("not a bitmap");
    const std::string plain = MessageOf([&] { m_project.PrepareOpen(Path("Blue/Blue.ausp")); });
    ASSERT_FALSE(plain.empty());
    m_project.StartPrepareOpen(Path("Blue/Blue.ausp"));
    EXPECT_EQ(MessageOf([&] { m_project.PrepareOpen(Path("Blue/Blue.ausp")); }), plain);
    EXPECT_EQ(m_project.PendingSkin(), nullptr);
    EXPECT_FALSE(m_project.IsOpen());

    WriteBmp(Path("Blue/bitmaps/B/body.bmp"), 120, 80);
    WriteText(Path("Other/Other.ausp"), "<skin>");
    m_project.StartPrepareOpen(Path("Other/Other.ausp"));
    m_project.PrepareOpen(Path("Blue/Blue.ausp"));
    ASSERT_NE(m_project.PendingSkin(), nullptr);
    EXPECT_NE(m_project.PendingSkin()->FindMode("B"), nullptr);
    EXPECT_FALSE(m_project.PendingSkin()->FindMode("A")->ImagesLoaded()) << "read by the open itself";
}
