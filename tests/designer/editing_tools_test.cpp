// The editing tools in the main window, driven by keys and the mouse as a user
// drives them: the property panel and double-click, resize handles, copy and
// paste by keys, lock marks, the undo history, rulers and guides, the start
// page, the Modes item's menu and the help window.
#include <filesystem>

#include <QClipboard>
#include <QDockWidget>
#include <QMimeData>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QTextBrowser>
#include <QToolBar>
#include <QUndoView>

#include "controls/control_clipboard.h"
#include "editor_fixture.h"
#include "gui_driver.h"
#include "model/project_document.h"
#include "model/settings.h"
#include "panes/add_mode_dialog.h"
#include "panes/new_project_dialog.h"
#include "panes/wait_dialog.h"
#include "panes/editor_rulers.h"
#include "panes/help_window.h"
#include "panes/mode_guides.h"
#include "panes/project_view.h"
#include "panes/property_panel.h"
#include "panes/resize_handles.h"
#include "panes/ruler.h"
#include "panes/start_page.h"
#include "shell/command_ids.h"
#include "shell/recent_project_list.h"

namespace {

// Works the editor through key presses, mouse drags and menu actions, then checks control
// rectangles, the undo stack and the saved project text. The fixture adds to EditorFixture a key
// press that goes to the focused widget, a control's centre in view coordinates, the project as
// written to disk, and a search of the viewport for a colour. Its tests call Open first, since the
// editor and the mode exist only after that. The two tests at the end use no fixture: they run
// their own windows on copies of the sample project and close the singleton project themselves.
class EditingToolsTest : public EditorFixture
{
protected:
    static QUndoStack& Stack() { return CProjectDocument::Instance()->UndoStack(); }
    // Sends the key where a user's typing would go. The window has to be active first, because Qt
    // reports no focus widget for an inactive application. UpdateState afterwards brings the
    // actions up to date for the next key or trigger.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        if (QApplication::activeWindow() != m_frame.get()) {
            m_frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_frame.get();
        QTest::keyClick(target, key, mods);
        m_frame->UpdateState();
    }
    // Works in body pixels and converts at the end, so the point is right at the current zoom and
    // scroll position. {10, 10, 40, 34} gives body point (25, 22).
    QPoint Centre(const CSkinControl* c) const
    {
        const CRect& r = c->GetRect();
        return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Saves for real and reads the file back, so a test sees what was stored and not what is in
    // memory.
    std::string SavedProject() const
    {
        CSkinProject::Instance().Save();
        QFile file(QString::fromStdString(CSkinProject::Instance().ProjectFilePath()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }
    // Needs an exact match of one pixel, so it suits flat colours that nothing else in the view
    // uses. Callers first check that the colour is absent.
    bool ViewportHasColour(const QColor& colour) const
    {
        const QImage image = Viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(EditingToolsTest, DoubleClickGoesToThePanelWhoseValueAppliesAsOneStep)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Centre(play));
    EXPECT_EQ(Selected(), play);
    ASSERT_TRUE(m_frame->PropertyDock()->isVisible());
    CPropertySpinBox* x = m_frame->PropertyPanel()->Field(QStringLiteral("X"));
    ASSERT_TRUE(x->hasFocus());
    EXPECT_EQ(x->text(), QStringLiteral("10"));
    const int steps = Stack().count();
    // Selecting the text makes the typed digits replace the 10 instead of being added to it.
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("77"));
    QTest::keyClick(x, Qt::Key_Return);
    // A new X moves the control and keeps its width of 30, so the right edge goes to 77 + 30 =
    // 107.
    EXPECT_EQ(play->GetRect(), (CRect{77, 10, 107, 34}));
    EXPECT_EQ(Stack().count(), steps + 1);
    // The file holds left, top, width and height, not the right and bottom edges: 107 - 77 = 30
    // and 34 - 10 = 24.
    EXPECT_NE(SavedProject().find("id=\"play\" rect=\"77,10,30,24\""), std::string::npos);
    Editor()->setFocus(); // in the field, Ctrl+Z is the field's own undo
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(play->GetRect().left, 10);
    EXPECT_EQ(x->text(), QStringLiteral("10")); // the panel follows the undo

    // View > Properties hides and shows the dock.
    m_frame->Action(ID_VIEW_PROPERTY_PANEL)->trigger();
    EXPECT_FALSE(m_frame->PropertyDock()->isVisible());
    m_frame->Action(ID_VIEW_PROPERTY_PANEL)->trigger();
    EXPECT_TRUE(m_frame->PropertyDock()->isVisible());
}

TEST_F(EditingToolsTest, TheControlMenuSharesTheClipboardCommands)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    // Emptied first, so the format found at the end can only come from this copy.
    QApplication::clipboard()->clear();
    bool shared = false;
    // Has to be set up before the right click: it starts a timer that looks for an open popup, and
    // the menu may hold the click until it closes.
    OnNextPopup([&](QMenu* menu) {
        shared = menu->actions().contains(m_frame->Action(ID_EDIT_COPY)) &&
                 menu->actions().contains(m_frame->Action(ID_EDIT_CUT));
        m_frame->Action(ID_EDIT_COPY)->trigger();
    });
    Click(Centre(play), {}, Qt::RightButton);
    EXPECT_TRUE(shared);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kControlsMimeType)));
}

