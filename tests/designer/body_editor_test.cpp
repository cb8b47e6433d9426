// The body editor driven as a user drives it: clicks, drags, keys, zoom and the
// control menu, on a real project in a real main window.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

#include "editor_fixture.h"
#include "gui_driver.h"
#include "panes/body_editor_accessible.h"
#include "panes/body_editor_geometry.h"
#include "panes/control_menu.h"
#include "shell/control_menu_command.h"
#include "shell/command_ids.h"
#include "shell/edit_commands.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the body editor through real window events: each test opens a project, places controls at
// given body coordinates, sends mouse or key input, and reads back rectangles, selection, zoom,
// accessibility data or grabbed pixels. Rectangles are left, top, right, bottom in body pixels,
// and At turns a body point into a view point at the current zoom, so it has to be called again
// after the zoom changes. Tests that need another body size set m_bodyW and m_bodyH before Open.
// The mode holds the selection and the zoom factor, and the editor, the tree and the status bar
// are checked against it.
class BodyEditorTest : public EditorFixture
{
};

// Two rules decide a hit. (55,55) lies in both panel and play, and play wins because it is nested
// inside. (290,50) lies in open and save, which only overlap, so the list order decides. (150,80)
// and (320,80) each lie in one control.
TEST_F(BodyEditorTest, ClickSelectsTheInnermostControlAndEarlierOverlapsWin)
{
    Open();
    CSkinControl* panel = Place("status_panel", {10, 10, 210, 110});
    CSkinControl* play = Place("play", {50, 50, 60, 60});
    CSkinControl* open = Place("open", {250, 10, 300, 60});
    CSkinControl* save = Place("save", {280, 40, 330, 90}); // overlaps open, neither inside the other

    Click(At(55, 55));
    EXPECT_EQ(Selected(), play);
    Click(At(150, 80));
    EXPECT_EQ(Selected(), panel);
    Click(At(290, 50)); // where open and save overlap: the earlier one wins
    EXPECT_EQ(Selected(), open);
    Click(At(320, 80));
    EXPECT_EQ(Selected(), save);
    // The tree follows the editor.
    ASSERT_NE(Tree()->SelectedItem(), nullptr);
    EXPECT_EQ(Tree()->SelectedItem()->ItemControl(), save);
    // Selecting must not count as a change to the project.
    EXPECT_FALSE(Modified());
}

// Nothing selected, as in every editor: Escape, a click on empty body, a click on the
// canvas around it. Shift+click on empty body keeps the selection (it adds nothing).
TEST_F(BodyEditorTest, EscapeAndClicksOnNothingSelectNothing)
{
    // The size has to be set before Open. A body this small leaves canvas visible beside it, which
    // the last click of the test needs.
    m_bodyW = 200;
    m_bodyH = 150;
    Open();
    CSkinControl* play = Place("play", {50, 50, 90, 80});
    // Starts each case from a selected control, so that an empty selection afterwards is the
    // result of the action tested. A failed ASSERT in here leaves the lambda, not the test.
    const auto select = [&] {
        Click(At(60, 60));
        ASSERT_EQ(Selected(), play);
    };
    select();
    Click(At(150, 120), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), play);
    Click(At(150, 120));
    EXPECT_EQ(Selected(), nullptr);
    // Both views of the selection are checked: the single selected control and the whole list.
    EXPECT_TRUE(m_mode->Selection().empty());
    select();
    Editor()->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Selected(), nullptr);
    select();
    ASSERT_GT(Viewport()->width(), At(200, 0).x() + 20) << "the canvas shows beside the body";
    // Ten view pixels right of the body's right edge and halfway down its height of 150, so the
    // point is on the canvas and not on the body.
    Click(QPoint(At(200, 0).x() + 10, At(0, 75).y()));
    EXPECT_EQ(Selected(), nullptr);
    // The tree follows: no item is selected.
    EXPECT_TRUE(Tree()->selectedItems().isEmpty());
    EXPECT_FALSE(Modified());
}

// (45,45) lies inside all three controls. The innermost is placed first and the middle one last,
// so neither "first wins" nor "last wins" would be enough to explain a pass together with the
// overlap test above.
TEST_F(BodyEditorTest, DeeperNestingWinsWhateverTheListOrder)
{
    Open();
    // Listed innermost first: the depth decides, not the order.
    CSkinControl* inner = Place("play", {40, 40, 50, 50});
    Place("status_panel", {0, 0, 300, 200});
    Place("sound_image_1", {20, 20, 100, 100});
    Click(At(45, 45));
    EXPECT_EQ(Selected(), inner);
}

TEST_F(BodyEditorTest, GrabMarginIsThreeViewPixelsAtAnyZoom)
{
    Open();
    CSkinControl* play = Place("play", {20, 20, 40, 40});
    CSkinControl* open = Place("open", {100, 100, 120, 120});
    // The factor is set on the mode directly instead of through a zoom command, so the test itself
    // has to tell the editor.
    m_mode->SetZoom(4);
    Editor()->ZoomChanged();
    // At factor 4 three view pixels are 0.75 body pixels. A margin measured in body pixels would
    // reach 12 view pixels here, and the click 5 pixels away at the end would then hit as well.
    Click(At(40, 30) + QPoint(3, 0)); // 3 pixels right of the frame
    EXPECT_EQ(Selected(), play);
    Click(At(100, 110) - QPoint(3, 0));
    EXPECT_EQ(Selected(), open);
    Click(At(40, 30) + QPoint(5, 0)); // too far: nothing is hit, nothing selected
    EXPECT_EQ(Selected(), nullptr);
}

