// The layout tools driven as a user drives them: several selected controls,
// group drags and nudges, the Arrange commands, snapping and where newly
// placed controls appear.
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>

#include "controls/slider_control.h"
#include "editor_fixture.h"
#include "gui_driver.h"
#include "panes/mode_view_properties_dialog.h"
#include "panes/control_menu.h"
#include "shell/control_menu_command.h"
#include "shell/command_ids.h"
#include "shell/edit_commands.h"
#include "model/project_document.h"
#include "shell/layout_commands.h"
#include "base/messages.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;

class LayoutToolsTest : public EditorFixture
{
protected:
    CSkinControl* m_play = nullptr;
    CSkinControl* m_open = nullptr;
    CSkinControl* m_save = nullptr;

    // Three buttons of different sizes: play is the first selected.
    void OpenWithThree()
    {
        Open();
        m_play = Place("play", {100, 50, 160, 90});
        m_open = Place("open", {20, 120, 50, 140});
        m_save = Place("save", {250, 200, 330, 260});
    }

    void SelectThree()
    {
        Click(Centre(m_play));
        Click(Centre(m_open), Qt::ControlModifier);
        Click(Centre(m_save), Qt::ControlModifier);
        ASSERT_THAT(m_mode->Selection(), ElementsAre(m_play, m_open, m_save));
    }

    QPoint Centre(const CSkinControl* c) const
    {
        const CRect& r = c->GetRect();
        return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // A drag whose moves carry `mods` (Ctrl held while dragging).
    void DragWith(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods, bool release = true)
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseEvent(QTest::MouseMove, Viewport(), Qt::NoButton, mods, from + (to - from) * i / 4);
        if (release)
            QTest::mouseRelease(Viewport(), Qt::LeftButton, mods, to);
    }

    std::vector<CRect> Rects() const { return {m_play->GetRect(), m_open->GetRect(), m_save->GetRect()}; }

    static QUndoStack& Stack() { return CProjectDocument::Instance()->UndoStack(); }
};