TEST_F(EditingToolsTest, HandlesOfAFixedSizeResizeAtAnyZoomWithTheirCursors)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    for (int zoom = 0; zoom < 2; ++zoom)
        Press(Qt::Key_Plus, Qt::ControlModifier); // zoom 4
    ASSERT_EQ(Editor()->ZoomScale(), 4.0);
    Editor()->horizontalScrollBar()->setValue(0); // the control in sight
    Editor()->verticalScrollBar()->setValue(0);
    Click(Centre(play));
    const auto handles = Editor()->Handles();
    ASSERT_EQ(handles.size(), 8u);
    // The squares are measured in view pixels and do not grow with the zoom, while the control, 30
    // body pixels wide, covers 120 view pixels at scale 4.
    for (const auto& h : handles)
        EXPECT_EQ(h.square.Width(), ResizeHandles::kHandleSize);
    // The bottom-right handle: the cursor says which way, and a drag resizes.
    const QPoint corner = At(40, 34);
    // Built by hand with no button held, so the editor sees a hover and not a drag.
    QMouseEvent hover(QEvent::MouseMove, corner, Viewport()->mapToGlobal(corner), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &hover);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::SizeFDiagCursor);
    const int steps = Stack().count();
    // Ten body pixels each way, which is 40 view pixels at this zoom. The top-left corner stays
    // where it is.
    Drag(corner, At(50, 44));
    EXPECT_EQ(play->GetRect(), (CRect{10, 10, 50, 44}));
    EXPECT_EQ(Stack().count(), steps + 1);
    // Handles are white squares over the body.
    const auto square = Editor()->Handles().front().square;
    EXPECT_EQ(Viewport()->grab().toImage().pixelColor(square.left + 3, square.top + 3), QColor(Qt::white));
}

