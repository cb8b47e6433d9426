// The skin properties page, the add-mode and mode view dialogs, and what the window
// update shows for the open project's current mode and selected control.
#include <filesystem>

#include <QAction>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QClipboard>
#include <QTest>

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QApplication>
#include <QMouseEvent>
#include <gmock/gmock.h>

#include "controls/skin_control.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "gui_driver.h"
#include "panes/add_mode_dialog.h"
#include "panes/color_swatch.h"
#include "panes/mode_view_properties_dialog.h"
#include "model/project_document.h"
#include "panes/body_editor_view.h"
#include "panes/skin_properties_page.h"
#include "panes/skin_tree_view.h"
#include "shell/command.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "model/settings.h"
#include "native_paths.h"

namespace fs = std::filesystem;

namespace {

// Runs the real main window on a throwaway copy of the sample project and checks its properties
// page, two mode dialogs, splitter, status panes and menu actions. Tests reach the model through
// the program-wide project and change it directly, then call UpdateState where the title, panes or
// actions must catch up. A modal box blocks the call that opens it, so a driver is given its
// answer beforehand. Much of the checking is that showing or choosing something leaves the project
// unmodified. The last test needs no window: it compares the two ways of running a command.
class ProjectPanesTest : public ::testing::Test
{
protected:
    // Declared before the frame, so it is destroyed after it: the project's files outlast the
    // window that shows them.
    QTemporaryDir temp;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        // Comes before the window is built, so that no setting left by an earlier test shapes its
        // first layout.
        UseFreshSettings();
        const fs::path target = fs::path(NativeString(temp.path())) / "Sample";
        // A test may save, so it works on a copy and the example in the source tree stays as it
        // is.
        fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", target, fs::copy_options::recursive);
        frame = std::make_unique<CMainFrame>(QString::fromStdString((target / "Sample.ausp").string()));
        frame->show();
        ASSERT_TRUE(Project().IsOpen());
    }
    // The project is shared by the whole process. One left open here would still be open when the
    // next test builds its window.
    void TearDown() override
    {
        if (Project().IsOpen())
            Project().Close();
        frame.reset();
    }

    static CSkinProject& Project() { return CSkinProject::Instance(); }
    // Dereferences without a check, so a project must be open. Mode() below likewise needs an id
    // that the sample has.
    static CSkin& Skin() { return *Project().Skin(); }
    static CSkinMode& Mode(const char* id) { return *Skin().FindMode(id); }

    // Replaces a field's text as the user does: select all, then type.
    static void Retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    // The page belongs to the frame, so the reference is good only until the frame is reset. The
    // check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    CSkinPropertiesPage& ShowPage()
    {
        frame->ShowSkinPropertiesPage();
        EXPECT_EQ(frame->RightPane(), frame->PropertiesPage());
        return *frame->PropertiesPage();
    }
};

TEST_F(ProjectPanesTest, PropertiesPageLoadsWithoutChangingAFourPartVersion)
{
    // Set on the skin itself, which does not mark the project modified; the last check of this
    // test depends on that.
    Skin().SetVersion("1.2.3.4");
    CSkinPropertiesPage& page = ShowPage();
    EXPECT_EQ(page.SkinIdField()->text(), "Sample");
    EXPECT_EQ(page.CopyrightField()->text(), "Public domain sample skin");
    EXPECT_TRUE(page.DescriptionField()->toPlainText().contains('\n'));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page.VersionField(i)->text(), QString::number(i + 1));
    // Filling the fields must not count as typing in them.
    EXPECT_FALSE(Project().IsModified());
}

TEST_F(ProjectPanesTest, PropertiesPageScrollsInANarrowPaneInsteadOfCuttingTheVersionDigits)
{
    // Four digits in each part make the row of fields wide enough to overflow a narrow pane.
    Skin().SetVersion("1000.2000.3000.4000");
    CSkinPropertiesPage& page = ShowPage();
    frame->findChild<QSplitter*>("Splitter")->setSizes({frame->width() - 120, 120});
    QApplication::processEvents();
    // A splitter may give a pane more than it was asked for. Without this check a wide pane would
    // make the scroll test below meaningless.
    ASSERT_LE(page.width(), 130);
    auto* scroll = page.findChild<QScrollArea*>("SkinPropertiesScroll");
    ASSERT_NE(scroll, nullptr);
    // A maximum above 0 means the content is wider than the viewport, so the fields kept their
    // size instead of shrinking.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = page.VersionField(i);
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 8) << i;
        // Fields side by side, none over another.
        if (i > 0) {
            // QRect::right() is left + width - 1: after a field at 0 that is 40 wide it gives 39,
            // and a neighbour starting at 40 passes.
            EXPECT_GE(field->x(), page.VersionField(i - 1)->geometry().right()) << i;
        }
    }
}

