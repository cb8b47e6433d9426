// Undo and redo of every kind of edit, on a real project in a real main window:
// after undo the saved project file is byte for byte the one saved before the
// step, after redo the one saved after it, and the views show the same.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

#include "controls/panel_control.h"
#include "controls/slider_control.h"
#include "controls/text_label_control.h"
#include "document/skin.h"
#include "editor_fixture.h"
#include "gui_driver.h"
#include "panes/add_mode_dialog.h"
#include "panes/color_swatch.h"
#include "panes/mode_view_properties_dialog.h"
#include "panes/skin_properties_page.h"
#include "panes/slider_properties_dialog.h"
#include "shell/command_ids.h"
#include "shell/command_state.h"
#include "shell/edit_commands.h"
#include "model/project_document.h"
#include "model/undo_steps.h"

namespace fs = std::filesystem;

namespace {

// Drives a real main window with simulated keys, mouse and commands, and checks each edit against
// the saved bytes, the undo stack and the views. The first test runs a table of edits on one
// project, where each step starts from what the earlier ones left, so its order and coordinates
// belong together. The other tests set up their own project and look at one rule each, such as
// merging of nudges, the modified mark or removal of a mode. The helpers share the project
// singleton and the fixture's m_frame and m_mode.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// m_mode is still dereferenced and compared after its mode has been removed, so these tests rely
// on the removed object staying alive while its step is in the history, and on undo putting that
// same object back.
class UndoTest : public EditorFixture
{
protected:
    QUndoStack& Stack() const { return m_frame->Document().UndoStack(); }
    CSkinProject& Project() const { return CSkinProject::Instance(); }

    // Saves the project as it is now and returns the project file's bytes.
    std::string Saved()
    {
        // Saving also makes the present state the unmodified one, so a test that wants to see
        // Modified() must ask before it calls this.
        Project().Save();
        return ReadFile(Project().ProjectFilePath());
    }

    // State is refreshed before the command so that it meets the current selection. Posted events
    // are then delivered and the state is refreshed again, so callers can read action texts and
    // panes at once.
    void Choose(int id)
    {
        m_frame->UpdateState();
        m_frame->OnCommand(id);
        QApplication::processEvents();
        m_frame->UpdateState();
    }

    // Searches m_mode whatever its id is at the time, so it still finds controls after the mode
    // has been renamed.
    CSkinControl* Control(const std::string& id) const { return FindControl(*m_mode, id); }

    // The tree, the editor and the status bar show the project as it is now.
    void ExpectViewsFollow() const
    {
        // Looked up by its present id and compared by address: a missing mode and another object
        // under that id both count as not in the skin.
        const bool inSkin = Project().Skin()->FindMode(m_mode->Id()) == m_mode;
        ASSERT_EQ(Tree()->ItemOf(m_mode) != nullptr, inSkin);
        if (!inSkin)
            return;
        EXPECT_EQ(Tree()->ItemOf(m_mode)->text(0).toStdString(), m_mode->Id());
        for (const char* id : {"play", "stop", "volume", "main_menu"})
            ExpectTreeIcon(FindControl(*m_mode, id));
        // A step made on the properties page leaves that page on the right, and then there is no
        // editor content to compare.
        if (m_frame->RightPane() == Editor()) {
            EXPECT_EQ(Editor()->Mode(), Project().CurrentMode());
            m_frame->UpdateState();
            CRect rect;
            // Without a placed selection there is no rectangle to expect, so the pane's text is
            // left unchecked.
            if (CommandState::SelectedPlacedRect(rect)) {
                EXPECT_EQ(m_frame->PositionPane()->text(), QStringLiteral("X,Y: %1,%2").arg(rect.left).arg(rect.top));
            }
        }
    }