// The mouse moves by (60,30). The left side would go from 300 to 360, but a width of 64 on a body
// of 400 allows 336 at most. The top goes from 100 to 130 unhindered, so each axis is limited on
// its own.
TEST_F(BodyEditorTest, MovingStopsAtTheBodyBorderAxisByAxis)
{
    Open(); // 400 x 300
    CSkinControl* play = Place("play", {300, 100, 364, 140});
    Drag(At(330, 120), At(390, 150));
    // Stopped at the right border; still followed the mouse down.
    EXPECT_EQ(play->GetRect(), (CRect{336, 130, 400, 170}));
    EXPECT_TRUE(Modified());
    // The release has to clear the drag state, or later moves would go on dragging.
    EXPECT_EQ(Editor()->DraggedControl(), nullptr);
}

// The first move shifts play by 10. The second arrives with no button held and must end the drag
// without being applied: play stays at left 110, not 120, and the shift already made is kept and
// counts as a change.
TEST_F(BodyEditorTest, ADragWhoseReleaseWentElsewhereEndsAtTheNextMove)
{
    Open();
    CSkinControl* play = Place("play", {100, 100, 164, 140});
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, At(130, 120));
    QTest::mouseMove(Viewport(), At(140, 120));
    // A move with no button held: the release never reached the view.
    QMouseEvent move(QEvent::MouseMove, At(150, 120), Viewport()->mapToGlobal(At(150, 120)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Sent by hand because the event has to state that no button is down, although the simulated
    // press was never released.
    QApplication::sendEvent(Viewport(), &move);
    EXPECT_EQ(Editor()->DraggedControl(), nullptr);
    EXPECT_EQ(play->GetRect(), (CRect{110, 100, 174, 140}));
    EXPECT_TRUE(Modified());
    // Pairs the press above, so that the simulated left button does not stay down after the test.
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, At(150, 120));
}

TEST_F(BodyEditorTest, ClickWithoutMovementChangesNothing)
{
    Open();
    CSkinControl* play = Place("play", {100, 100, 164, 140});
    Click(At(130, 120));
    EXPECT_EQ(play->GetRect(), (CRect{100, 100, 164, 140}));
    EXPECT_FALSE(Modified());
}

// The three drags build on each other, so each expected rectangle is the start of the next drag.
// An edge drag changes one side: pulling the right edge from (164,120) to (190,125) ignores the 5
// pixels down. A corner drag changes two sides.
TEST_F(BodyEditorTest, EdgesAndCornersResize)
{
    Open();
    CSkinControl* play = Place("play", {100, 100, 164, 140});
    Drag(At(164, 120), At(190, 125)); // right edge
    EXPECT_EQ(play->GetRect(), (CRect{100, 100, 190, 140}));
    Drag(At(100, 100), At(80, 90)); // top-left corner
    EXPECT_EQ(play->GetRect(), (CRect{80, 90, 190, 140}));
    // The bottom edge follows the mouse while it stays below the top, then stops.
    Drag(At(120, 140), At(120, 80));
    // The mouse ends at 80, above the top edge at 90. The bottom stays at 95, the last position on
    // the way that was still below the top, and is not set to the top itself. The value therefore
    // depends on the intermediate moves the drag sends.
    EXPECT_EQ(play->GetRect(), (CRect{80, 90, 190, 95}));
}

// A press on the top edge counts as a press on the inside, so dragging it down by 10 shifts top
// and bottom alike and the height stays 21. The second drag starts from the moved rectangle, 110
// to 131, which contains y 115.
TEST_F(BodyEditorTest, ComboBoxOffersNoTopOrBottomEdge)
{
    Open();
    CSkinControl* combo = Place("list_steps", {100, 100, 159, 121});
    Drag(At(130, 100), At(130, 110)); // on its top edge: moves instead
    EXPECT_EQ(combo->GetRect(), (CRect{100, 110, 159, 131}));
    Drag(At(159, 115), At(170, 115)); // its right edge still resizes
    EXPECT_EQ(combo->GetRect(), (CRect{100, 110, 170, 131}));
}