TEST_F(ProjectPanesTest, TreePaneKeepsTheWidthTheUserGaveItAtTheNextStart)
{
    auto* splitter = frame->findChild<QSplitter*>("Splitter");
    ASSERT_NE(splitter, nullptr);
    QApplication::processEvents();
    // Nothing stored yet: wider than the fixed default it had, to fit its labels.
    const int first = splitter->sizes().value(0);
    EXPECT_GT(first, 200);
    // Drag the handle 70 pixels to the right, as a user does.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Built by hand so that the left button is reported as held during the move; a splitter handle
    // ignores moves without it.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(70, 0)), handle->mapToGlobal(QPointF(grip + QPoint(70, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(70, 0));
    const int dragged = splitter->sizes().value(0);
    // Looser than the 70 pixels dragged, as the exact landing point does not matter. The restart
    // is compared with the width measured here.
    EXPECT_GT(dragged, first + 50);

    // The next start, with the settings read afresh.
    const std::string file = Project().ProjectFilePath();
    Project().Close();
    frame.reset();
    // Without this the new window could find the width in memory, and the test would pass with
    // nothing stored.
    CSettings::Instance().ForgetCache();
    frame = std::make_unique<CMainFrame>(QString::fromStdString(file));
    frame->show();
    QApplication::processEvents();
    EXPECT_EQ(frame->findChild<QSplitter*>("Splitter")->sizes().value(0), dragged);
}

// A skin file keeps 16 bits a version part: the fields take 0 to 65535 and refuse
// more, typed or pasted, and anything but digits.
TEST_F(ProjectPanesTest, VersionFieldsRefusePartsPastSixteenBits)
{
    Skin().SetVersion("1.0.0.0");
    CSkinPropertiesPage& page = ShowPage();
    QLineEdit* field = page.VersionField(0);
    field->setFocus();
    field->selectAll();
    // Typed key by key: 7, 70, 700 and 7000 fit, the last 0 would make 70000 and is dropped.
    QTest::keyClicks(field, "70000");
    EXPECT_EQ(field->text(), "7000") << "the digit that passes 65535 is refused";
    field->selectAll();
    QTest::keyClicks(field, "65535");
    EXPECT_EQ(field->text(), "65535");
    // Accepted digits reach the skin as they are typed, with no button to apply them.
    EXPECT_EQ(Skin().Version(), "65535.0.0.0");
    const struct {
        const char* typed;
        // Each key is judged by itself. 4294967296 stops at 42949, since a sixth digit would pass
        // 65535; signs and letters are skipped while the digits after them still count.
        const char* kept;
    } cases[] = {{"4294967296", "42949"}, {"99999999", "9999"}, {"-1", "1"}, {"1a2", "12"}, {"+5", "5"}};
    QLineEdit* build = page.VersionField(3);
    build->setFocus();
    for (const auto& c : cases) {
        build->selectAll();
        QTest::keyClicks(build, c.typed);
        EXPECT_EQ(build->text(), c.kept) << c.typed;
    }
    // A paste that does not fit is refused whole.
    build->setText("7");
    // Typing the same text would leave 7000; a paste is one change, so the selected 7 stays.
    QApplication::clipboard()->setText("70000");
    build->selectAll();
    build->paste();
    EXPECT_EQ(build->text(), "7");
}

TEST_F(ProjectPanesTest, ShowingEveryPaneOfAFreshProjectEditsNothing)
{
    // A short version as other tools write it: shown in four parts, stored as it is.
    Skin().SetVersion("1.2");
    // Saving clears the modified mark, so that a mark found at the end can only come from showing
    // the panes.
    Project().Save();
    // The title is brought up to date before it is noted for the comparison at the end.
    frame->UpdateState();
    const QString title = frame->windowTitle();
    ASSERT_FALSE(title.endsWith(" *"));
    CSkinPropertiesPage& page = ShowPage();
    // "1.2" fills the fields with 1, 2, 0 and 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page.VersionField(i)->text(), QString::number(i < 2 ? i + 1 : 0)) << i;
    frame->ShowBlankPane();
    frame->SelectPropertiesItem(); // away from the first mode, which the opened project showed
    for (const auto& mode : Skin().Modes()) {
        frame->SkinTree()->SelectItemOf(mode.second.get(), true);
        EXPECT_EQ(frame->RightPane(), static_cast<QWidget*>(frame->BodyEditor()));
    }
    ShowPage();
    QApplication::processEvents();
    frame->UpdateState();
    EXPECT_EQ(Skin().Version(), "1.2");
    EXPECT_FALSE(Project().IsModified());
    EXPECT_EQ(frame->windowTitle(), title);
    // The undo stack is checked besides the modified flag, as an edit could leave a step there
    // without setting the flag.
    EXPECT_EQ(frame->Document().UndoStack().count(), 0);
    EXPECT_FALSE(frame->Action(ID_EDIT_UNDO)->isEnabled());
}