    // The tree item of a control shows its placement.
    void ExpectTreeIcon(const CSkinControl* control) const
    {
        CSkinTreeItem* item = Tree()->ItemOf(control);
        ASSERT_NE(item, nullptr);
        // Icon 6 marks a placed control and 5 one that is not placed: undoing "Remove play" must
        // bring 6 back, redoing it 5.
        EXPECT_EQ(item->StateIcon(), control->IsPlaced() ? 6 : 5) << control->GetId();
    }
};

// Each step saves, acts, saves, undoes, saves, redoes and saves. The redone state is the start of
// the next step, so redo is part of the setup as well as a thing under test. The history is kept
// throughout, which lets the end of the test undo everything.
TEST_F(UndoTest, EveryKindOfStepUndoesToTheSavedBytesAndRedoesToTheChangedOnes)
{
    Open();
    // The order of these calls is the order of the placed list that the last check expects. "stop"
    // is left out because a step places it.
    Place("play", {10, 10, 40, 30});
    Place("volume", {50, 10, 150, 30});
    Place("main_menu", {0, 0, 20, 20});
    Place("position", {200, 100, 300, 130});
    Place("status_panel", {200, 150, 300, 200});
    Tree()->Rebuild(); // the fixture places behind the views' back
    Tree()->SelectItemOf(m_mode, false);
    // A modal dialog blocks the command that opens it, so each step hands the driver its reaction
    // before it sends the command.
    CModalDriver driver;

    // The actions capture the driver and the test by reference, so they may run only while this
    // test body does.
    struct Step {
        const char* name; // the Edit menu's "Undo ..." for it
        std::function<void()> act;
    };
    // Later entries need earlier ones: "Move 2 controls" needs the placed stop, and "Remove mode
    // Slim" needs the rename. The drag by (30, 40) takes volume from {50, 10, 150, 30} to {80, 50,
    // 180, 70}, which is why the resize then grabs it at (179, 70), by its bottom right corner.
    const Step steps[] = {
        {"Remove play", [&] { Tree()->SelectItemOf(Control("play"), false); Editor()->setFocus(); Key(Qt::Key_Delete); }},
        {"Place stop",
         [&] {
             Tree()->SelectItemOf(Control("stop"), false);
             Tree()->setFocus();
             QTest::keyClick(Tree(), Qt::Key_Space);
         }},
        {"Move volume", [&] { Drag(At(100, 20), At(130, 60)); }},
        {"Resize volume", [&] { Drag(At(179, 70), At(200, 70)); }},
        {"Move main_menu",
         [&] {
             Tree()->SelectItemOf(Control("main_menu"), false);
             Editor()->setFocus();
             // Three nudges of one pixel have to merge into one step, taking main_menu from {0, 0,
             // 20, 20} to {3, 0, 23, 20}.
             for (int i = 0; i < 3; ++i)
                 Key(Qt::Key_Right);
         }},
        {"Resize main_menu",
         [&] {
             // Relies on the selection and focus left by the step before. The two keys move the
             // bottom and right edges by one pixel each, giving {3, 0, 24, 21}, again as one step.
             Key(Qt::Key_Down, Qt::ShiftModifier);
             Key(Qt::Key_Right, Qt::ShiftModifier);
         }},
        // Several controls in one step, nudged twice.
        {"Move 2 controls",
         [&] {
             // Reads the rectangle at the time of the click, so it hits the control where earlier
             // steps have moved it: {3, 0, 24, 21} gives (13, 10) for main_menu.
             const auto centre = [&](const char* id) {
                 const CRect& r = Control(id)->GetRect();
                 return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
             };
             // The plain click selects main_menu alone and the Ctrl+click adds stop, so both move
             // with each key.
             Click(centre("main_menu"));
             Click(centre("stop"), Qt::ControlModifier);
             Key(Qt::Key_Down);
             Key(Qt::Key_Down);
         }},
        {"Lock volume", [&] { Tree()->SelectItemOf(Control("volume"), false); Choose(ID_EDIT_LOCK_CONTROL); }},
        {"Change properties of volume",
         [&] {
             driver.OnDialog<CSliderPropertiesDialog>([](CSliderPropertiesDialog* dialog) {
                 auto* width = dialog->findChildren<QLineEdit*>().value(0);
                 width->setText("7");
                 dialog->accept();
             });
             // Acts on volume because the lock step before it left volume selected.
             Choose(ID_EDIT_CONTROL_PROPERTIES);
         }},
        // What the text label and panel dialogs change, straight through the step.
        {"Change properties of position",
         [&] {
             auto* label = dynamic_cast<CTextLabelControl*>(Control("position"));
             // The three setters run inside one EditControl call and so make one step. Separate
             // calls would make three and fail the count.
             EditControl(*label, [label] {
                 label->SetFont("Serif", 14, true);
                 label->SetAlign(TextAlign::Right);
                 label->SetTextColour(MakeColor(1, 2, 3));
             });
         }},
        {"Change properties of status_panel",
         [&] {
             auto* panel = dynamic_cast<CPanelControl*>(Control("status_panel"));
             EditControl(*panel, [panel] { panel->SetIconsBackgroundColour(MakeColor(9, 8, 7)); });
         }},
        {"Change view of mode Normal",
         [&] {
             driver.OnDialog<CModeViewPropertiesDialog>([](CModeViewPropertiesDialog* dialog) {
                 dialog->LabelSwatch()->SetColor(MakeColor(0, 128, 255));
                 dialog->accept();
             });
             Choose(ID_VIEW_MODE_VIEW_PROPERTIES);
         }},
        {"Add mode Wide",
         [&] {
             const QString body = m_folder.path() + "/body.bmp";
             driver.OnDialog<CAddModeDialog>([body](CAddModeDialog* dialog) {
                 dialog->ModeIdField()->setText("Wide");
                 dialog->BitmapField()->setText(body);
                 dialog->accept();
             });
             Choose(ID_EDIT_ADD_MODE);
         }},
        {"Rename mode Normal to Slim",
         [&] { RunCommand(std::make_unique<CRenameModeCommand>("Normal", "  Slim ")); }},
        {"Change skin ID",
         [&] {
             Tree()->SelectPropertiesItem();
             m_frame->PropertiesPage()->SkinIdField()->setFocus();
             // Three typed characters must end up as one step, not one for each key.
             QTest::keyClicks(m_frame->PropertiesPage()->SkinIdField(), "abc");
         }},
        {"Remove mode Slim",
         [&] {
             // This is the mode that was called Normal. The rename passed "  Slim " while the
             // expected texts say "Slim", so the spaces around an id must be dropped.
             Tree()->SelectItemOf(m_mode, false);
             driver.Answer(QMessageBox::Yes);
             Choose(ID_EDIT_REMOVE_MODE);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The save also ends merging, so the step about to run cannot be folded into the previous
        // one.
        const std::string before = Saved();
        const int depth = Stack().count();
        step.act();
        // Stops at a step whose dialog did not come, before the leftover reaction can meet the
        // dialog of a later step.
        ASSERT_TRUE(driver.Done());
        // One step each, whatever the number of mouse moves or keys.
        ASSERT_EQ(Stack().count(), depth + 1);
        EXPECT_TRUE(Modified());
        m_frame->UpdateState();
        EXPECT_EQ(m_frame->Action(ID_EDIT_UNDO)->text().toStdString(), "&Undo " + std::string(step.name) + "\tCtrl+Z");
        const std::string after = Saved();
        // If the file did not change, the byte comparisons after undo and redo would pass without
        // proving anything.
        EXPECT_NE(after, before);

        Choose(ID_EDIT_UNDO);
        ExpectViewsFollow();
        // This save happens in the undone state, so the redo below also shows that saving keeps
        // the steps that can be redone.
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(m_frame->Action(ID_EDIT_REDO)->text().toStdString(), "&Redo " + std::string(step.name) + "\tCtrl+Shift+Z");
        Choose(ID_EDIT_REDO);
        ExpectViewsFollow();
        EXPECT_EQ(Saved(), after);
    }
    // Gathers dialogs from all steps that no reaction was waiting for, such as an error message.
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(", ").toStdString();

    // All the way back: the project as it was, every view with it.
    while (Stack().canUndo())
        Choose(ID_EDIT_UNDO);
    // Compared by address: the original mode object has to return, since m_mode and the control
    // lookups depend on it.
    EXPECT_EQ(Project().Skin()->FindMode("Normal"), m_mode);
    EXPECT_EQ(Project().Skin()->FindMode("Wide"), nullptr);
    EXPECT_EQ(Project().Skin()->Id(), "");
    EXPECT_EQ(Tree()->ModesItem()->childCount(), 1);
    EXPECT_EQ(Tree()->ModesItem()->child(0)->text(0), "Normal");
    for (const char* id : {"play", "stop", "volume", "main_menu"})
        ExpectTreeIcon(Control(id));
    // The parentheses around CRect{...} are needed because the macro would otherwise split its
    // arguments at the commas.
    EXPECT_EQ(Control("play")->GetRect(), (CRect{10, 10, 40, 30}));
    EXPECT_EQ(Control("volume")->GetRect(), (CRect{50, 10, 150, 30}));
    EXPECT_FALSE(Control("volume")->IsLocked());
    EXPECT_EQ(dynamic_cast<CSliderControl*>(Control("volume"))->GetThumbWidth(), 3);
    EXPECT_EQ(m_mode->LabelColor(), MakeColor(0, 0, 0));
    // The placed list is in its old order, as the file is.
    EXPECT_EQ(dynamic_cast<CTextLabelControl*>(Control("position"))->GetFontFace(), "Tahoma");
    // play was removed first and has to return to the front. Appending it would keep the same set
    // of controls but change the order.
    EXPECT_EQ(m_mode->GetPlacedControls(), (CControlMode::PlacedList{Control("play"), Control("volume"),
                                                                     Control("main_menu"), Control("position"),
                                                                     Control("status_panel")}));
}

TEST_F(UndoTest, UndoingBackToTheSavedStateClearsTheStarAndTheStatusBarFollows)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 30});
    Tree()->SelectItemOf(play, false);
    Project().Save();
    m_frame->UpdateState();
    EXPECT_EQ(m_frame->windowTitle(), "Test - Auralis Skin Design Tool");