// Moves the mouse without pressing. The shapes have to agree with what the drag tests show: inside
// moves, edges resize along one axis, corners along both, and a combo box's top edge moves.
TEST_F(BodyEditorTest, CursorShowsWhatAPressWouldGrab)
{
    Open();
    CSkinControl* play = Place("play", {100, 100, 164, 140});
    Place("list_steps", {200, 200, 259, 221});
    // The pointer has to be moved first, as the view sets its cursor from the position of the
    // mouse.
    auto cursorAt = [&](const QPoint& p) {
        QTest::mouseMove(Viewport(), p);
        return Viewport()->cursor().shape();
    };
    EXPECT_EQ(cursorAt(At(130, 120)), Qt::SizeAllCursor);
    EXPECT_EQ(cursorAt(At(164, 120)), Qt::SizeHorCursor);
    EXPECT_EQ(cursorAt(At(130, 140)), Qt::SizeVerCursor);
    EXPECT_EQ(cursorAt(At(100, 100)), Qt::SizeFDiagCursor);
    EXPECT_EQ(cursorAt(At(164, 100)), Qt::SizeBDiagCursor);
    EXPECT_EQ(cursorAt(At(230, 200)), Qt::SizeAllCursor); // combo box: no top edge
    EXPECT_EQ(cursorAt(At(50, 50)), Qt::ArrowCursor);
    // The same point gave the move cursor before, so the arrow now comes from the lock alone.
    play->SetLocked(true);
    EXPECT_EQ(cursorAt(At(130, 120)), Qt::ArrowCursor);
}

// A lock has to stop the mouse and the keyboard alike. Plain arrows would move the control and
// arrows with Shift would resize it, so both are tried in all four directions, and the project
// must stay unmodified.
TEST_F(BodyEditorTest, LockedControlsDoNotMove)
{
    Open();
    CSkinControl* play = Place("play", {100, 100, 164, 140});
    play->SetLocked(true);
    Drag(At(130, 120), At(200, 200));
    EXPECT_EQ(play->GetRect(), (CRect{100, 100, 164, 140}));
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        Key(key);
        Key(key, Qt::ShiftModifier);
    }
    EXPECT_EQ(play->GetRect(), (CRect{100, 100, 164, 140}));
    EXPECT_FALSE(Modified());
}

TEST_F(BodyEditorTest, ArrowKeysStopAtTheBorders)
{
    Open(); // 400 x 300
    // One key press: the rectangle before it, the key with its modifiers, and the rectangle after
    // it.
    struct Case {
        CRect start;
        int key;
        Qt::KeyboardModifiers mods;
        CRect expected;
    };
    // A plain arrow moves the whole control by one pixel and does nothing at a border: with right
    // at 400, Right leaves 336 to 400 as it is. Shift moves only the right or bottom edge,
    // outwards as far as the body and inwards down to a size of one pixel: 10 to 11 stays under
    // Shift+Left, while 10 to 74 becomes 10 to 73.
    const Case cases[] = {
        {{0, 10, 64, 50}, Qt::Key_Left, {}, {0, 10, 64, 50}},
        {{5, 10, 69, 50}, Qt::Key_Left, {}, {4, 10, 68, 50}},
        {{5, 0, 69, 40}, Qt::Key_Up, {}, {5, 0, 69, 40}},
        {{336, 10, 400, 50}, Qt::Key_Right, {}, {336, 10, 400, 50}},
        {{336, 10, 400, 50}, Qt::Key_Right, Qt::ShiftModifier, {336, 10, 400, 50}},
        {{10, 260, 74, 300}, Qt::Key_Down, {}, {10, 260, 74, 300}},
        {{10, 10, 74, 50}, Qt::Key_Down, {}, {10, 11, 74, 51}},
        {{10, 10, 11, 50}, Qt::Key_Left, Qt::ShiftModifier, {10, 10, 11, 50}},
        {{10, 10, 74, 50}, Qt::Key_Left, Qt::ShiftModifier, {10, 10, 73, 50}},
        {{10, 10, 74, 11}, Qt::Key_Up, Qt::ShiftModifier, {10, 10, 74, 11}},
        {{10, 10, 74, 50}, Qt::Key_Down, Qt::ShiftModifier, {10, 10, 74, 51}},
        {{10, 10, 74, 50}, Qt::Key_Right, Qt::ShiftModifier, {10, 10, 75, 50}},
    };
    // The starting rectangle only has to be clickable. Each case sets its own one directly, and
    // the control stays selected throughout.
    CSkinControl* play = Place("play", {5, 5, 6, 6});
    Click(At(5, 5));
    ASSERT_EQ(Selected(), play);
    for (const Case& c : cases) {
        play->SetRect(c.start);
        Key(c.key, c.mods);
        EXPECT_EQ(play->GetRect(), c.expected) << "key " << c.key << " from " << c.start.left << "," << c.start.top;
    }
}

TEST_F(BodyEditorTest, RefreshLaysTheEditorOutForABodyChangedOnDisk)
{
    Open(); // 400 x 300
    CSkinControl* play = Place("play", {336, 10, 400, 50});
    CSkinProject::Instance().Save();
    // The body is widened outside the designer.
    const std::string body = m_mode->ImageFolder() + "/body.bmp";
    CSkinBitmap wider;
    wider.CreateFilled(600, 300, MakeColor(200, 200, 200));
    wider.SaveFile(body);
    // The time is pushed on by five seconds so that it differs from that of the body file written
    // before, even when both writes fall close together.
    std::filesystem::last_write_time(body, std::filesystem::last_write_time(body) + std::chrono::seconds(5));
    EXPECT_TRUE(RunCommand(std::make_unique<CRefreshCommand>()));
    ASSERT_EQ(m_mode->BodyBitmap().Width(), 600);
    Click(At(368, 30));
    ASSERT_EQ(Selected(), play);
    Key(Qt::Key_Right); // no longer at the border
    // Right stood at 400, the old border, where the key would have done nothing. With the body 600
    // wide it moves to 401, which shows that the editor's limits were renewed along with the
    // bitmap.
    EXPECT_EQ(play->GetRect(), (CRect{337, 10, 401, 50}));
}