TEST_F(ProjectPanesTest, AddModeDialogTrimsTheIdAndRefusesWithTheSkinsMessages)
{
    const QString body = temp.path() + "/Sample/bitmaps/Full/body.bmp";
    CAddModeDialog dialog(Project());
    dialog.show();
    CModalDriver driver;
    CModalDriver::Box box;
    // Must be armed before accept(), which does not return until the message box is answered.
    driver.Answer(QMessageBox::Ok, &box);
    // With the bitmap given, the empty id is the one thing left to refuse.
    dialog.BitmapField()->setText(body);
    dialog.accept(); // no mode id
    EXPECT_EQ(box.text, "Specify mode ID.");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(dialog.isVisible());

    driver.Answer(QMessageBox::Ok, &box);
    // The sample has a mode "Full", so this also shows that ids are compared without regard to
    // case.
    dialog.ModeIdField()->setText("full");
    dialog.accept();
    EXPECT_EQ(box.text, "A skin mode with this identifier already exists.");
    EXPECT_FALSE(Project().IsModified());

    dialog.ModeIdField()->setText("  Wide  ");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An ASSERT, because the next line dereferences the mode.
    ASSERT_NE(dialog.NewMode(), nullptr);
    EXPECT_EQ(dialog.NewMode()->Id(), "Wide");
    // The dialog hands the mode back; the skin is the command's to change.
    EXPECT_EQ(Skin().FindMode("Wide"), nullptr);
    EXPECT_FALSE(Project().IsModified());
}

TEST_F(ProjectPanesTest, ModeViewPropertiesHandBackTheChosenColours)
{
    // The dialog below is built from the project's current mode, so one must be set first.
    Skin().SetCurrentMode(&Mode("Full"));
    Mode("Full").SetLabelColor(MakeColor(1, 2, 3));
    const ColorRef before = Mode("Full").SelLabelColor();
    CModeViewPropertiesDialog dialog(Project().CurrentMode());
    EXPECT_EQ(dialog.LabelSwatch()->Color(), MakeColor(1, 2, 3));
    EXPECT_EQ(dialog.SelectedLabelSwatch()->Color(), before);
    CModalDriver driver;
    // The chooser runs inside click(), so its handler is set up first. Done() afterwards proves
    // that it really appeared.
    driver.OnDialog<QColorDialog>([](QColorDialog* chooser) {
        chooser->setCurrentColor(QColor(0, 0, 255));
        chooser->accept();
    });
    dialog.findChild<QPushButton*>("ChooseSelectedLabelColor")->click();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(dialog.SelectedLabelSwatch()->Color(), MakeColor(0, 0, 255));
    // Accepting only makes the colours available from the dialog. The mode keeps its old one until
    // the caller applies them.
    dialog.accept();
    EXPECT_EQ(dialog.SelectedLabelColour(), MakeColor(0, 0, 255));
    EXPECT_EQ(dialog.LabelColour(), MakeColor(1, 2, 3));
    EXPECT_FALSE(Project().IsModified());
    EXPECT_EQ(Mode("Full").SelLabelColor(), before);
}

TEST_F(ProjectPanesTest, TheChooserStartsAtTheSwatchColourBlackIncluded)
{
    Skin().SetCurrentMode(&Mode("Full"));
    Mode("Full").SetLabelColor(MakeColor(0, 0, 0));
    Mode("Full").SetSelLabelColor(MakeColor(10, 200, 30));
    CModeViewPropertiesDialog dialog(Project().CurrentMode());
    CModalDriver driver;
    // A default QColor is invalid and not equal to black, so a handler that did not run cannot
    // pass for a black start.
    QColor startLabel, startSelected;
    driver.OnDialog<QColorDialog>([&](QColorDialog* chooser) {
        startLabel = chooser->currentColor();
        chooser->reject(); // a cancelled chooser changes nothing
    });
    dialog.findChild<QPushButton*>("ChooseLabelColor")->click();
    // Each handler serves one chooser, so the driver is armed again for the second button.
    driver.OnDialog<QColorDialog>([&](QColorDialog* chooser) {
        startSelected = chooser->currentColor();
        chooser->reject();
    });
    dialog.findChild<QPushButton*>("ChooseSelectedLabelColor")->click();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(startLabel, QColor(0, 0, 0)); // not Qt's white: OK at once must keep black
    EXPECT_EQ(startSelected, QColor(10, 200, 30));
    EXPECT_EQ(dialog.LabelSwatch()->Color(), MakeColor(0, 0, 0));
}