    Editor()->setFocus();
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    m_frame->UpdateState();
    EXPECT_EQ(m_frame->windowTitle(), "Test * - Auralis Skin Design Tool");
    EXPECT_EQ(m_frame->PositionPane()->text(), "X,Y: 12,10");

    // Sent to the window as a key instead of through Choose, so that the shortcut itself is
    // tested. One press is enough because the two nudges merged.
    QTest::keyClick(m_frame.get(), Qt::Key_Z, Qt::ControlModifier);
    m_frame->UpdateState();
    EXPECT_EQ(play->GetRect(), (CRect{10, 10, 40, 30}));
    EXPECT_EQ(m_frame->PositionPane()->text(), "X,Y: 10,10");
    EXPECT_EQ(m_frame->windowTitle(), "Test - Auralis Skin Design Tool");
    EXPECT_FALSE(Modified());

    // Ctrl+Y redoes too, although the menu shows Ctrl+Shift+Z.
    QTest::keyClick(m_frame.get(), Qt::Key_Y, Qt::ControlModifier);
    m_frame->UpdateState();
    EXPECT_EQ(play->GetRect(), (CRect{12, 10, 42, 30}));
    EXPECT_TRUE(Modified());
    // Nudges after a save are a new step: undo stops at the saved state.
    Project().Save();
    Key(Qt::Key_Down);
    QTest::keyClick(m_frame.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // nothing to redo
    // Down had moved play to top 11. Had it merged with the earlier nudges, this undo would go
    // back to left 10 instead of stopping at {12, 10, 42, 30}.
    Choose(ID_EDIT_UNDO);
    EXPECT_EQ(play->GetRect(), (CRect{12, 10, 42, 30}));
    EXPECT_FALSE(Modified());
}

TEST_F(UndoTest, NudgedBackToTheStartIsNoStepAndAClickIsNone)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 30});
    Tree()->SelectItemOf(play, false);
    Editor()->setFocus();
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    // Left goes from 10 to 11 and back to 10. The merged step then changes nothing and has to
    // vanish from the stack, not stay as an empty entry.
    EXPECT_EQ(Stack().count(), 0);
    Click(At(20, 20));
    EXPECT_EQ(Stack().count(), 0);
}