TEST_F(EditingToolsTest, LockAllShowsPadlocksAndUnlockAllTakesThemAwayOneStepEach)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 60, 50});
    CSkinControl* stop = Place("stop", {100, 10, 150, 50});
    const QColor padlock(255, 196, 0);
    EXPECT_FALSE(ViewportHasColour(padlock));
    const int steps = Stack().count();
    // The controls were placed directly on the mode, so the actions are brought up to date first;
    // trigger() does nothing on a disabled action.
    m_frame->UpdateState();
    m_frame->Action(ID_EDIT_LOCK_ALL)->trigger();
    EXPECT_TRUE(play->IsLocked());
    EXPECT_TRUE(stop->IsLocked());
    EXPECT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Lock all"));
    EXPECT_TRUE(ViewportHasColour(padlock));
    EXPECT_FALSE(m_frame->Action(ID_EDIT_LOCK_ALL)->isEnabled());
    m_frame->Action(ID_EDIT_UNLOCK_ALL)->trigger();
    EXPECT_FALSE(stop->IsLocked());
    EXPECT_FALSE(ViewportHasColour(padlock));
    // An unlocked control is written with an explicit locked="false", and the rectangle {100, 10,
    // 150, 50} as 100,10,50,40.
    EXPECT_NE(SavedProject().find("id=\"stop\" rect=\"100,10,50,40\" locked=\"false\""), std::string::npos);
    // Takes back only the unlocking, so the earlier Lock all is in force again.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(stop->IsLocked());
}

TEST_F(EditingToolsTest, KeysCopyAndPasteIntoAnotherModeCompileAndArrange)
{
    Open();
    // Both modes use the same body image, so the copied rectangle fits the second one unchanged.
    CSkinMode* compact = &CSkinProject::Instance().Skin()->AddMode("Compact", m_folder.path().toStdString() + "/body.bmp");
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    CSkinControl* stop = Place("stop", {30, 50, 60, 80});
    Click(Centre(play));
    Editor()->setFocus();
    Press(Qt::Key_C, Qt::ControlModifier);
    m_frame->SelectTreeItemOf(compact, true);
    // The editor is asked for again, as showing another mode may bring a different view, and it
    // needs the focus for Ctrl+V to reach it.
    Editor()->setFocus();
    const int steps = Stack().count();
    Press(Qt::Key_V, Qt::ControlModifier);
    // The mode already has a control with this id that is not placed. Pasting places that one, so
    // the pointer stays good after the undo, when the control is only unplaced again.
    CSkinControl* pasted = FindControl(*compact, "play");
    ASSERT_TRUE(pasted->IsPlaced());
    EXPECT_EQ(pasted->GetRect(), (CRect{10, 10, 40, 34}));
    EXPECT_EQ(Stack().count(), steps + 1);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(pasted->IsPlaced());

    // Back in the first mode: Ctrl+Shift+Left aligns the left edges to the first selected.
    m_frame->SelectTreeItemOf(m_mode, true);
    Click(Centre(play));
    // The order of the clicks matters: play was selected first, so stop moves from 30 to 10. The
    // other way round, play would move.
    Click(Centre(stop), Qt::ControlModifier);
    Editor()->setFocus();
    Press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stop->GetRect().left, 10);

    // Compile and Preview have their keys and toolbar buttons.
    EXPECT_TRUE(m_frame->Action(ID_FILE_COMPILE_PROJECT)->shortcuts().contains(QKeySequence(Qt::Key_F7)));
    EXPECT_TRUE(m_frame->Action(ID_FILE_PREVIEW)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F5)));
    EXPECT_TRUE(m_frame->ToolBar()->actions().contains(m_frame->Action(ID_FILE_COMPILE_PROJECT)));
    EXPECT_TRUE(m_frame->ToolBar()->actions().contains(m_frame->Action(ID_FILE_PREVIEW)));
}

TEST_F(EditingToolsTest, UndoHistoryListsTheStepsAndAClickGoesBackToOne)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    Click(Centre(play));
    Editor()->setFocus();
    Press(Qt::Key_Right);
    m_frame->Action(ID_EDIT_LOCK_CONTROL)->trigger();
    ASSERT_TRUE(play->IsLocked());
    m_frame->Action(ID_VIEW_UNDO_HISTORY)->trigger();
    ASSERT_TRUE(m_frame->HistoryDock()->isVisible());
    QUndoView* view = m_frame->HistoryView();
    // The view has one row more than there are steps, because its first row stands for the state
    // before them.
    ASSERT_EQ(view->model()->rowCount(), Stack().count() + 1);
    // Row 1 is the state after the first step, the arrow key that moved play from 10 to 11.
    // Clicking it undoes the lock and keeps the move. Placing the control made no step, or the
    // rows would be shifted.
    const QRect first = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(Stack().index(), 1);
    EXPECT_EQ(play->GetRect(), (CRect{11, 10, 41, 34}));
    EXPECT_FALSE(play->IsLocked());
}