TEST_F(LayoutToolsTest, CtrlClickRubberBandAndSelectAllBuildTheSelection)
{
    OpenWithThree();
    CSkinControl* locked = Place("new", {300, 20, 364, 60});
    locked->SetLocked(true);

    SelectThree();
    // The tree shows every selected control; its current item is the first selected.
    std::vector<CSkinControl*> inTree;
    for (QTreeWidgetItem* item : Tree()->selectedItems())
        inTree.push_back(static_cast<CSkinTreeItem*>(item)->ItemControl());
    EXPECT_THAT(inTree, UnorderedElementsAre(m_play, m_open, m_save));
    EXPECT_EQ(Tree()->SelectedItem()->ItemControl(), m_play);
    // The status bar shows the rectangle holding all three.
    m_frame->UpdateState();
    EXPECT_EQ(m_frame->PositionPane()->text(), "X,Y: 20,50");
    EXPECT_EQ(m_frame->SizePane()->text(), "W,H: 310,210");

    // Ctrl+click takes one out again; the first selected stays first.
    Click(Centre(m_open), Qt::ControlModifier);
    EXPECT_THAT(m_mode->Selection(), ElementsAre(m_play, m_save));

    // A band from empty body selects what it touches; with Shift it adds.
    Drag(At(90, 100), At(40, 150));
    EXPECT_THAT(m_mode->Selection(), ElementsAre(m_open));
    Drag(At(90, 100), At(170, 45), Qt::ShiftModifier);
    EXPECT_THAT(m_mode->Selection(), ElementsAre(m_open, m_play));
    // A Shift+click on empty body keeps the selection; a plain one selects nothing.
    Click(At(200, 150), Qt::ShiftModifier);
    EXPECT_THAT(m_mode->Selection(), ElementsAre(m_open, m_play));
    Click(At(200, 150));
    EXPECT_TRUE(m_mode->Selection().empty());

    // Ctrl+A: every unlocked control of the mode.
    Editor()->setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_THAT(m_mode->Selection(), UnorderedElementsAre(m_play, m_open, m_save));

    // Ctrl+click in the tree adds to the selection as well.
    Tree()->setFocus();
    QTreeWidgetItem* newItem = Tree()->ItemOf(locked);
    ASSERT_NE(newItem, nullptr);
    for (QTreeWidgetItem* p = newItem->parent(); p; p = p->parent())
        p->setExpanded(true);
    Tree()->scrollToItem(newItem);
    QApplication::processEvents();
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Tree()->LabelRect(newItem).topLeft() + QPoint(4, 4));
    EXPECT_TRUE(m_mode->IsSelected(locked));
    EXPECT_EQ(m_mode->Selection().size(), 4u);

    // And with the keyboard alone: Shift+Down takes the next item in (save follows open in the File menu).
    Tree()->setCurrentItem(newItem);
    QTest::keyClick(Tree(), Qt::Key_Down);
    ASSERT_THAT(m_mode->Selection(), ElementsAre(m_open));
    QTest::keyClick(Tree(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_THAT(m_mode->Selection(), ElementsAre(m_open, m_save));
    // Ctrl+Down moves on without selecting; Ctrl+Space takes the item in.
    QTest::keyClick(Tree(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(Tree(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(Tree(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(m_mode->Selection().size(), 3u);
    EXPECT_EQ(m_mode->Selection().back(), Tree()->SelectedItem()->ItemControl());
    EXPECT_FALSE(m_mode->Selection().back()->IsPlaced()); // not placed: Ctrl+Space only selects
    EXPECT_FALSE(Modified());
}

TEST_F(LayoutToolsTest, DraggingOneSelectedControlMovesAllButTheLocked)
{
    CSettings::Instance().SetNumber(CSettings::kSnapToGuides, 0);
    OpenWithThree();
    CSkinControl* locked = Place("new", {300, 20, 364, 60});
    locked->SetLocked(true);
    SelectThree();
    Click(Centre(locked), Qt::ControlModifier);

    const std::vector<CRect> start = Rects();
    const int steps = Stack().count();
    Stack().setClean(); // as a save would
    Drag(Centre(m_open), Centre(m_open) + QPoint(33, -27));
    const std::vector<CRect> moved = {{133, 23, 193, 63}, {53, 93, 83, 113}, {283, 173, 363, 233}};
    EXPECT_THAT(Rects(), ElementsAreArray(moved));
    EXPECT_EQ(locked->GetRect(), (CRect{300, 20, 364, 60}));
    EXPECT_EQ(m_mode->Selection().size(), 4u);
    EXPECT_TRUE(Modified());
    // One step, undone and redone whole.
    ASSERT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), "Move 3 controls");
    Stack().undo();
    EXPECT_THAT(Rects(), ElementsAreArray(start));
    EXPECT_FALSE(Modified());
    Stack().redo();
    EXPECT_THAT(Rects(), ElementsAreArray(moved));
    EXPECT_EQ(m_mode->Selection().size(), 4u);

    // The group stops where its bounding rectangle meets the border.
    Drag(Centre(m_play), Centre(m_play) + QPoint(0, -100));
    EXPECT_THAT(Rects(), ElementsAre(CRect{133, 0, 193, 40}, CRect{53, 70, 83, 90}, CRect{283, 150, 363, 210}));

    // Arrow keys move them all, consecutive nudges as one step; with Shift each grows on its own.
    const int beforeNudges = Stack().count();
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Right);
    Key(Qt::Key_Up); // already at the top
    EXPECT_THAT(Rects(), ElementsAre(CRect{132, 0, 192, 40}, CRect{52, 70, 82, 90}, CRect{282, 150, 362, 210}));
    EXPECT_EQ(Stack().count(), beforeNudges + 1);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_THAT(Rects(), ElementsAre(CRect{132, 0, 192, 41}, CRect{52, 70, 82, 91}, CRect{282, 150, 362, 211}));
    EXPECT_EQ(locked->GetRect(), (CRect{300, 20, 364, 60}));

    // A click without moving on one of them selects it alone.
    Click(Centre(m_save));
    EXPECT_THAT(m_mode->Selection(), ElementsAre(m_save));
}

TEST_F(LayoutToolsTest, ArrangeCommandsGiveTheExpectedRectangles)
{
    OpenWithThree();
    const std::vector<CRect> start = Rects();
    struct Case {
        int id;
        std::vector<CRect> expected;
    };
    const Case cases[] = {
        {ID_ARRANGE_ALIGN_LEFT, {{100, 50, 160, 90}, {100, 120, 130, 140}, {100, 200, 180, 260}}},
        {ID_ARRANGE_ALIGN_RIGHT, {{100, 50, 160, 90}, {130, 120, 160, 140}, {80, 200, 160, 260}}},
        {ID_ARRANGE_ALIGN_TOP, {{100, 50, 160, 90}, {20, 50, 50, 70}, {250, 50, 330, 110}}},
        {ID_ARRANGE_ALIGN_BOTTOM, {{100, 50, 160, 90}, {20, 70, 50, 90}, {250, 30, 330, 90}}},
        {ID_ARRANGE_ALIGN_HCENTRE, {{100, 50, 160, 90}, {115, 120, 145, 140}, {90, 200, 170, 260}}},
        {ID_ARRANGE_ALIGN_VCENTRE, {{100, 50, 160, 90}, {20, 60, 50, 80}, {250, 40, 330, 100}}},
        {ID_ARRANGE_DISTRIBUTE_H, {{120, 50, 180, 90}, {20, 120, 50, 140}, {250, 200, 330, 260}}},
        {ID_ARRANGE_DISTRIBUTE_V, {{100, 50, 160, 90}, {20, 135, 50, 155}, {250, 200, 330, 260}}},
        {ID_ARRANGE_SAME_WIDTH, {{100, 50, 160, 90}, {20, 120, 80, 140}, {250, 200, 310, 260}}},
        {ID_ARRANGE_SAME_HEIGHT, {{100, 50, 160, 90}, {20, 120, 50, 160}, {250, 200, 330, 240}}},
        {ID_ARRANGE_SAME_SIZE, {{100, 50, 160, 90}, {20, 120, 80, 160}, {250, 200, 310, 240}}},
    };
    SelectThree();
    for (const Case& c : cases) {
        m_play->SetRect(start[0]);
        m_open->SetRect(start[1]);
        m_save->SetRect(start[2]);
        m_frame->UpdateState();
        ASSERT_TRUE(m_frame->Action(c.id)->isEnabled()) << c.id;
        m_frame->Action(c.id)->trigger();
        // The menu text without its "&" and the shortcut after the tab.
        const std::string caption = m_frame->Action(c.id)->iconText().section(u'\t', 0, 0).toStdString();
        EXPECT_THAT(Rects(), ElementsAreArray(c.expected)) << caption;
        // One step named after the command; undo puts every control back.
        EXPECT_EQ(Stack().undoText().toStdString(), caption);
        Stack().undo();
        EXPECT_THAT(Rects(), ElementsAreArray(start)) << caption;
    }

    // One control aligns to the body; distributing needs three.
    Click(Centre(m_open));
    m_frame->UpdateState();
    EXPECT_FALSE(m_frame->Action(ID_ARRANGE_DISTRIBUTE_H)->isEnabled());
    m_frame->Action(ID_ARRANGE_ALIGN_RIGHT)->trigger();
    EXPECT_EQ(m_open->GetRect().right, 400);
}

TEST_F(LayoutToolsTest, ArrangingSeveralControlsKeepsASlidersThumbInsideAndUndoGivesItBack)
{
    Open();
    m_play = Place("play", {20, 20, 30, 40}); // 10 wide, the first selected
    CSkinControl* volume = Place("volume", {50, 20, 150, 40});
    auto* slider = dynamic_cast<CSliderControl*>(volume);
    ASSERT_NE(slider, nullptr);
    slider->SetThumbSize(20, 15);
    Click(Centre(m_play));
    Click(Centre(volume), Qt::ControlModifier);
    m_frame->UpdateState();
    m_frame->Action(ID_ARRANGE_SAME_WIDTH)->trigger();
    EXPECT_EQ(volume->GetRect(), (CRect{50, 20, 60, 40}));
    EXPECT_EQ(slider->GetThumbWidth(), 10);
    Stack().undo();
    EXPECT_EQ(volume->GetRect(), (CRect{50, 20, 150, 40}));
    EXPECT_EQ(slider->GetThumbWidth(), 20);
    Stack().redo();
    EXPECT_EQ(slider->GetThumbWidth(), 10);
    EXPECT_EQ(slider->GetThumbHeight(), 15);
}

TEST_F(LayoutToolsTest, MenuMarksAndTheEditorReadTheSameSettings)
{
    Open(); // 400 x 300
    CSkinControl* play = Place("play", {20, 20, 84, 60});
    Place("open", {200, 100, 264, 140});
    // Nothing stored (a first run), off, on, and a value no version of the designer writes.
    for (const std::optional<int> stored : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1},
                                            std::optional<int>{2}}) {
        UseFreshSettings();
        if (stored)
            CSettings::Instance().SetNumber(CSettings::kSnapToGuides, *stored);
        m_frame->UpdateState();
        const bool ticked = m_frame->Action(ID_VIEW_SNAP_TO_GUIDES)->isChecked();
        EXPECT_EQ(ticked, stored != 0) << stored.value_or(-1);
        play->SetRect({20, 20, 84, 60});
        Drag(At(30, 30), At(206, 30)); // 4 short of open's left edge
        EXPECT_EQ(play->GetRect().left == 200, ticked) << stored.value_or(-1);
        // The menu turns off what it shows on.
        m_frame->Action(ID_VIEW_SNAP_TO_GUIDES)->trigger();
        m_frame->UpdateState();
        EXPECT_NE(m_frame->Action(ID_VIEW_SNAP_TO_GUIDES)->isChecked(), ticked) << stored.value_or(-1);
        EXPECT_NE(CSettings::Instance().SnapsToGuides(), ticked) << stored.value_or(-1);
    }

    // A first run: no grid shown; the dialog offers the size the grid then has.
    UseFreshSettings();
    m_frame->UpdateState();
    EXPECT_FALSE(m_frame->Action(ID_VIEW_SHOW_GRID)->isChecked());
    int offered = 0;
    CModalDriver driver;
    driver.OnDialog<CModeViewPropertiesDialog>([&](CModeViewPropertiesDialog* d) {
        offered = d->GridSizeBox()->value();
        d->reject();
    });
    m_frame->OnCommand(ID_VIEW_MODE_VIEW_PROPERTIES);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(offered, CSettings::kDefaultGridSize);
    m_frame->Action(ID_VIEW_SHOW_GRID)->trigger();
    play->SetRect({20, 20, 84, 60});
    Drag(At(30, 30), At(43, 30));
    EXPECT_EQ(play->GetRect().left, 32);
    EXPECT_EQ(play->GetRect().left % offered, 0);
}

TEST_F(LayoutToolsTest, SnappingHoldsWithinFiveScreenPixelsUnlessCtrlOrTurnedOff)
{
    Open(); // 400 x 300
    CSkinControl* play = Place("play", {20, 20, 84, 60});
    Place("open", {200, 100, 264, 140});
    struct Case {
        int zoom;
        int dx;            // body pixels the mouse moves right
        Qt::KeyboardModifiers mods;
        int left;          // where play's left edge ends
    };
    const Case cases[] = {
        {1, 176, {}, 200},           // 4 short of the other's left edge: snaps
        {1, 174, {}, 194},           // 6 short: does not
        {1, 176, Qt::ControlModifier, 196}, // Ctrl held while dragging: no snap
        {1, 176, Qt::AltModifier, 196},     // Alt too, where the desktop leaves it
        {4, 179, {}, 200},           // at zoom 4 one body pixel is four screen pixels
        {4, 178, {}, 198},
        {32, 180, {}, 200},          // at zoom 32 only an exact match holds
        {32, 179, {}, 199},
    };
    for (const Case& c : cases) {
        play->SetRect({20, 20, 84, 60});
        m_mode->SetZoom(static_cast<float>(c.zoom));
        Editor()->ZoomChanged();
        Editor()->horizontalScrollBar()->setValue(0);
        Editor()->verticalScrollBar()->setValue(0);
        DragWith(At(30, 30), At(30 + c.dx, 30), c.mods, false);
        // The guide shows while the snap holds.
        EXPECT_EQ(Editor()->GuideX(), c.left == 200 ? std::optional<int>(200) : std::nullopt) << c.dx;
        QTest::mouseRelease(Viewport(), Qt::LeftButton, c.mods, At(30 + c.dx, 30));
        EXPECT_EQ(play->GetRect().left, c.left) << "zoom " << c.zoom << " dx " << c.dx;
        EXPECT_FALSE(Editor()->GuideX());
    }

    // View > Snap to guides turns it off, and the setting remembers it.
    m_mode->SetZoom(1);
    Editor()->ZoomChanged();
    play->SetRect({20, 20, 84, 60});
    m_frame->Action(ID_VIEW_SNAP_TO_GUIDES)->trigger();
    CSettings::Instance().ForgetCache();
    EXPECT_EQ(CSettings::Instance().Number(CSettings::kSnapToGuides, 1), 0);
    Drag(At(30, 30), At(206, 30));
    EXPECT_EQ(play->GetRect().left, 196);

    // The grid's size is a designer setting from the mode view properties, not a step
    // of the project. Shown, it holds dragged edges only while snapping is on.
    const int steps = CProjectDocument::Instance()->UndoStack().count();
    CModalDriver driver;
    driver.OnDialog<CModeViewPropertiesDialog>([](CModeViewPropertiesDialog* d) {
        d->GridSizeBox()->setValue(6);
        d->accept();
    });
    m_frame->OnCommand(ID_VIEW_MODE_VIEW_PROPERTIES);
    EXPECT_TRUE(driver.Done());
    CSettings::Instance().ForgetCache();
    EXPECT_EQ(CSettings::Instance().Number(CSettings::kGridSize, 0), 6);
    EXPECT_EQ(CProjectDocument::Instance()->UndoStack().count(), steps);
    m_frame->Action(ID_VIEW_SHOW_GRID)->trigger();
    play->SetRect({20, 20, 84, 60});
    Drag(At(30, 30), At(43, 30));
    EXPECT_EQ(play->GetRect(), (CRect{33, 20, 97, 60}));
    m_frame->Action(ID_VIEW_SNAP_TO_GUIDES)->trigger();
    play->SetRect({20, 20, 84, 60});
    Drag(At(30, 30), At(43, 30));
    EXPECT_EQ(play->GetRect(), (CRect{36, 18, 100, 58}));
}

// The snap key counts whenever it is held: pressed during the drag without a move it
// frees the frame at once, and let go it snaps again.
TEST_F(LayoutToolsTest, CtrlPressedDuringADragTurnsSnappingOffAtOnce)
{
    Open();
    CSkinControl* play = Place("play", {20, 20, 84, 60});
    Place("open", {200, 100, 264, 140});
    DragWith(At(30, 30), At(206, 30), {}, false); // 4 short of open's left edge: snapped
    ASSERT_EQ(Editor()->DragRect().left, 200);
    QTest::keyPress(Editor(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(Editor()->DragRect().left, 196);
    EXPECT_FALSE(Editor()->GuideX());
    QTest::keyRelease(Editor(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(Editor()->DragRect().left, 200);
    EXPECT_EQ(Editor()->GuideX(), std::optional<int>(200));
    QTest::keyPress(Editor(), Qt::Key_Control, Qt::ControlModifier);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::ControlModifier, At(206, 30));
    EXPECT_EQ(play->GetRect().left, 196);
}

TEST_F(LayoutToolsTest, NewControlsAppearWhereTheyCoverNoOther)
{
    Open(); // 400 x 300: room for six 64 x 40 buttons a row
    const char* ids[] = {"play", "open", "save", "new", "stop", "pause", "record", "cut", "copy", "paste"};
    std::vector<CSkinControl*> placed;
    for (const char* id : ids) {
        CSkinControl* c = FindControl(*m_mode, id);
        ASSERT_NE(c, nullptr) << id;
        m_mode->SetSelectedControl(c);
        ASSERT_TRUE(RunCommand(std::make_unique<CTogglePlacementCommand>())) << id;
        placed.push_back(c);
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const CRect& a = placed[i]->GetRect();
            const CRect& b = placed[j]->GetRect();
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << placed[i]->GetId() << " and " << placed[j]->GetId();
        }
    // Reading order: the second sits right of the first.
    EXPECT_EQ(placed[1]->GetRect().left, placed[0]->GetRect().right);
    EXPECT_EQ(placed[1]->GetRect().top, 0);

    // Undoing a first placement leaves the control new: placed again, it finds the same spot.
    const CRect spot = placed.back()->GetRect();
    CProjectDocument::Instance()->UndoStack().undo();
    EXPECT_FALSE(placed.back()->IsPlaced());
    m_mode->SetSelectedControl(placed.back());
    RunCommand(std::make_unique<CTogglePlacementCommand>());
    EXPECT_EQ(placed.back()->GetRect(), spot);

    // Removed and placed again, a control comes back where it was, even over others.
    CSkinControl* save = placed[2];
    save->SetRect({5, 5, 69, 45});
    m_mode->SetSelectedControl(save);
    RunCommand(std::make_unique<CTogglePlacementCommand>());
    RunCommand(std::make_unique<CTogglePlacementCommand>());
    EXPECT_EQ(save->GetRect(), (CRect{5, 5, 69, 45}));

    // A full body: the next one goes right and down of the last placed.
    CSkinControl* panel = FindControl(*m_mode, "status_panel");
    ASSERT_NE(panel, nullptr);
    panel->SetRect({0, 0, 400, 300});
    m_mode->SetSelectedControl(panel);
    RunCommand(std::make_unique<CTogglePlacementCommand>());
    CSkinControl* next = FindControl(*m_mode, "exit");
    m_mode->SetSelectedControl(next);
    RunCommand(std::make_unique<CTogglePlacementCommand>());
    EXPECT_EQ(next->GetRect().left, std::min(10, 400 - next->GetRect().Width()));
    EXPECT_EQ(next->GetRect().top, std::min(10, 300 - next->GetRect().Height()));
}

TEST_F(LayoutToolsTest, CommandsForOneControlSayTheOthersStayedWhileDeleteRemovesAll)
{
    OpenWithThree();
    SelectThree();
    m_frame->OnCommand(ID_EDIT_LOCK_CONTROL);
    EXPECT_TRUE(m_play->IsLocked());
    EXPECT_FALSE(m_open->IsLocked());
    EXPECT_FALSE(m_save->IsLocked());
    m_frame->UpdateState();
    EXPECT_EQ(m_frame->MessagePane()->text(), "Lock control: play only; the other 2 selected controls are unchanged.");

    // Delete removes every selected control in one step.
    Key(Qt::Key_Delete);
    EXPECT_FALSE(m_play->IsPlaced() || m_open->IsPlaced() || m_save->IsPlaced());
    EXPECT_EQ(Stack().undoText(), "Remove 3 controls");
    Stack().undo();
    EXPECT_TRUE(m_play->IsPlaced() && m_open->IsPlaced() && m_save->IsPlaced());
    EXPECT_THAT(Rects(), ElementsAre(CRect{100, 50, 160, 90}, CRect{20, 120, 50, 140}, CRect{250, 200, 330, 260}));

    // The control menu acts on the control under the mouse and keeps the selection.
    OnNextPopup([](QMenu* menu) { MenuItem(menu, ControlMenu::kLock)->trigger(); });
    Click(Centre(m_save), {}, Qt::RightButton);
    EXPECT_TRUE(m_save->IsLocked());
    EXPECT_FALSE(m_open->IsLocked());
    EXPECT_EQ(m_mode->Selection().size(), 3u);
}

} // namespace

TEST_F(LayoutToolsTest, CommandsFollowTheSelectionAndTheUndoStackByThemselves)
{
    // No state update is asked for here: the actions follow the document's signals,
    // and the toolbar and the control menu show the very same actions.
    OpenWithThree();
    QAction* remove = m_frame->Action(ID_EDIT_REMOVE_CONTROL);
    QAction* lock = m_frame->Action(ID_EDIT_LOCK_CONTROL);
    QAction* alignLeft = m_frame->Action(ID_ARRANGE_ALIGN_LEFT);
    QAction* undo = m_frame->Action(ID_EDIT_UNDO);
    CSkinProject& project = CSkinProject::Instance();
    project.SelectControl(*m_mode, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(m_frame->ToolBar()->widgetForAction(remove)->isEnabled());

    project.SelectControl(*m_mode, m_play);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(m_frame->ToolBar()->widgetForAction(remove)->isEnabled());
    EXPECT_FALSE(lock->isChecked());
    EXPECT_EQ(m_frame->PositionPane()->text(), "X,Y: 100,50");

    project.SelectControls(*m_mode, {m_play, m_open});
    EXPECT_TRUE(alignLeft->isEnabled());

    Stack().clear();
    EXPECT_FALSE(undo->isEnabled());
    lock->trigger();
    EXPECT_TRUE(m_play->IsLocked());
    EXPECT_TRUE(lock->isChecked());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->text().startsWith("&Undo ")) << undo->text().toStdString();
    EXPECT_TRUE(m_frame->windowTitle().contains(" *"));
    undo->trigger();
    EXPECT_FALSE(m_play->IsLocked());
    EXPECT_FALSE(lock->isChecked());
    EXPECT_EQ(undo->text(), "&Undo\tCtrl+Z");

    // The control menu holds the main window's actions themselves.
    std::vector<QAction*> shown;
    OnNextPopup([&](QMenu* menu) { shown = {MenuItem(menu, ControlMenu::kRemove), MenuItem(menu, ControlMenu::kLock)}; });
    Click(Centre(m_play), {}, Qt::RightButton);
    EXPECT_THAT(shown, ElementsAre(remove, lock));
}
namespace {

TEST_F(LayoutToolsTest, ARectangleThatWouldTakeTheSkinPastThePixelBudgetIsRefused)
{
    OpenWithThree();
    const CRect before = m_play->GetRect();
    const int steps = Stack().count();
    CModalDriver driver;
    CModalDriver::Box seen;
    driver.Answer(QMessageBox::Ok, &seen);
    // What a drag or a resize by keys hands over: four images of 10000 x 10000.
    EXPECT_FALSE(ApplyRectChanges("Resize", {{m_play, before, {0, 0, 10000, 10000}}}));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(seen.text.toStdString(),
              FormatMessage(IDS_SKIN_TOO_MANY_PIXELS_CONTROL, "play", "Normal", 10000, 10000, CSkin::kMaxImportPixels));
    EXPECT_EQ(m_play->GetRect(), before);
    EXPECT_EQ(Stack().count(), steps);
    // Within the budget it goes through.
    EXPECT_TRUE(ApplyRectChanges("Resize", {{m_play, before, {0, 0, 1000, 1000}}}));
}

} // namespace