// Nudges merge into one "Move" step and Shift+arrow resizes into one "Resize" step of
// their own: a resize after a move is undone alone.
TEST_F(UndoTest, AResizeAfterANudgeIsAStepOfItsOwn)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 30});
    Tree()->SelectItemOf(play, false);
    Editor()->setFocus();
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    // Four keys give two steps, because a move and a resize do not merge even on the same control.
    ASSERT_EQ(Stack().count(), 2);
    EXPECT_EQ(Stack().text(0), "Move play");
    EXPECT_EQ(Stack().text(1), "Resize play");
    // Two nudges add 2 to left and right, then the resizes add 1 to right and 1 to bottom: 40 + 2
    // + 1 = 43 and 30 + 1 = 31.
    EXPECT_EQ(play->GetRect(), (CRect{12, 10, 43, 31}));
    Stack().undo();
    EXPECT_EQ(play->GetRect(), (CRect{12, 10, 42, 30}));
    // A move after the resize is again a step of its own.
    Stack().redo();
    Key(Qt::Key_Left);
    ASSERT_EQ(Stack().count(), 3);
    EXPECT_EQ(Stack().text(2), "Move play");
}

TEST_F(UndoTest, UndoOfAModeRemovalBringsItsImagesBack)
{
    Open();
    Place("play", {10, 10, 40, 30});
    Place("main_menu", {0, 0, 20, 20});
    Project().Save(); // writes the default images
    Choose(ID_VIEW_SHOW_IMAGES);
    CSkinControl* play = Control("play");
    // Loads an image before the removal, so that the check after the undo compares with a state
    // that really had one.
    play->RefreshImages();
    ASSERT_NE(play->GetCurrentImage(), nullptr);

    Tree()->SelectItemOf(m_mode, false);
    CModalDriver driver;
    driver.Answer(QMessageBox::Yes);
    Choose(ID_EDIT_REMOVE_MODE);
    EXPECT_EQ(Project().Skin()->FindMode("Normal"), nullptr);
    EXPECT_EQ(Tree()->ItemOf(m_mode), nullptr);
    EXPECT_EQ(Tree()->SelectedItem(), Tree()->ModesItem());
    // The folder stays for the undo.
    EXPECT_TRUE(fs::exists(m_mode->ImageFolder()));

    Choose(ID_EDIT_UNDO);
    EXPECT_EQ(Project().Skin()->FindMode("Normal"), m_mode);
    ASSERT_NE(Tree()->ItemOf(m_mode), nullptr);
    EXPECT_EQ(m_frame->RightPane(), Editor());
    EXPECT_EQ(Editor()->Mode(), m_mode);
    EXPECT_NE(play->GetCurrentImage(), nullptr);
    ExpectTreeIcon(play);
}