// The preview draws what the skin viewer (and the host) draws: RGB 255, 0, 255 is left
// out wherever it stands; every other colour is drawn, also in an image's top-left
// corner, and an image of one colour shows whole.
TEST_F(BodyEditorTest, PreviewLeavesOutTheSkinsTransparentColourOnly)
{
    Open(); // body of RGB 200, 200, 200
    CSkinControl* play = Place("play", {20, 20, 60, 50});
    CSkinControl* stop = Place("stop", {100, 20, 140, 50});
    CSkinProject::Instance().Save();
    // The image has the size of play, 40 by 30: blue on the left half, magenta from column 20 on,
    // and one white pixel in the top-left corner. That corner would vanish if its colour were
    // taken as the transparent one.
    CSkinBitmap art;
    art.CreateFilled(40, 30, MakeColor(0, 0, 255));
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            art.SetPixel(x, y, MakeColor(255, 0, 255));
    art.SetPixel(0, 0, MakeColor(255, 255, 255));
    art.SaveFile(play->GetImageFolder() + "/normal.bmp");
    // An image of a single colour would disappear as a whole under a rule that takes the
    // transparent colour from the image itself.
    CSkinBitmap plain;
    plain.CreateFilled(40, 30, MakeColor(255, 0, 0));
    plain.SaveFile(stop->GetImageFolder() + "/normal.bmp");
    for (CSkinControl* c : {play, stop}) {
        // As with a changed body, a clearly later time marks the image file as new before the
        // control is told to refresh.
        std::filesystem::last_write_time(c->GetImageFolder() + "/normal.bmp",
                                         std::filesystem::last_write_time(c->GetImageFolder() + "/normal.bmp") +
                                             std::chrono::seconds(5));
        c->RefreshImages();
    }
    // With nothing selected, no selection frame or handle covers the pixels read below.
    m_mode->SetSelectedControl(nullptr);
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 1);
    const QImage shot = Viewport()->grab().toImage();
    // Takes body coordinates and masks out the alpha byte, leaving plain RGB. Play starts at
    // (20,20), so (45,30) reads column 25, row 10 of its image, which is magenta, and (25,30)
    // reads column 5, which is blue.
    const auto at = [&](int x, int y) { return shot.pixel(At(x, y)) & 0xFFFFFFu; };
    EXPECT_EQ(at(20, 20), 0xFFFFFFu) << "a white corner is drawn";
    EXPECT_EQ(at(25, 30), 0x0000FFu);
    EXPECT_EQ(at(45, 30), 0xC8C8C8u) << "magenta shows the body";
    EXPECT_EQ(at(110, 30), 0xFF0000u) << "one colour is drawn whole";
}

// Shift+F10 and the Menu key open the control menu of the selected control.
TEST_F(BodyEditorTest, MenuKeyAndShiftF10OpenTheControlMenu)
{
    Open();
    CSkinControl* play = Place("play", {20, 20, 60, 50});
    for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                    std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        Click(At(30, 30));
        ASSERT_EQ(Selected(), play);
        // Declared inside the loop, so it is empty again for the second key. If no menu opens it
        // stays empty and the comparison fails.
        QString first;
        // Has to be registered before the key is sent, as it reads and closes the menu that the
        // key opens.
        OnNextPopup([&](QMenu* menu) {
            first = menu->actions().value(0)->text();
            menu->close();
        });
        Key(key, mods);
        EXPECT_EQ(first, "Control &info...");
    }
}

// Controls with equal keys keep their list order, so a comes before d at 300. Then follow c with 0
// + 400 * 5 = 2000 and b with 10 + 400 * 10 = 4010.
TEST_F(BodyEditorTest, TabWalksReadingOrderAndWraps)
{
    Open(); // width 400: key = left + 400 * top
    CSkinControl* a = Place("play", {300, 0, 364, 40});   // 300
    CSkinControl* b = Place("open", {10, 10, 74, 50});    // 4010
    CSkinControl* c = Place("save", {0, 5, 64, 45});      // 2000
    CSkinControl* d = Place("new", {300, 0, 310, 10});    // 300, after a in the list
    m_mode->SetSelectedControl(nullptr);
    Editor()->setFocus();
    std::vector<CSkinControl*> seen;
    // The first Tab starts from no selection and takes the first control. The fifth, one more than
    // there are controls, shows the wrap from b back to a.
    for (int i = 0; i < 5; ++i) {
        Key(Qt::Key_Tab);
        seen.push_back(Selected());
    }
    EXPECT_THAT(seen, ElementsAre(a, d, c, b, a));
    // Going backwards may arrive as Tab with Shift or as Backtab, and both have to work. The first
    // step also wraps, from a to b.
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), b);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Selected(), c);
    // Tab is used up by the editor here and must not pass the focus on to the next widget.
    EXPECT_TRUE(Editor()->hasFocus());
}