TEST_F(EditingToolsTest, GuidesDraggedFromTheRulerAreKeptPerModeAndSnappedTo)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 34});
    CEditorRulers* rulers = m_frame->ProjectView()->Rulers();
    ASSERT_NE(rulers, nullptr);
    CRuler* top = rulers->TopRuler();
    ASSERT_TRUE(top->isVisible());
    // From the top ruler down into the body at x = 100.
    const int x = top->mapFromGlobal(Viewport()->mapToGlobal(At(100, 0))).x();
    QTest::mousePress(top, Qt::LeftButton, {}, QPoint(x, top->height() / 2));
    // The ruler gets these moves although they lie below it, as a widget does while it holds the
    // mouse from a press.
    QTest::mouseMove(top, QPoint(x, top->height() + 20));
    QTest::mouseMove(top, QPoint(x, top->height() + 60));
    QTest::mouseRelease(top, Qt::LeftButton, {}, QPoint(x, top->height() + 60));
    ASSERT_EQ(rulers->Guides().xs, std::vector<int>{100});
    const std::string key = ModeGuidesKey(QString::fromStdString(CSkinProject::Instance().ProjectFilePath()),
                                          QStringLiteral("Normal"))
                                .toStdString();
    // Without this, the value could come from memory and would not show that the guide was stored.
    CSettings::Instance().ForgetCache();
    EXPECT_EQ(CSettings::Instance().ModeGuides(key), "x:100");

    // A drag that brings the left edge within the snapping distance lands on the guide.
    Drag(Centre(play), Centre(play) + QPoint(88, 0));
    EXPECT_EQ(play->GetRect().left, 100);
}