TEST_F(UndoTest, AModeWhoseImagesAreGoneEndsTheHistoryInsteadOfComingBackHalf)
{
    Open();
    Place("main_menu", {0, 0, 20, 20});
    Project().Save();
    Tree()->SelectItemOf(m_mode, false);
    CModalDriver driver;
    driver.Answer(QMessageBox::Yes);
    Choose(ID_EDIT_REMOVE_MODE);
    // Takes away the folder that undoing the removal depends on.
    fs::remove_all(m_mode->ImageFolder());

    Choose(ID_EDIT_UNDO);
    QApplication::processEvents();
    m_frame->UpdateState();
    EXPECT_EQ(Project().Skin()->FindMode("Normal"), nullptr);
    // The failed undo must empty the whole stack, so that no step is left that builds on a mode
    // which cannot return.
    EXPECT_EQ(Stack().count(), 0);
    EXPECT_TRUE(Modified()); // the removal is still unsaved
    EXPECT_TRUE(m_frame->MessagePane()->text().startsWith("Undo history ends here")) << m_frame->MessagePane()->text().toStdString();
    EXPECT_FALSE(m_frame->Action(ID_EDIT_UNDO)->isEnabled());
}

TEST_F(UndoTest, ThePropertiesPageFollowsUndoWithoutEditingOnItsOwn)
{
    Open();
    // Set directly on the skin, so it makes no step and the stack still starts empty.
    Project().Skin()->SetVersion("1.2");
    Tree()->SelectPropertiesItem(); // shown in four parts, stored as it is: no step
    CSkinPropertiesPage* page = m_frame->PropertiesPage();
    ASSERT_EQ(Stack().count(), 0);
    EXPECT_EQ(Project().Skin()->Version(), "1.2");
    page->VersionField(3)->setFocus();
    QTest::keyClicks(page->VersionField(3), "5");
    // Typing in the last field writes all four parts, so the missing third one becomes 0.
    EXPECT_EQ(Project().Skin()->Version(), "1.2.0.5");
    QTest::keyClicks(page->SkinIdField(), "  ab");
    EXPECT_EQ(page->SkinIdField()->text(), "  ab"); // as typed; the skin has it trimmed
    EXPECT_EQ(Project().Skin()->Id(), "ab");
    ASSERT_EQ(Stack().count(), 2);

    // Leaves the properties page, so that the undo has to bring it back.
    Tree()->SelectItemOf(m_mode, false);
    Choose(ID_EDIT_UNDO);
    EXPECT_EQ(m_frame->RightPane(), page); // brought back to show the undone field
    EXPECT_EQ(page->SkinIdField()->text(), "");
    Choose(ID_EDIT_UNDO);
    EXPECT_EQ(Project().Skin()->Version(), "1.2");
    EXPECT_EQ(page->VersionField(1)->text(), "2");
    QApplication::processEvents();
    // Nothing pushed on the way: both steps can be redone.
    EXPECT_EQ(Stack().count(), 2);
    // The count includes undone steps and the index is the position among them. Had filling the
    // fields during undo pushed an edit, QUndoStack would have dropped the steps above the index.
    EXPECT_EQ(Stack().index(), 0);
    Choose(ID_EDIT_REDO);
    Choose(ID_EDIT_REDO);
    EXPECT_EQ(Project().Skin()->Version(), "1.2.0.5");
    EXPECT_EQ(page->VersionField(3)->text(), "5");
    // After redo the field shows the stored, trimmed id and not the spaces that were typed.
    EXPECT_EQ(page->SkinIdField()->text(), "ab");
}

TEST_F(UndoTest, AGroupOfEditsIsOneStep)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 30});
    CSkinControl* stop = Place("stop", {50, 10, 80, 30});
    {
        // The group lasts until the end of this block, so the count is right only after the
        // closing brace.
        CStepGroup group(QStringLiteral("Align tops"));
        EditControl(*play, [play] { play->SetRect({10, 5, 40, 25}); });
        EditControl(*stop, [stop] { stop->SetRect({50, 5, 80, 25}); });
    }
    ASSERT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), "Align tops");
    Choose(ID_EDIT_UNDO);
    EXPECT_EQ(play->GetRect(), (CRect{10, 10, 40, 30}));
    EXPECT_EQ(stop->GetRect(), (CRect{50, 10, 80, 30}));
    Choose(ID_EDIT_REDO);
    EXPECT_EQ(stop->GetRect(), (CRect{50, 5, 80, 25}));
}