TEST_F(BodyEditorTest, DeleteRemovesTheSelectedControl)
{
    Open();
    CSkinControl* play = Place("play", {100, 100, 164, 140});
    Click(At(130, 120));
    ASSERT_EQ(Selected(), play);
    Key(Qt::Key_Delete);
    // Deleting takes the control off the body but does not destroy the object, so the pointer can
    // still be read.
    EXPECT_FALSE(play->IsPlaced());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Tree()->SelectedItem()->StateIcon(), 5);
    // Removed keeps its rectangle for the next add.
    EXPECT_EQ(play->GetRect(), (CRect{100, 100, 164, 140}));
}

TEST_F(BodyEditorTest, ZoomStaysWithinOneTo32)
{
    Open();
    // The command is built only to be asked whether it is enabled; it is not run.
    auto enabled = [](CZoomCommand::Kind kind) { return CZoomCommand(kind).IsEnabled(); };
    EXPECT_FALSE(enabled(CZoomCommand::ZoomOut));
    EXPECT_FALSE(enabled(CZoomCommand::ZoomNormal));
    for (int i = 0; i < 5; ++i)
        RunCommand(std::make_unique<CZoomCommand>(CZoomCommand::ZoomIn));
    EXPECT_EQ(m_mode->Zoom(), 32);
    // The mode's factor and the scale the editor draws with are separate values and have to match
    // after each change.
    EXPECT_EQ(Editor()->ZoomScale(), 32);
    EXPECT_FALSE(enabled(CZoomCommand::ZoomIn));
    RunCommand(std::make_unique<CZoomCommand>(CZoomCommand::SetFactor, 100.0));
    EXPECT_EQ(m_mode->Zoom(), 32);
    RunCommand(std::make_unique<CZoomCommand>(CZoomCommand::SetFactor, 0.3));
    EXPECT_EQ(m_mode->Zoom(), 1);
    RunCommand(std::make_unique<CZoomCommand>(CZoomCommand::SetFactor, 5.9));
    EXPECT_EQ(m_mode->Zoom(), 5);
    // The middle button goes back to normal.
    Click(Viewport()->rect().center(), {}, Qt::MiddleButton);
    EXPECT_EQ(m_mode->Zoom(), 1);
    EXPECT_EQ(Editor()->ZoomScale(), 1);
}

TEST_F(BodyEditorTest, ZoomKeysAndTheFactorInTheStatusBar)
{
    Open();
    struct Press {
        int key;
        Qt::KeyboardModifiers mods;
        int zoom;
    };
    // The rows build on each other: 1 to 2, to 4, back to 2, then straight to 1. Equal is tried
    // beside Plus since on many keyboards the two share a key and Plus needs Shift.
    const Press presses[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 2},
        {Qt::Key_Equal, Qt::ControlModifier, 4},
        {Qt::Key_Minus, Qt::ControlModifier, 2},
        {Qt::Key_0, Qt::ControlModifier, 1},
    };
    for (const Press& press : presses) {
        // Sent to the main window and not to the editor, as the zoom keys belong to the window.
        // UpdateState then refreshes the status bar at once.
        QTest::keyClick(m_frame.get(), static_cast<Qt::Key>(press.key), press.mods);
        m_frame->UpdateState();
        EXPECT_EQ(Editor()->ZoomScale(), press.zoom) << press.key;
        EXPECT_EQ(m_frame->ZoomPane()->text(), QStringLiteral("Zoom: %1x").arg(press.zoom));
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab are pressed in both widgets. As they switch between just two, either
// direction leads to the other one.
TEST_F(BodyEditorTest, FocusFrameAndCtrlTabBetweenTheTreeAndTheEditor)
{
    Open();
    const QColor highlight = Editor()->palette().color(QPalette::Highlight);
    // Reads the leftmost pixel halfway down the view, where the focus frame is drawn in the
    // palette's highlight colour.
    auto corner = [&] { return QColor(Viewport()->grab().toImage().pixel(0, Viewport()->height() / 2)); };
    Editor()->setFocus();
    // Lets the focus change be handled and painted before it is checked.
    QApplication::processEvents();
    ASSERT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(corner(), highlight);

    QTest::keyClick(Editor(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(Tree()->hasFocus());
    EXPECT_NE(corner(), highlight);
    QTest::keyClick(Tree(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Editor()->hasFocus());
    QTest::keyClick(Editor(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Tree()->hasFocus());
    QTest::keyClick(Tree(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(Editor()->hasFocus());
}

TEST_F(BodyEditorTest, AssistiveTechnologySeesTheSelectedControlAndEveryPlacedOne)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 30});
    Place("stop", {50, 10, 80, 30});
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(QAccessible::Name), "Body editor");
    EXPECT_EQ(editor->text(QAccessible::Description), "No control selected");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Tree())->text(QAccessible::Name), "Skin tree");

    ASSERT_EQ(editor->childCount(), 2);
    QAccessibleInterface* first = editor->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(QAccessible::Name), "play");
    // Width and height are differences of the sides: 40 - 10 = 30 and 30 - 10 = 20.
    EXPECT_EQ(first->text(QAccessible::Description), "play, X,Y: 10,10, W,H: 30,20");
    EXPECT_EQ(first->parent(), editor);
    EXPECT_EQ(editor->indexOfChild(editor->child(1)), 1);
    // A QRect made from two points includes its second point, so at factor 1 this is 31 by 21
    // pixels. That takes in the frame, which is drawn just past the right and bottom sides.
    EXPECT_EQ(first->rect(), QRect(Viewport()->mapToGlobal(At(10, 10)), Viewport()->mapToGlobal(At(40, 30))));
    EXPECT_EQ(editor->childAt(first->rect().center().x(), first->rect().center().y()), first);

    Click(At(20, 20));
    Key(Qt::Key_Right);
    // The interface fetched at the start is used again: it has to answer from the current state
    // and not from what held when it was queried.
    EXPECT_EQ(editor->text(QAccessible::Description), "play, X,Y: 11,10, W,H: 30,20");
    EXPECT_TRUE(first->state().selected);
    EXPECT_EQ(editor->focusChild(), first);
    // A removed control is no child any more.
    Key(Qt::Key_Delete);
    EXPECT_EQ(editor->childCount(), 1);
    // The interface of the removed control can still be called, as assistive technology may hold
    // on to it, but has to report itself invalid. The child indexes close up, so stop moves from 1
    // to 0.
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(editor->child(0)->text(QAccessible::Name), "stop");
    EXPECT_FALSE(play->IsPlaced());
}

