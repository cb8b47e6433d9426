// Copy, cut, paste, duplicate and "Copy layout to mode..." between the modes of
// a real project, and locking every control at once, each one undo step.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QMimeData>

#include "controls/control_clipboard.h"
#include "editor_fixture.h"
#include "gui_driver.h"
#include "io/file_system.h"
#include "shell/clipboard_commands.h"
#include "model/project_document.h"

namespace {

// Checks the clipboard, layout and lock commands on a project with two skin modes, each against
// the controls, the files on disk and the undo stack. OpenTwoModes has to run first, as it sets
// m_compact, which stays null until then. Commands work on the mode on view and its selection, so
// a test selects controls in m_mode and uses Show to switch to the other mode before pasting
// there. Undo steps are counted as differences, since the stack need not be empty when a command
// runs.
class ClipboardCommandsTest : public EditorFixture
{
protected:
    CSkinMode* m_compact = nullptr;

    void OpenTwoModes()
    {
        Open();
        m_compact = &CSkinProject::Instance().Skin()->AddMode("Compact", m_folder.path().toStdString() + "/body.bmp");
        CSkinProject::Instance().Save(); // both mode folders exist
    }
    static QUndoStack& Stack() { return CProjectDocument::Instance()->UndoStack(); }
    static bool Run(std::unique_ptr<CCommand> command) { return RunCommandIfEnabled(std::move(command)); }
    void Show(CSkinMode* mode)
    {
        // Choosing the mode in the tree switches the window as a user would. The events are
        // processed so that the next command finds the new mode in place.
        m_frame->SelectTreeItemOf(mode, true);
        QApplication::processEvents();
    }
    std::string SavedProject() const
    {
        // Writes the project to disk before reading it, so calling this also changes the files the
        // test works on.
        CSkinProject::Instance().Save();
        QFile file(QString::fromStdString(CSkinProject::Instance().ProjectFilePath()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }
    static std::vector<std::uint8_t> Bytes(const std::string& path) { return ReadWholeFile(path); }
};

} // namespace

TEST_F(ClipboardCommandsTest, PasteIntoAnotherModeBringsPropertiesAndImagesAsOneStep)
{
    OpenTwoModes();
    CSkinControl* play = Place("play", {10, 20, 40, 44});
    play->SetLocked(true);
    m_mode->SetSelection({play});
    CSkinProject::Instance().Save(); // play's default images
    CSkinBitmap drawn;
    drawn.CreateFilled(30, 24, MakeColor(10, 200, 30));
    // Saving above wrote the default images, so this has to come after it or it would be
    // overwritten. With art of its own, equal bytes in the other mode prove that the file was
    // copied and not created anew as a default.
    drawn.SaveFile(JoinPath(play->GetImageFolder(), "hover.bmp"));

    ASSERT_TRUE(Run(std::make_unique<CCopyControlsCommand>()));
    Show(m_compact);
    // Counted after the copy and the change of mode, so that the difference belongs to the paste
    // alone.
    const int steps = Stack().count();
    ASSERT_TRUE(Run(std::make_unique<CPasteControlsCommand>()));
    CSkinControl* pasted = FindControl(*m_compact, "play");
    EXPECT_TRUE(pasted->IsPlaced());
    EXPECT_EQ(pasted->GetRect(), (CRect{10, 20, 40, 44}));
    EXPECT_TRUE(pasted->IsLocked());
    EXPECT_EQ(m_compact->Selection(), std::vector<CSkinControl*>{pasted});
    const std::string hover = JoinPath(pasted->GetImageFolder(), "hover.bmp");
    EXPECT_EQ(Bytes(hover), Bytes(JoinPath(play->GetImageFolder(), "hover.bmp")));
    EXPECT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Paste"));
    const std::string saved = SavedProject();
    // The file stores position and size, not sides: {10, 20, 40, 44} becomes 10,20,30,24.
    const std::string element = "<button id=\"play\" rect=\"10,20,30,24\" locked=\"true\"/>";
    ASSERT_NE(saved.find(element), std::string::npos);
    // The first and the last match differ only if the element occurs at least twice.
    EXPECT_NE(saved.find(element), saved.rfind(element)) << "play in both modes: " << saved;

    Stack().undo();
    EXPECT_FALSE(pasted->IsPlaced());
    // Undo has to take back the image file too, and redo has to bring it back, or the disk and the
    // project would disagree.
    EXPECT_FALSE(FileExists(hover));
    Stack().redo();
    EXPECT_TRUE(pasted->IsPlaced());
    EXPECT_TRUE(FileExists(hover));

    // Pasting again: play is there already, and says so.
    CModalDriver driver;
    CModalDriver::Box box;
    // The answer is set up before the command, since the message box holds up Run until it is
    // closed.
    driver.Answer(QMessageBox::Ok, &box);
    EXPECT_FALSE(Run(std::make_unique<CPasteControlsCommand>()));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(box.text, QStringLiteral("\"play\" is placed in skin mode \"Compact\" already, so it was not pasted."));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
}

// Pastes into the mode the controls were cut from. Cut and paste are one step each, however many
// controls they cover, so the first undo takes back the paste and the second restores the cut
// ones.
TEST_F(ClipboardCommandsTest, CutAndPasteRestoresTheControlWhereItWas)
{
    OpenTwoModes();
    CSkinControl* play = Place("play", {10, 20, 40, 44});
    CSkinControl* stop = Place("stop", {50, 20, 80, 44});
    m_mode->SetSelection({play, stop});
    const int steps = Stack().count();
    ASSERT_TRUE(Run(std::make_unique<CCutControlsCommand>()));
    EXPECT_FALSE(play->IsPlaced());
    EXPECT_FALSE(stop->IsPlaced());
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Cut 2 controls"));
    ASSERT_TRUE(Run(std::make_unique<CPasteControlsCommand>()));
    EXPECT_EQ(play->GetRect(), (CRect{10, 20, 40, 44}));
    EXPECT_EQ(stop->GetRect(), (CRect{50, 20, 80, 44}));
    EXPECT_EQ(Stack().count(), steps + 2);
    Stack().undo();
    Stack().undo();
    EXPECT_TRUE(play->IsPlaced());
}

TEST_F(ClipboardCommandsTest, CopyLayoutDuplicateAndLockAll)
{
    OpenTwoModes();
    CSkinControl* play = Place("play", {10, 20, 40, 44});
    CSkinControl* stop = Place("stop", {50, 20, 80, 44});
    CSkinControl* compactStop = FindControl(*m_compact, "stop");
    // Gives Compact a stop of its own with another rectangle. If the copied layout replaced it,
    // the {0, 0, 20, 20} checked below would be lost.
    compactStop->SetRect({0, 0, 20, 20});
    TogglePlacement(*m_compact, "stop");

    // The layout brings play; the Compact mode keeps its own stop.
    CModalDriver driver;
    driver.OnDialog<QInputDialog>([](QInputDialog* dialog) {
        // Only the other mode is offered, as copying a layout onto itself would have no effect.
        EXPECT_EQ(dialog->comboBoxItems(), QStringList{QStringLiteral("Compact")});
        dialog->accept();
    });
    ASSERT_TRUE(Run(std::make_unique<CCopyLayoutToModeCommand>()));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(FindControl(*m_compact, "play")->GetRect(), (CRect{10, 20, 40, 44}));
    EXPECT_EQ(compactStop->GetRect(), (CRect{0, 0, 20, 20}));
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Copy layout to Compact"));
    // Takes play off Compact again, so that the duplicate below has a place to go and its success
    // is not left over from the layout copy.
    Stack().undo();
    EXPECT_FALSE(FindControl(*m_compact, "play")->IsPlaced());

    m_mode->SetSelection({play});
    // Duplicating asks for the target mode as well. Accepting at once takes the entry already
    // chosen, which is Compact.
    driver.OnDialog<QInputDialog>([](QInputDialog* dialog) { dialog->accept(); });
    ASSERT_TRUE(Run(std::make_unique<CDuplicateControlsCommand>()));
    EXPECT_TRUE(FindControl(*m_compact, "play")->IsPlaced());
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Duplicate play"));

    const int steps = Stack().count();
    ASSERT_TRUE(Run(std::make_unique<CLockAllCommand>(true)));
    EXPECT_TRUE(play->IsLocked());
    EXPECT_TRUE(stop->IsLocked());
    EXPECT_EQ(Stack().count(), steps + 1);
    // With every control locked there is nothing left to do, so the command is disabled. It is
    // only asked here, not run.
    EXPECT_FALSE(CLockAllCommand(true).IsEnabled());
    ASSERT_TRUE(Run(std::make_unique<CLockAllCommand>(false)));
    EXPECT_FALSE(play->IsLocked());
    Stack().undo();
    EXPECT_TRUE(stop->IsLocked());
    // Undoing the unlock brings the locks back, and the saved file has to show it. The size is
    // again the difference of the sides: 80 - 50 = 30 and 44 - 20 = 24.
    EXPECT_NE(SavedProject().find("<button id=\"stop\" rect=\"50,20,30,24\" locked=\"true\"/>"), std::string::npos);
}