TEST_F(EditingToolsTest, ModesItemMenuAddsASkinModeAndF1OpensTheHelpWindow)
{
    Open();
    CModalDriver driver;
    bool shown = false;
    driver.OnDialog<CAddModeDialog>([&](CAddModeDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    // Set up before the right click that opens the menu. An ASSERT that fails in here leaves only
    // this function, not the test.
    OnNextPopup([](QMenu* menu) {
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Add skin mode..."));
        menu->setActiveAction(menu->actions()[0]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, Tree()->LabelRect(Tree()->ModesItem()).center());
    // The dialog may open only once the event loop runs again, so the test waits for the driver
    // and does not check at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    EXPECT_TRUE(shown);

    // F1 looks for the installed tutorial; the test program has none beside it.
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    Press(Qt::Key_F1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    EXPECT_EQ(box.text, QStringLiteral("Unable to find tutorial."));
    // Found, it opens in the designer's own window.
    m_frame->OpenTutorial(QStringLiteral(AURALIS_SOURCE_DIR "/src/designer/resources/Tutorial/Tutorial.html"));
    ASSERT_NE(m_frame->HelpWindow(), nullptr);
    EXPECT_TRUE(m_frame->HelpWindow()->isVisible());
    EXPECT_TRUE(m_frame->HelpWindow()->Browser()->source().path().endsWith(QStringLiteral("Tutorial.html")));
    m_frame->HelpWindow()->close();
}

TEST(EditingToolsStart, TheEmptyWindowShowsTheStartPageAndOpensTheFirstMode)
{
    UseFreshSettings();
    QTemporaryDir temp;
    const std::filesystem::path sample = std::filesystem::path(temp.path().toStdString()) / "Sample";
    // A copy keeps the test from writing into the source tree.
    std::filesystem::copy(std::filesystem::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", sample,
                          std::filesystem::copy_options::recursive);
    const QString file = QString::fromStdString((sample / "Sample.ausp").string());
    {
        // A recent entry from an earlier run.
        CMainFrame first;
        first.RecentProjects().AddToTop(file);
        first.RecentProjects().WriteToSettings();
    }
    CSettings::Instance().ForgetCache();
    CMainFrame frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* page = qobject_cast<CStartPage*>(frame.centralWidget());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->RecentList()->count(), 1);
    // Waits until the thumbnails have finished loading before the list gets its key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->LoadingThumbnails(); }));
    page->RecentList()->setFocus();
    page->RecentList()->setCurrentRow(0);
    QTest::keyClick(page->RecentList(), Qt::Key_Return);
    CSkinProject& project = CSkinProject::Instance();
    ASSERT_TRUE(project.IsOpen());
    // The first mode (Compact before Full) is shown at once.
    ASSERT_NE(frame.BodyEditor(), nullptr);
    EXPECT_EQ(frame.RightPane(), static_cast<QWidget*>(frame.BodyEditor()));
    EXPECT_EQ(frame.BodyEditor()->Mode()->Id(), "Compact");
    // Clearing the flag leaves no unsaved change behind. The window is then told of the closing,
    // and the start page has to be back.
    project.SetModified(false);
    project.Close();
    frame.OnProjectClosed();
    EXPECT_NE(qobject_cast<CStartPage*>(frame.centralWidget()), nullptr);
}

TEST(EditingToolsImport, AnImportedSkinSaysOnceThatItsControlsAreLockedAndUnlockAllFreesThem)
{
    UseFreshSettings();
    QTemporaryDir temp;
    namespace fs = std::filesystem;
    const fs::path sample = fs::path(temp.path().toStdString()) / "Sample";
    fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", sample, fs::copy_options::recursive);
    {
        // A separate project object, not the singleton, compiles the sample into the Sample.dll
        // that is imported below. It is gone before the main window opens its own project.
        CSkinProject source;
        source.PrepareOpen((sample / "Sample.ausp").string());
        source.CommitOpen(true, false);
        source.SaveAndCompile();
    }
    CMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CModalDriver driver;
    // The import shows a wait dialog, which the driver has to let pass; otherwise it would count
    // as unexpected.
    driver.WaitThrough<CWaitDialog>();
    driver.OnDialog<CNewProjectDialog>([&](CNewProjectDialog* dialog) {
        dialog->NameField()->setText(QStringLiteral("Imported"));
        dialog->LocationField()->setText(temp.path());
        dialog->FromSkinChoice()->setChecked(true);
        dialog->SkinFileField()->setText(QString::fromStdString((sample / "Sample.dll").string()));
        dialog->OkButton()->click();
    });
    frame.UpdateState();
    frame.Action(ID_FILE_NEW_PROJECT)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    CSkinProject& project = CSkinProject::Instance();
    ASSERT_TRUE(project.IsOpen());
    CSkinMode* mode = project.CurrentMode();
    ASSERT_NE(mode, nullptr);
    // The next line takes the first element, so an empty list has to stop the test here.
    ASSERT_FALSE(mode->GetPlacedControls().empty());
    EXPECT_TRUE(mode->GetPlacedControls().front()->IsLocked());
    EXPECT_EQ(frame.MessagePane()->text(),
              QStringLiteral("Every control of the imported skin is locked, where the skin file put it. "
                             "Edit > Whole controls > Unlock all frees them."));

    frame.UpdateState();
    frame.Action(ID_EDIT_UNLOCK_ALL)->trigger();
    for (const CSkinControl* c : mode->GetPlacedControls())
        EXPECT_FALSE(c->IsLocked()) << c->GetId();
    EXPECT_EQ(CProjectDocument::Instance()->UndoStack().undoText(), QStringLiteral("Unlock all"));
    project.SetModified(false);
    project.Close();
    // The notice about the locked controls appears in the message pane, so no box beyond those set
    // up may have opened.
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}