TEST_F(BodyEditorTest, ScreenReadersSelectControlsThroughTheActionAndSelectionInterfaces)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 40, 30});
    CSkinControl* stop = Place("stop", {50, 10, 80, 30});
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->state().multiSelectable);

    // Each placed control can be selected on its own, as a click selects it.
    QAccessibleActionInterface* action = editor->child(1)->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList({"select"}));
    // Selecting through the action replaces the selection, while select on the selection interface
    // further down adds to it.
    action->doAction("select");
    EXPECT_EQ(Selected(), stop);
    EXPECT_EQ(m_frame->LockPane()->text(), "Unlocked"); // the window follows, as after a click
    EXPECT_EQ(editor->text(QAccessible::Description), "stop, X,Y: 50,10, W,H: 30,20");

    CBodyEditorAccessible* selection = CBodyEditorAccessible::Selection(editor);
    ASSERT_NE(selection, nullptr);
    QAccessibleInterface* playItem = editor->child(0);
    QAccessibleInterface* stopItem = editor->child(1);
    EXPECT_TRUE(selection->select(playItem)); // added; commands now act on it
    // The items come in the order in which they were selected, and the one added last is the
    // control commands act on. Once it is unselected, that role falls back to stop.
    EXPECT_EQ(selection->selectedItems(), QList<QAccessibleInterface*>({stopItem, playItem}));
    EXPECT_EQ(Selected(), play);
    EXPECT_TRUE(selection->isSelected(stopItem));
    EXPECT_TRUE(selection->unselect(playItem));
    EXPECT_EQ(selection->selectedItemCount(), 1);
    EXPECT_EQ(Selected(), stop);
    // The return value tells whether something was changed, so a second unselect of the same item
    // fails.
    EXPECT_FALSE(selection->unselect(playItem)); // not selected
    EXPECT_TRUE(selection->clear());
    EXPECT_EQ(selection->selectedItemCount(), 0);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_TRUE(selection->selectAll());
    // Selecting all uses the order of the children, so stop is second here, although it came first
    // when the two were picked one by one.
    EXPECT_EQ(selection->selectedItem(1), stopItem);
    EXPECT_FALSE(selection->select(QAccessible::queryAccessibleInterface(Tree()))); // not one of its controls
    EXPECT_FALSE(Modified());
}

TEST_F(BodyEditorTest, EveryFocusableWidgetAndTheLockIconHaveNames)
{
    Open();
    Place("play", {10, 10, 40, 30});
    Click(At(20, 20));
    // Lists the visible widgets that Tab can reach and that have no accessible name, by class and
    // object name. An empty string means there are none. It is run again for the blank pane and
    // for the closed project, as each shows other widgets.
    auto unnamed = [&] {
        QStringList found; // readable in a failure
        for (QWidget* w : m_frame->findChildren<QWidget*>())
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
                QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty())
                found << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
        return found.join(", ").toStdString();
    };
    EXPECT_EQ(unnamed(), "");
    m_frame->ShowBlankPane();
    EXPECT_EQ(unnamed(), "");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(m_frame->BlankPane())->text(QAccessible::Name), "Nothing to edit");

    // The lock pane's icon shows while the selected control is unlocked, and says so.
    QLabel* icon = nullptr;
    for (QLabel* label : m_frame->statusBar()->findChildren<QLabel*>())
        if (label->accessibleName() == "Lock warning")
            icon = label;
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_THAT(icon->accessibleDescription().toStdString(), HasSubstr("unlocked"));

    CSkinProject::Instance().Close();
    // The project is closed directly, so the window has to be told by hand before its central
    // widget changes.
    m_frame->OnProjectClosed();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(m_frame->centralWidget())->text(QAccessible::Name),
              "No project open");
    EXPECT_EQ(unnamed(), "");
}

