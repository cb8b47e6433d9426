// The skin tree: placement check boxes, both groupings, selection and the
// right pane, in-place renaming of modes.
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QUndoStack>

#include "editor_fixture.h"
#include "gui_driver.h"
#include "model/project_document.h"
#include "panes/add_mode_dialog.h"
#include "panes/color_swatch.h"
#include "panes/control_menu.h"
#include "shell/control_menu_command.h"
#include "shell/command_ids.h"
#include "shell/edit_commands.h"

namespace {

// Drives the real main window: mouse events go to the tree's viewport, key events to the tree or
// its in-place editor, and the effects are read from the tree item, the mode and the right pane,
// which have to stay in step. Open comes first, and m_mode is then the mode under test. Dialogs
// and menus open in the middle of an action, so their answers are set up before the call that
// brings them up. Items are looked up again after the tree is rebuilt or regrouped.
class SkinTreeTest : public EditorFixture
{
protected:
    // Finds a control's item and makes it ready to be clicked: the groups above it are opened and
    // it is scrolled into view, because the tests use the centres of its icon and label as mouse
    // positions. With no item it records a failure and returns null, so a caller that goes on to
    // use the item has to check.
    CSkinTreeItem* ItemOf(const std::string& id)
    {
        CSkinTreeItem* item = Tree()->ItemOf(FindControl(*m_mode, id));
        EXPECT_NE(item, nullptr) << id;
        if (item) {
            for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
                p->setExpanded(true);
            Tree()->scrollToItem(item);
            // Lets layout and scrolling settle, so that rectangles taken next match what is on
            // screen.
            QApplication::processEvents();
        }
        return item;
    }
    CSkinTreeItem* ModeItem() { return Tree()->ItemOf(m_mode); }
    QWidget* TreePort() { return Tree()->viewport(); }
};

TEST_F(SkinTreeTest, IconClickAndLabelDoubleClickTogglePlacement)
{
    Open();
    CSkinControl* play = FindControl(*m_mode, "play");
    CSkinTreeItem* item = ItemOf("play");
    ASSERT_NE(item, nullptr);
    // Icon 5 goes with a control that is not placed and 6 with a placed one, as the IsPlaced
    // checks next to them show.
    EXPECT_EQ(item->StateIcon(), 5);

    // One click on the icon places the control and also selects it, in the tree and in the mode,
    // which brings up the body editor and marks the project as modified.
    QTest::mouseClick(TreePort(), Qt::LeftButton, {}, Tree()->IconRect(item).center());
    EXPECT_TRUE(play->IsPlaced());
    EXPECT_EQ(item->StateIcon(), 6);
    EXPECT_EQ(Tree()->SelectedItem(), item);
    EXPECT_EQ(m_mode->SelectedControl(), play);
    EXPECT_EQ(m_frame->RightPane(), Editor());
    EXPECT_TRUE(Modified());

    // A single click on the label only selects.
    QTest::mouseClick(TreePort(), Qt::LeftButton, {}, Tree()->LabelRect(item).center());
    EXPECT_TRUE(play->IsPlaced());
    // The double click flips the placement once, from placed back to not placed, although it is
    // made of two presses.
    QTest::mouseDClick(TreePort(), Qt::LeftButton, {}, Tree()->LabelRect(item).center());
    EXPECT_FALSE(play->IsPlaced());
    EXPECT_EQ(item->StateIcon(), 5);
}

TEST_F(SkinTreeTest, ControlSelectedElsewhereIsScrolledWhollyIntoView)
{
    Open();
    // A narrow, low tree: expanded rows are wider than the pane, so a horizontal
    // scroll bar comes and goes as groups open.
    m_frame->findChild<QSplitter*>("Splitter")->setSizes({90, 910});
    m_frame->resize(1000, 320);
    QApplication::processEvents();
    int checked = 0;
    for (const auto& [id, control] : m_mode->GetControlSet()) {
        // Takes a sample, the 7th, 14th, 21st control and so on, since each round lays the tree
        // out anew.
        if (++checked % 7 != 0)
            continue;
        // Each round begins collapsed and at the top. Otherwise a group opened or a scroll made in
        // an earlier round could bring the row into view by itself.
        Tree()->collapseAll();
        Tree()->scrollToTop();
        QApplication::processEvents();
        // As the select-by-image picture does it.
        m_mode->SetSelectedControl(control.get());
        // The selection was set in the mode, and the frame carries it over to the tree; the test
        // itself selects no item.
        m_frame->FollowEditorSelection();
        QApplication::processEvents();
        // A second pass handles events posted during the first, such as those of a scroll bar that
        // appears and makes the viewport lower.
        QApplication::processEvents();
        CSkinTreeItem* item = Tree()->ItemOf(control.get());
        ASSERT_NE(item, nullptr) << id;
        const QRect row = Tree()->visualItemRect(item);
        EXPECT_GE(row.top(), 0) << id;
        EXPECT_LE(row.bottom(), Tree()->viewport()->height()) << id;
    }
}

TEST_F(SkinTreeTest, FixedSizeControlThatDoesNotFitIsRefused)
{
    m_bodyW = 100;
    m_bodyH = 20; // the combo box is 21 high
    Open();
    CModalDriver driver;
    CModalDriver::Box box;
    // The message box blocks inside the mouse click, so the answer is queued first. The driver
    // fills box with the text, title and icon for the checks afterwards.
    driver.Answer(QMessageBox::Ok, &box);
    CSkinTreeItem* item = ItemOf("list_steps");
    QTest::mouseClick(TreePort(), Qt::LeftButton, {}, Tree()->IconRect(item).center());
    EXPECT_EQ(box.text, "Unable to add fixed-size control.\nIts size is greater than the size of the body bitmap.");
    EXPECT_EQ(box.title, "Auralis Skin Design Tool");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    // A refusal leaves nothing behind: no placement, the old icon and an unmodified project.
    EXPECT_FALSE(FindControl(*m_mode, "list_steps")->IsPlaced());
    EXPECT_EQ(item->StateIcon(), 5);
    EXPECT_FALSE(Modified());
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

TEST_F(SkinTreeTest, GroupingSwitchKeepsIconsAndChangesLabelsAndOrder)
{
    Open();
    TogglePlacement(*m_mode, "play");
    TogglePlacement(*m_mode, "save_as_mono_file");
    // The placements were changed in the mode directly and not by clicks, so the tree is rebuilt
    // to show them.
    Tree()->Rebuild();

    // By interface: captions, catalog order, nested menu groups.
    CSkinTreeItem* mono = ItemOf("save_as_mono_file");
    EXPECT_EQ(mono->text(0), "Save as mono file with channel mixing");
    // Shown whole, deep as it is in a narrow tree.
    EXPECT_GE(Tree()->LabelRect(mono).width(), Tree()->fontMetrics().horizontalAdvance(mono->text(0)));
    EXPECT_EQ(mono->StateIcon(), 6);
    // Read upward from the item: Save special lies in File, and File lies in Menu.
    EXPECT_EQ(mono->parent()->text(0), "Save special");
    EXPECT_EQ(mono->parent()->parent()->text(0), "File");
    EXPECT_EQ(mono->parent()->parent()->parent()->text(0), "Menu");
    EXPECT_EQ(ModeItem()->child(0)->text(0), "Main window");
    EXPECT_EQ(ItemOf("open")->StateIcon(), 5);

    m_frame->OnCommand(ID_VIEW_GROUP_BY_TYPE);
    // Regrouping moves the selection to the root. Placement belongs to the mode and not to the
    // tree's items, so the icons come out the same under the other grouping.
    EXPECT_EQ(Tree()->SelectedItem(), Tree()->RootItem());
    CSkinTreeItem* play = ItemOf("play");
    EXPECT_EQ(play->text(0), "play");
    EXPECT_EQ(play->StateIcon(), 6);
    EXPECT_EQ(ItemOf("save_as_mono_file")->StateIcon(), 6);
    EXPECT_EQ(ItemOf("open")->StateIcon(), 5);
    QStringList groups;
    for (int i = 0; i < ModeItem()->childCount(); ++i)
        groups << ModeItem()->child(i)->text(0);
    // The groups stand in a fixed order of control types, not by name: Text labels come before
    // Panels.
    EXPECT_EQ(groups, QStringList({"Buttons", "Check buttons", "Radio buttons", "Text labels", "Panels", "Sliders",
                                   "Bitmaps", "Combo boxes"}));
    // Sorted by id ignoring case, '_' before letters.
    QTreeWidgetItem* buttons = ModeItem()->child(0);
    // The comparison is strict, so two equal neighbours would fail as well as two in the wrong
    // order.
    for (int i = 1; i < buttons->childCount(); ++i)
        EXPECT_LT(buttons->child(i - 1)->text(0).toStdString(), buttons->child(i)->text(0).toStdString());

    // A group path that no item stands for selects nothing.
    CSkinProject::Instance().Skin()->SetCurrentMode(m_mode);
    Tree()->setCurrentItem(play);
    // A path is made of group captions joined by a bar. The groups by type listed above include no
    // Menu, so this one leads nowhere and play stays selected.
    Tree()->SelectGroupPath("Menu|File");
    EXPECT_EQ(Tree()->SelectedItem(), play);

    m_frame->OnCommand(ID_VIEW_GROUP_BY_INTERFACE);
    Tree()->setCurrentItem(ModeItem());
    Tree()->SelectGroupPath("Menu|File|Save special");
    // Under the interface grouping such a path is found again, and its last part is the group that
    // holds the mono file item.
    EXPECT_EQ(Tree()->SelectedItem(), ItemOf("save_as_mono_file")->parent());
    EXPECT_EQ(ItemOf("play")->text(0), "Play");
    EXPECT_EQ(ItemOf("play")->StateIcon(), 6);
}

TEST_F(SkinTreeTest, SelectionDecidesTheRightPaneAndCurrentMode)
{
    Open();
    CSkin* skin = CSkinProject::Instance().Skin();
    // Gives the mode a selected control first, so that the null check below proves that choosing a
    // group clears it.
    m_mode->SetSelectedControl(FindControl(*m_mode, "play"));
    // A group item shows its mode with no control selected.
    Tree()->setCurrentItem(ModeItem()->child(0));
    EXPECT_EQ(skin->CurrentMode(), m_mode);
    EXPECT_EQ(m_mode->SelectedControl(), nullptr);
    EXPECT_EQ(m_frame->RightPane(), Editor());

    Tree()->setCurrentItem(Tree()->PropertiesItem());
    // The Properties item belongs to no mode, so there is no current mode and the editor gives way
    // to another pane.
    EXPECT_EQ(skin->CurrentMode(), nullptr);
    EXPECT_NE(m_frame->RightPane(), Editor());
    Tree()->setCurrentItem(Tree()->ModesItem());
    EXPECT_EQ(m_frame->RightPane(), m_frame->BlankPane());
    Tree()->setCurrentItem(ModeItem());
    EXPECT_EQ(skin->CurrentMode(), m_mode);
    EXPECT_EQ(Editor()->Mode(), m_mode);

    // A right press outside a label does nothing at all (on the Modes label it opens
    // that item's menu).
    const QRect modeRect = Tree()->visualItemRect(Tree()->ModesItem());
    // The point is on the item's row but 20 pixels past the end of its label. The check that
    // follows makes sure it still lies within the viewport, so the press reaches the tree.
    const QPoint pastLabel(Tree()->LabelRect(Tree()->ModesItem()).right() + 20, modeRect.center().y());
    ASSERT_LT(pastLabel.x(), TreePort()->width());
    QTest::mouseClick(TreePort(), Qt::RightButton, {}, pastLabel);
    EXPECT_EQ(Tree()->SelectedItem(), ModeItem());
}

TEST_F(SkinTreeTest, RenameTrimsAndIgnoresBlanksAndCaseOnlyChanges)
{
    Open();
    CSkin* skin = CSkinProject::Instance().Skin();
    CModalDriver driver;
    // Runs one whole rename: the command opens the in-place editor on the mode's item, the text is
    // put in and Return commits it. The mode item is selected anew each time, because the command
    // works on the selection.
    auto rename = [&](const QString& text) {
        Tree()->setCurrentItem(ModeItem());
        RunCommand(std::make_unique<CEditModeNameCommand>());
        auto* editor = Tree()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Replaces the whole label, so leading and trailing blanks arrive exactly as given.
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The commit and the trimming after it are both posted.
        const QPointer<QLineEdit> open(editor);
        // The closed editor may be deleted or just hidden. The guarded pointer turns null on
        // deletion, so both endings are seen without touching a dead object.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 5000));
        QCoreApplication::sendPostedEvents();
        // A plain sendPostedEvents can leave deferred deletions waiting. They are carried out
        // here, so that the next rename's findChild does not pick up the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    rename("   ");
    EXPECT_EQ(ModeItem()->text(0), "Normal");
    // Differs from the present id in case alone, which counts as no change: label, id and modified
    // flag stay as they were.
    rename("NORMAL");
    EXPECT_EQ(ModeItem()->text(0), "Normal");
    EXPECT_EQ(m_mode->Id(), "Normal");
    EXPECT_FALSE(Modified());

    rename("  Wide  ");
    // The blanks are gone from the id as well as from the label.
    EXPECT_EQ(m_mode->Id(), "Wide");
    EXPECT_NE(skin->FindMode("Wide"), nullptr);
    EXPECT_EQ(ModeItem()->text(0), "Wide");
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(driver.Unexpected().isEmpty());

    // A refused id shows the model's message and brings the old label back.
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    rename("a|b");
    EXPECT_FALSE(box.text.isEmpty());
    EXPECT_EQ(ModeItem()->text(0), "Wide");
}

// The keyboard opens the same menus: the Menu key and Shift+F10 on the current item.
TEST_F(SkinTreeTest, MenuKeyAndShiftF10OpenTheItemsMenu)
{
    Open();
    TogglePlacement(*m_mode, "play");
    Tree()->Rebuild();
    // Presses the key on an item and returns the captions of the menu it opens, without the
    // separators. The hook is set before the key press, because the menu opens, is read and is
    // closed again within keyClick.
    const auto menuOf = [&](QTreeWidgetItem* item, Qt::Key key, Qt::KeyboardModifiers mods) {
        Tree()->setCurrentItem(item);
        Tree()->setFocus();
        QStringList captions;
        OnNextPopup([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    captions << a->text();
            menu->close();
        });
        QTest::keyClick(Tree(), key, mods);
        return captions;
    };
    for (const auto& [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                    std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        // value(0) gives an empty string for an empty list, so a menu that never opened fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(menuOf(ItemOf("play"), key, mods).value(0), "Control &info...");
        EXPECT_EQ(menuOf(ModeItem(), key, mods), QStringList({"&Load body bitmap...", "Re&name skin mode", "Remo&ve skin mode"}));
    }
}

TEST_F(SkinTreeTest, RightPressOnAControlLabelOpensTheControlMenu)
{
    Open();
    TogglePlacement(*m_mode, "play");
    Tree()->Rebuild();
    CSkinTreeItem* item = ItemOf("play");
    QStringList captions;
    OnNextPopup([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                captions << a->text();
        // Triggers the entry from inside the hook, as a user's choice would, once the captions
        // have been taken. The checks at the end see the control removed from the body while its
        // item stays in the tree and stays selected.
        MenuItem(menu, ControlMenu::kRemove)->trigger();
    });
    QTest::mouseClick(TreePort(), Qt::RightButton, {}, Tree()->LabelRect(item).center());
    // The main window's actions, with their captions.
    EXPECT_EQ(captions, QStringList({"Control &info...", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                     "&Duplicate to mode...\tCtrl+D", "R&emove control", "&Lock control",
                                     "Control &properties...", "Open control director&y", "L&oad image...",
                                     "Edit ima&ge", "&Arrange",
                                     "&Use image"}));
    EXPECT_EQ(Tree()->SelectedItem(), item);
    EXPECT_FALSE(FindControl(*m_mode, "play")->IsPlaced());
    EXPECT_EQ(item->StateIcon(), 5);
}

TEST_F(SkinTreeTest, AddedModeIsSelectedAndShown)
{
    Open();
    const std::string bodyPath = m_folder.path().toStdString() + "/wide.bmp";
    CSkinBitmap body;
    body.CreateFilled(640, 100, MakeColor(10, 20, 30));
    // The dialog takes a path, so the body has to exist as a file first.
    body.SaveFile(bodyPath);
    CModalDriver driver;
    driver.OnDialog<CAddModeDialog>([&](CAddModeDialog* d) {
        d->ModeIdField()->setText("Wide");
        d->BitmapField()->setText(QString::fromStdString(bodyPath));
        // The accept is put off until this handler has returned and events are handled again. The
        // timer is tied to the dialog, so it cannot fire after the dialog is gone.
        QTimer::singleShot(0, d, [d] { d->accept(); });
    });
    EXPECT_TRUE(RunCommand(std::make_unique<CAddModeCommand>()));
    CSkinMode* wide = CSkinProject::Instance().Skin()->FindMode("Wide");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(Tree()->SelectedItem(), nullptr);
    EXPECT_EQ(Tree()->SelectedItem()->ItemMode(), wide);
    EXPECT_TRUE(Tree()->SelectedItem()->isExpanded());
    EXPECT_EQ(Editor()->Mode(), wide);
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

TEST_F(SkinTreeTest, RemovingAModeTakesItsItem)
{
    Open();
    CModalDriver driver;
    // The first run is declined: the command returns false and the mode's item stays selected. The
    // same command answered with Yes then removes the mode.
    driver.Answer(QMessageBox::No);
    Tree()->setCurrentItem(ModeItem());
    EXPECT_FALSE(RunCommand(std::make_unique<CRemoveModeCommand>()));
    EXPECT_EQ(Tree()->SelectedItem(), ModeItem());
    driver.Answer(QMessageBox::Yes);
    EXPECT_TRUE(RunCommand(std::make_unique<CRemoveModeCommand>()));
    EXPECT_EQ(CSkinProject::Instance().Skin()->FindMode("Normal"), nullptr);
    // With the mode's item gone, the selection goes to its parent.
    EXPECT_EQ(Tree()->SelectedItem(), Tree()->ModesItem());
    EXPECT_EQ(Tree()->ModesItem()->childCount(), 0);
    // The mode has left the skin, so the fixture's pointer is cleared before teardown could use
    // it.
    m_mode = nullptr;
}

} // namespace

// On a first start the tree opens wide enough for its labels; a width the
// user left in the settings wins.
TEST_F(SkinTreeTest, OpensToItsContentUnlessAWidthIsStored)
{
    Open();
    // Goes through opening the project again, which settles the tree's width, and then expands the
    // groups so that the nested labels count too. Events are handled in between, so the width is
    // in force before the rows are laid out.
    auto reopen = [&] {
        m_frame->OnProjectOpened();
        QApplication::processEvents();
        Tree()->expandAll();
        QApplication::processEvents();
    };
    reopen();
    // Fitting the width must not store it, or it would pass for the user's own choice on the next
    // start.
    EXPECT_FALSE(CSettings::Instance().HasTreePaneWidth());
    for (const char* id : {"go_to_start", "sound_format"}) {
        CSkinTreeItem* item = ItemOf(id);
        ASSERT_NE(item, nullptr);
        const QString group = item->parent()->text(0);
        // Left edge plus text width is where the caption ends. It is measured from the text,
        // because a label's rectangle alone would not tell whether its text is cut short.
        EXPECT_LE(Tree()->LabelRect(item->parent()).left() + Tree()->fontMetrics().horizontalAdvance(group),
                  TreePort()->width())
            << group.toStdString();
        EXPECT_LE(Tree()->LabelRect(item).left() + Tree()->fontMetrics().horizontalAdvance(item->text(0)),
                  TreePort()->width())
            << id;
    }
    EXPECT_EQ(Tree()->horizontalScrollBar()->maximum(), 0);
    // Fitting the labels may take at most half of the window.
    EXPECT_LE(Tree()->width(), m_frame->width() / 2);

    CSettings::Instance().SetTreePaneWidth(130);
    reopen();
    // A stored width is used as it is, with no widening to the content.
    EXPECT_EQ(Tree()->width(), 130);
}

// Add skin mode: an id the combo box offers, a body of another format (flattened)
// or a blank one of a chosen size and colour; each addition is one undo step.
TEST_F(SkinTreeTest, AddedModeTakesAnyImageFormatOrABlankBody)
{
    Open();
    const QString png = m_folder.filePath("wide body.png");
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 255));
    // One transparent pixel in the corner shows what flattening does, away from 5, 5, where the
    // plain colour is read.
    picture.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    ASSERT_TRUE(picture.save(png));
    QUndoStack& undo = m_frame->Document().UndoStack();
    const int steps = undo.count();

    struct Case {
        const char* id;
        bool blank;
        CSize size;
        ColorRef colour;
    };
    // One round for each source of a body. For the picture, size and colour are what the file
    // holds; for the blank body they are what goes into the dialog. The second round runs on a
    // skin that already has Wide.
    for (const Case& c : {Case{"Wide", false, {30, 20}, MakeColor(0, 128, 255)},
                          Case{"Mini", true, {50, 40}, MakeColor(10, 20, 30)}}) {
        CModalDriver driver;
        QStringList offered;
        driver.OnDialog<CAddModeDialog>([&](CAddModeDialog* d) {
            for (int i = 0; i < d->ModeIdBox()->count(); ++i)
                offered << d->ModeIdBox()->itemText(i);
            // findText gives -1 for an id that is not offered, which would leave nothing chosen,
            // so both ids have to be in the list.
            d->ModeIdBox()->setCurrentIndex(d->ModeIdBox()->findText(c.id));
            if (c.blank) {
                d->BlankChoice()->setChecked(true);
                d->BlankWidthField()->setValue(c.size.cx);
                d->BlankHeightField()->setValue(c.size.cy);
                d->BlankColorSwatch()->SetColor(c.colour);
            } else {
                d->BitmapField()->setText(QDir::toNativeSeparators(png));
            }
            QTimer::singleShot(0, d, [d] { d->accept(); });
        });
        ASSERT_TRUE(RunCommand(std::make_unique<CAddModeCommand>())) << c.id;
        EXPECT_TRUE(driver.Unexpected().isEmpty());
        // The skin's own mode is not offered again.
        EXPECT_FALSE(offered.contains("Normal"));
        EXPECT_TRUE(offered.contains("Full") && offered.contains("Compact"));
        CSkinMode* mode = CSkinProject::Instance().Skin()->FindMode(c.id);
        ASSERT_NE(mode, nullptr) << c.id;
        EXPECT_EQ(mode->BodyBitmap().Width(), c.size.cx);
        EXPECT_EQ(mode->BodyBitmap().Height(), c.size.cy);
        EXPECT_EQ(mode->BodyBitmap().GetPixel(5, 5), c.colour) << c.id;
        if (!c.blank) {
            // Flattened as Load body bitmap flattens: transparent is the key colour.
            EXPECT_EQ(mode->BodyBitmap().GetPixel(0, 0), MakeColor(255, 0, 255));
        }
    }
    // Each addition made one step, so a single undo takes back Mini and leaves Wide.
    EXPECT_EQ(undo.count(), steps + 2);
    undo.undo();
    EXPECT_EQ(CSkinProject::Instance().Skin()->FindMode("Mini"), nullptr);
    EXPECT_NE(CSkinProject::Instance().Skin()->FindMode("Wide"), nullptr);
}