TEST_F(ProjectPanesTest, SharedCustomColoursStartWhite)
{
    InitSharedCustomColors();
    // Checked first so that the loop below covers exactly the slots Qt has.
    ASSERT_EQ(QColorDialog::customCount(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::white)) << i;
}

TEST_F(ProjectPanesTest, IdleUpdateFollowsTheSelectedControl)
{
    CSkinMode& mode = Mode("Full");
    Skin().SetCurrentMode(&mode);
    // Needs at least one placed control in the sample's mode; front() of an empty list is
    // undefined.
    CSkinControl* placed = mode.GetPlacedControls().front();
    mode.SetSelectedControl(placed);
    placed->SetLocked(false);
    // Nothing is expected in the panes before this call, which stands in for the idle update.
    frame->UpdateState();
    const CRect r = placed->GetRect();
    EXPECT_EQ(frame->PositionPane()->text(), QString("X,Y: %1,%2").arg(r.left).arg(r.top));
    EXPECT_EQ(frame->SizePane()->text(), QString("W,H: %1,%2").arg(r.Width()).arg(r.Height()));
    EXPECT_EQ(frame->LockPane()->text(), "Unlocked");
    // The icon goes with the unlocked state; a locked control shows the text alone.
    EXPECT_FALSE(frame->LockIconPane()->pixmap().isNull());
    EXPECT_FALSE(frame->Action(ID_EDIT_LOCK_CONTROL)->isChecked());
    EXPECT_TRUE(frame->Action(ID_EDIT_REMOVE_CONTROL)->isEnabled());
    // Adding is for controls not yet placed, removing for placed ones, so just one of the two is
    // enabled.
    EXPECT_FALSE(frame->Action(ID_EDIT_ADD_CONTROL)->isEnabled());

    placed->SetLocked(true);
    // Marks the project by hand, so that the title checked below gets its star.
    Project().SetModified();
    frame->UpdateState();
    EXPECT_EQ(frame->LockPane()->text(), "Locked");
    EXPECT_TRUE(frame->LockIconPane()->pixmap().isNull());
    EXPECT_TRUE(frame->Action(ID_EDIT_LOCK_CONTROL)->isChecked());
    EXPECT_EQ(frame->windowTitle(), "Sample * - Auralis Skin Design Tool");

    // An unplaced control empties the three panes.
    for (const auto& [id, control] : mode.GetControlSet()) {
        // If the mode had no unplaced control, the placed one would stay selected and the checks
        // below would fail.
        if (!control->IsPlaced()) {
            mode.SetSelectedControl(control.get());
            break;
        }
    }
    frame->UpdateState();
    EXPECT_TRUE(frame->PositionPane()->text().isEmpty());
    EXPECT_TRUE(frame->SizePane()->text().isEmpty());
    EXPECT_TRUE(frame->LockPane()->text().isEmpty());
    EXPECT_TRUE(frame->Action(ID_EDIT_ADD_CONTROL)->isEnabled());
    EXPECT_FALSE(frame->Action(ID_EDIT_LOCK_CONTROL)->isEnabled());
}