TEST_F(BodyEditorTest, CtrlDragZoomsToTheRectangle)
{
    // A body larger than the view gives it room to scroll, so that the chosen centre can really be
    // brought to the middle.
    m_bodyW = 2000;
    m_bodyH = 1500;
    Open();
    const QSize client = Viewport()->size();
    const QPoint from(40, 40);
    // The rectangle is a quarter of the view in each direction, so a factor of 4 makes it fill the
    // view.
    const QPoint to = from + QPoint(client.width() / 4, client.height() / 4);
    Drag(from, to, Qt::ControlModifier);
    EXPECT_EQ(m_mode->Zoom(), 4);
    EXPECT_EQ(Editor()->ZoomScale(), 4);
    // The rectangle's centre is now in the middle of the view.
    const QPoint centreBody((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    const QPoint nowAt = Editor()->ViewPoint(centreBody.x(), centreBody.y());
    // Four view pixels are one body pixel at this factor, which leaves room for rounding.
    EXPECT_NEAR(nowAt.x(), client.width() / 2, 4);
    EXPECT_NEAR(nowAt.y(), client.height() / 2, 4);
    // A Ctrl+click keeps the factor.
    Click(QPoint(100, 100), Qt::ControlModifier);
    EXPECT_EQ(m_mode->Zoom(), 4);
}

TEST_F(BodyEditorTest, ZoomKeepsTheCentre)
{
    m_bodyW = 2000;
    m_bodyH = 1500;
    Open();
    Editor()->horizontalScrollBar()->setValue(500);
    Editor()->verticalScrollBar()->setValue(300);
    const QSize client = Viewport()->size();
    // The body point in the middle of the view at factor 1. At factor 2 it lies at twice that
    // distance, so the scroll value becomes twice the centre less half the view: with a view 600
    // wide, 800 * 2 - 300 = 1300.
    const double cx = 500 + client.width() / 2.0, cy = 300 + client.height() / 2.0;
    RunCommand(std::make_unique<CZoomCommand>(CZoomCommand::ZoomIn));
    EXPECT_NEAR(Editor()->horizontalScrollBar()->value(), cx * 2 - client.width() / 2.0, 1.5);
    EXPECT_NEAR(Editor()->verticalScrollBar()->value(), cy * 2 - client.height() / 2.0, 1.5);
}

TEST_F(BodyEditorTest, FramesShowOverEachOtherAndPreviewHidesUnselectedPanels)
{
    Open();
    Place("status_panel", {20, 20, 120, 80});
    // Two controls placed where new ones go, frame on frame.
    Place("stop", {0, 0, 64, 40});
    Place("pause", {0, 0, 64, 40});
    CSkinControl* play = Place("play", {200, 20, 264, 60});
    m_mode->SetSelectedControl(play);
    // The pixels of one view column, between two body rows, of one colour.
    auto run = [&](int bodyX, int fromY, int toY, QRgb colour) {
        const QImage shot = Viewport()->grab().toImage();
        int count = 0;
        for (int y = At(0, fromY).y(); y < At(0, toY).y(); ++y)
            count += (shot.pixel(At(bodyX, 0).x(), y) & 0xFFFFFFu) == colour;
        return count;
    };
    constexpr QRgb kBlack = 0x000000u, kWhite = 0xFFFFFFu, kRed = 0xFF0000u;
    // Layout: dashes of the label colour (black) on white, just past the right side.
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 0);
    // Dashes split the 59 rows about evenly, so some 30 are black and 30 white. The tolerance
    // allows for where a dash starts.
    EXPECT_NEAR(run(120, 21, 80, kBlack), 30, 2);
    EXPECT_NEAR(run(120, 21, 80, kWhite), 30, 2);
    EXPECT_EQ(run(119, 21, 80, kBlack) + run(119, 21, 80, kWhite), 0);
    // Coinciding frames do not cancel.
    EXPECT_NEAR(run(64, 1, 40, kBlack), 20, 2);
    EXPECT_NEAR(run(64, 1, 40, kWhite), 20, 2);
    // The selected frame is solid in the selected colour, with a white line inside,
    // except where its resize handles (two corners and the middle) cross the column.
    EXPECT_EQ(run(264, 21, 60, kRed), 39 - 3 - 7 - 3);
    EXPECT_EQ(run(263, 22, 59, kWhite), 33);
    // Preview: an unselected panel is not drawn at all; nor with any other display value.
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 1);
    EXPECT_EQ(run(120, 21, 80, kBlack), 0);
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 2);
    EXPECT_EQ(run(120, 21, 80, kBlack), 0);
    // Selected, it shows its frame.
    m_mode->SetSelectedControl(FindControl(*m_mode, "status_panel"));
    EXPECT_EQ(run(120, 21, 80, kRed), 59 - 3 - 7 - 3);
}