TEST_F(ProjectPanesTest, ZoomAndPreviewRulesFollowTheCurrentMode)
{
    CSkinMode& mode = Mode("Full");
    Skin().SetCurrentMode(&mode);
    struct Case {
        float zoom;
        // Zoom 1 is the lower end, where both Out and Normal are off; 32 is the upper end, where
        // In is off.
        bool in, out, normal;
    } cases[] = {{1, true, false, false}, {2, true, true, true}, {16, true, true, true}, {32, false, true, true}};
    for (const Case& c : cases) {
        mode.SetZoom(c.zoom);
        frame->UpdateState();
        EXPECT_EQ(frame->Action(ID_VIEW_ZOOM_IN)->isEnabled(), c.in) << c.zoom;
        EXPECT_EQ(frame->Action(ID_VIEW_ZOOM_OUT)->isEnabled(), c.out) << c.zoom;
        EXPECT_EQ(frame->Action(ID_VIEW_ZOOM_NORMAL)->isEnabled(), c.normal) << c.zoom;
    }
    // The action that stands for the submenu in its parent menu; its enabled state decides whether
    // the submenu can be opened.
    QAction* useImages = frame->UseImagesMenu()->menuAction();
    // Fresh settings start with images off, and a choice of image state has no effect to show
    // then.
    EXPECT_FALSE(useImages->isEnabled());
    // Body bitmaps show in layout as well: F5 works in both views.
    EXPECT_TRUE(frame->Action(ID_VIEW_REFRESH)->isEnabled());
    frame->Action(ID_VIEW_SHOW_IMAGES)->trigger();
    frame->UpdateState();
    EXPECT_TRUE(frame->Action(ID_VIEW_SHOW_IMAGES)->isChecked());
    EXPECT_TRUE(useImages->isEnabled());
    EXPECT_TRUE(frame->Action(ID_VIEW_REFRESH)->isEnabled());
    // A missing key would read as 0, so this proves that the toggle was stored at once.
    EXPECT_EQ(CSettings::OpenStore()->value("ShowControlImages").toInt(), 1);
}

TEST_F(ProjectPanesTest, UseImagesNamesTheStatesAndMarksTheOneTheModeShows)
{
    CSkinMode& mode = Mode("Full");
    Skin().SetCurrentMode(&mode);
    // Images must be on first, or the submenu is disabled.
    frame->Action(ID_VIEW_SHOW_IMAGES)->trigger();
    // Updates the window before reading, so each call reports the captions and marks for the mode
    // as it is now.
    auto items = [&] {
        frame->UpdateState();
        QStringList captions, marked;
        for (QAction* a : frame->UseImagesMenu()->actions()) {
            captions << a->text();
            if (a->isCheckable() && a->isChecked())
                marked << a->text();
        }
        return std::make_pair(captions, marked);
    };
    // In alphabetical order, with a different shortcut letter each: C, D, I, H, O, N, P and S.
    EXPECT_EQ(items().first, QStringList({"&Checked", "&Disabled", "D&isabled and checked", "&Hover",
                                          "H&over and checked", "&Normal", "&Pressed", "&Selection"}));
    EXPECT_EQ(items().second, QStringList({"&Normal"}));

    // Only check and radio buttons can show it; the buttons keep theirs, and the mark moves.
    frame->Action(ID_VIEW_USE_DISABLED_CHECKED)->trigger();
    EXPECT_EQ(mode.GetControlSet().at("always_on_top")->GetCurrentState(), "disabled_checked");
    EXPECT_EQ(mode.GetControlSet().at("play")->GetCurrentState(), "normal");
    EXPECT_EQ(items().second, QStringList({"D&isabled and checked"}));
    // The state shown is a matter of viewing, not an edit to the skin.
    EXPECT_FALSE(Project().IsModified());

    // One control given another look of its own: the mode shows no one state.
    mode.GetControlSet().at("always_on_top")->SetCurrentState("hover");
    EXPECT_EQ(items().second, QStringList());
    // A choice from the menu reaches the control that had its own look too, so a single mark
    // returns.
    frame->Action(ID_VIEW_USE_HOVER)->trigger();
    EXPECT_EQ(items().second, QStringList({"&Hover"}));
}

// A command that counts its runs.
class CCountingCommand : public CCommand
{
public:
    // The command is handed over as a unique_ptr, so the count lives with the caller, who can
    // still read it afterwards.
    CCountingCommand(bool enabled, int& runs) : m_enabled(enabled), m_runs(runs) {}
    // Counts before comparing, so the first run already gives 1 > 0 and reports success.
    bool Execute() override { return ++m_runs > 0; }
    bool IsEnabled() override { return m_enabled; }

private:
    bool m_enabled;
    int& m_runs;
};

TEST(CommandRouting, DisabledCommandsDoNotRunFromMenusOrKeys)
{
    int runs = 0;
    EXPECT_FALSE(RunCommandIfEnabled(std::make_unique<CCountingCommand>(false, runs)));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(RunCommandIfEnabled(std::make_unique<CCountingCommand>(true, runs)));
    // Commands run by other commands are not asked.
    EXPECT_TRUE(RunCommand(std::make_unique<CCountingCommand>(false, runs)));
    // Three commands were handed over, and the one refused by RunCommandIfEnabled left no count.
    EXPECT_EQ(runs, 2);
}

} // namespace