TEST_F(BodyEditorTest, ControlMenuUseImageOffersTheDisplayStates)
{
    Open();
    CSkinControl* check = Place("always_on_top", {50, 50, 114, 90});
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 1);
    QStringList states;
    QString marked;
    // The handler collects every entry and the marked one first, and triggers "&Checked" only
    // after the loop. It has to be set before the right click opens the menu.
    OnNextPopup([&](QMenu* menu) {
        QAction* use = MenuItem(menu, ControlMenu::kUseImage);
        ASSERT_NE(use, nullptr);
        ASSERT_TRUE(use->isEnabled());
        QAction* checked = nullptr;
        for (QAction* a : use->menu()->actions()) {
            states << a->text();
            if (a->isChecked())
                marked = a->text();
            if (a->text() == "&Checked")
                checked = a;
        }
        ASSERT_NE(checked, nullptr);
        checked->trigger();
    });
    Click(At(80, 70), {}, Qt::RightButton);
    EXPECT_EQ(Selected(), check);
    EXPECT_THAT(states, ElementsAre("&Normal", "&Pressed", "&Hover", "&Checked", "&Disabled", "H&over and checked",
                                    "D&isabled and checked"));
    EXPECT_EQ(marked, "&Normal");
    EXPECT_EQ(check->GetCurrentState(), "checked");
    // The state shown in the editor is a matter of display and not project data, unlike the lock
    // set further down.
    EXPECT_FALSE(Modified());

    // In layout the sub-menu is disabled; Remove, Lock and Properties follow the control.
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 0);
    // Each value starts as the opposite of what is expected, so the checks fail if the menu never
    // opens and the handler does not run.
    bool useEnabled = true, propertiesEnabled = true, removeEnabled = false;
    OnNextPopup([&](QMenu* menu) {
        useEnabled = MenuItem(menu, ControlMenu::kUseImage)->isEnabled();
        propertiesEnabled = MenuItem(menu, ControlMenu::kProperties)->isEnabled();
        removeEnabled = MenuItem(menu, ControlMenu::kRemove)->isEnabled();
        // Triggered last, so the entries above are read while the control is still unlocked.
        MenuItem(menu, ControlMenu::kLock)->trigger();
    });
    Click(At(80, 70), {}, Qt::RightButton);
    EXPECT_FALSE(useEnabled);
    EXPECT_FALSE(propertiesEnabled);
    EXPECT_TRUE(removeEnabled);
    EXPECT_TRUE(check->IsLocked());
    EXPECT_TRUE(Modified());
}

TEST_F(BodyEditorTest, UseImagesMenuItemsSetStatesWhereTheyExist)
{
    Open();
    CSkinControl* check = Place("always_on_top", {50, 50, 114, 90});
    CSkinControl* button = Place("play", {150, 50, 214, 90});
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 1);
    // A button has no such state and stays on "normal", while both controls have "pressed".
    m_frame->OnCommand(ID_VIEW_USE_DISABLED_CHECKED);
    EXPECT_EQ(check->GetCurrentState(), "disabled_checked");
    EXPECT_EQ(button->GetCurrentState(), "normal");
    m_frame->OnCommand(ID_VIEW_USE_PRESSED);
    EXPECT_EQ(check->GetCurrentState(), "pressed");
    EXPECT_EQ(button->GetCurrentState(), "pressed");
    EXPECT_FALSE(Modified());
}

} // namespace

// A frame's label shows on a body of its own colour: a contrasting halo.
TEST_F(BodyEditorTest, FrameLabelsShowOnBodiesOfTheirOwnColour)
{
    Open();
    Place("play", {20, 20, 220, 80});
    m_mode->SetSelectedControl(nullptr);
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 0);
    // Compares brightness, not colour. Dark blue (0,0,160) has a grey value of 25, so a pixel
    // counts there only above 125.
    const auto luma = [](QRgb p) { return qGray(p); };
    for (const ColorRef colour : {MakeColor(0, 0, 0), MakeColor(255, 255, 255), MakeColor(0, 0, 160)}) {
        // The body is filled with the label's own colour in memory. The label text then cannot be
        // told from the body, and only a halo can supply contrasting pixels.
        m_mode->BodyBitmap().CreateFilled(m_bodyW, m_bodyH, colour);
        m_mode->SetLabelColor(colour);
        Editor()->ModeViewChanged();
        const QImage shot = Viewport()->grab().toImage();
        // Outside the frame of play, so this is the plain body.
        const int bodyLuma = luma(shot.pixel(At(300, 200)));
        // Inside the frame, away from its lines: pixels far from the body's brightness.
        int contrasting = 0;
        const QPoint from = At(22, 22), to = At(218, 78);
        for (int y = from.y(); y < to.y(); ++y)
            for (int x = from.x(); x < to.x(); ++x)
                contrasting += std::abs(luma(shot.pixel(x, y)) - bodyLuma) > 100;
        EXPECT_GT(contrasting, 20) << "label colour " << std::hex << colour;
    }
}
