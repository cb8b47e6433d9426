// A whole session as a user has it: from an empty project to a compiled skin,
// through the main window's own menus, toolbar, tree and body editor, with real
// mouse and key events and real files. The skin file is read back with the core's
// reader, as the host reads it.
#include <filesystem>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include "container/skin_file.h"
#include "controls/control_factory.h"
#include "io/skin_bitmap.h"
#include "controls/skin_control.h"
#include "controls/slider_control.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "gui_driver.h"
#include "panes/add_mode_dialog.h"
#include "panes/body_editor_view.h"
#include "panes/new_project_dialog.h"
#include "panes/skin_properties_page.h"
#include "panes/skin_tree_view.h"
#include "panes/wait_dialog.h"
#include "shell/command_ids.h"
#include "shell/host_settings.h"
#include "shell/main_frame.h"
#include "shell/recent_project_list.h"
#include "model/settings.h"
#include "shell/skin_viewer_command.h"
#include "viewer/skin_viewer_window.h"
#include "native_paths.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class EndToEndTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    fs::path root;
    std::unique_ptr<CMainFrame> frame;
    CModalDriver driver;

    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = fs::path(NativeString(temp.path()));
        UseFreshSettings();
        // The body comes from outside the project, as a user picks it.
        fs::create_directories(root / "pictures");
        fs::copy_file(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample" / "bitmaps" / "Full" / "body.bmp",
                      root / "pictures" / "full.bmp");
        fs::create_directories(root / "skins");
        driver.WaitThrough<CWaitDialog>();
    }

    void TearDown() override
    {
        if (CSkinViewerWindow* viewer = CSkinViewerCommand::Window())
            viewer->close();
        CSkinProject& project = CSkinProject::Instance();
        project.SetModified(false);
        if (frame)
            frame->close();
        if (project.IsOpen())
            project.Close();
        frame.reset();
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("\n").toStdString();
    }

    // Picks a menu item as a click does: the window is up to date, the item is enabled.
    void Choose(int id)
    {
        frame->UpdateState();
        QAction* action = frame->Action(id);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        frame->UpdateState();
    }

    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        // The offscreen platform does not give the activation back when a dialog closes.
        if (QApplication::activeWindow() != frame.get()) {
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        }
        QTest::keyClick(target, key, mods);
        frame->UpdateState();
    }

    static void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    void FillProjectDialog(const QString& name, const QString& location)
    {
        driver.OnDialog<CNewProjectDialog>([=](CNewProjectDialog* dialog) {
            Type(dialog->NameField(), name);
            if (!location.isEmpty())
                Type(dialog->LocationField(), location);
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
    }

    CSkinTreeView* Tree() const { return frame->SkinTree(); }
    CBodyEditorView* Editor() const { return frame->BodyEditor(); }
    QWidget* Port() const { return Editor()->viewport(); }
    CSkinMode* Mode() const { return CSkinProject::Instance().Skin()->CurrentMode(); }

    // The tree item of a control, scrolled into view.
    CSkinTreeItem* ShownItem(CSkinControl* control)
    {
        CSkinTreeItem* item = Tree()->ItemOf(control);
        EXPECT_NE(item, nullptr);
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        QApplication::processEvents(); // a pane just made is laid out first
        Tree()->scrollToItem(item);
        return item;
    }

    void ClickIcon(CSkinControl* control)
    {
        CSkinTreeItem* item = ShownItem(control);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->IconRect(item).center());
        frame->UpdateState();
    }

    // A point on the shown part of an item's label (long captions run past the pane).
    QPoint OnLabel(CSkinTreeItem* item) const
    {
        const QRect r = Tree()->LabelRect(item).intersected(Tree()->viewport()->rect());
        EXPECT_FALSE(r.isEmpty());
        return {r.left() + std::min(8, r.width() / 2), r.center().y()};
    }

    void ClickLabel(CSkinControl* control)
    {
        CSkinTreeItem* item = ShownItem(control);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, OnLabel(item));
        frame->UpdateState();
        EXPECT_EQ(Mode()->SelectedControl(), control);
    }

    void DoubleClickLabel(CSkinControl* control)
    {
        CSkinTreeItem* item = ShownItem(control);
        const QPoint at = OnLabel(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, at);
        frame->UpdateState();
    }

    void Drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(Port(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(Port(), from + (to - from) * i / 4);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, to);
        frame->UpdateState();
    }

    QPoint At(int x, int y) const { return Editor()->ViewPoint(x, y); }

    // Opens the selected control's properties, notes the dialog's title and lets
    // `act` answer it.
    QString Properties(std::function<void(QDialog*)> act)
    {
        QString title;
        driver.OnDialog<QDialog>([&title, act](QDialog* dialog) {
            title = dialog->windowTitle();
            act(dialog);
        });
        Choose(ID_EDIT_CONTROL_PROPERTIES);
        return title;
    }
};

TEST_F(EndToEndTest, EmptyProjectToCompiledSkinAndBack)
{
    frame = std::make_unique<CMainFrame>();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CSkinProject& project = CSkinProject::Instance();
    const QString skins = QString::fromStdString((root / "skins").string());

    // File > New project (Ctrl+N).
    FillProjectDialog("Blue", skins);
    Key(frame.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(project.IsOpen());
    EXPECT_EQ(frame->windowTitle(), "Blue * - Auralis Skin Design Tool");
    const fs::path folder = root / "skins" / "Blue";

    // Edit > Add skin mode, with a body bitmap from elsewhere.
    driver.OnDialog<CAddModeDialog>([&](CAddModeDialog* dialog) {
        Type(dialog->ModeIdField(), "Full");
        Type(dialog->BitmapField(), QString::fromStdString((root / "pictures" / "full.bmp").string()));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    Choose(ID_EDIT_ADD_MODE);
    ASSERT_NE(Mode(), nullptr);
    EXPECT_EQ(Mode()->Id(), "Full");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(frame->RightPane(), Editor());

    // A control placed from the tree: the check-box icon.
    CSkinControl* play = FindControl(*Mode(), "play");
    CSkinControl* stop = FindControl(*Mode(), "stop");
    CSkinControl* volume = FindControl(*Mode(), "volume");
    CSkinControl* position = FindControl(*Mode(), "position");
    CSkinControl* panel = FindControl(*Mode(), "status_panel");

    // Move and resize play with the mouse, then nudge it with the keyboard.
    ClickIcon(play);
    ASSERT_TRUE(play->IsPlaced());
    ASSERT_EQ(Mode()->SelectedControl(), play);
    const CRect start = play->GetRect();
    Drag(At(start.left + 5, start.top + 5), At(start.left + 105, start.top + 55));
    CRect moved{start.left + 100, start.top + 50, start.right + 100, start.bottom + 50};
    EXPECT_EQ(play->GetRect(), moved);
    Drag(At(moved.right, (moved.top + moved.bottom) / 2), At(moved.right + 6, (moved.top + moved.bottom) / 2));
    moved.right += 6;
    EXPECT_EQ(play->GetRect(), moved);
    Editor()->setFocus();
    Key(Editor(), Qt::Key_Right);
    Key(Editor(), Qt::Key_Down);
    Key(Editor(), Qt::Key_Left, Qt::ShiftModifier);
    const CRect nudged{moved.left + 1, moved.top + 1, moved.right, moved.bottom + 1};
    EXPECT_EQ(play->GetRect(), nudged);
    EXPECT_EQ(frame->PositionPane()->text(), QString("X,Y: %1,%2").arg(nudged.left).arg(nudged.top));

    // Locked, it neither drags nor nudges.
    Choose(ID_EDIT_LOCK_CONTROL);
    EXPECT_TRUE(play->IsLocked());
    EXPECT_TRUE(frame->Action(ID_EDIT_LOCK_CONTROL)->isChecked());
    EXPECT_EQ(frame->LockPane()->text(), "Locked");
    Drag(At(nudged.left + 5, nudged.top + 5), At(nudged.left + 40, nudged.top + 20));
    Key(Editor(), Qt::Key_Right);
    EXPECT_EQ(play->GetRect(), nudged);

    // More controls from the tree: icon clicks and a double-click on a label.
    for (CSkinControl* c : {volume, position, panel})
        ClickIcon(c);
    DoubleClickLabel(stop);
    // The host needs a main menu button: Edit > Add control on the selected item.
    CSkinControl* menu = FindControl(*Mode(), "main_menu");
    ClickLabel(menu);
    Choose(ID_EDIT_ADD_CONTROL);
    for (CSkinControl* c : {play, stop, volume, position, panel, menu})
        EXPECT_TRUE(c->IsPlaced()) << c->GetId();
    EXPECT_EQ(Mode()->SelectedControl(), menu);
    EXPECT_EQ(Tree()->ItemOf(menu)->StateIcon(), 6);

    // The property dialogs of a slider, a text label and a panel.
    ClickLabel(volume);
    auto* slider = dynamic_cast<CSliderControl*>(volume);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(Properties([](QDialog* dialog) {
                  auto* width = dialog->findChildren<QLineEdit*>().value(0);
                  ASSERT_NE(width, nullptr);
                  Type(width, "5");
                  QTest::keyClick(dialog, Qt::Key_Return);
              }),
              "volume : properties");
    EXPECT_EQ(slider->GetThumbWidth(), 5);
    for (CSkinControl* c : {position, panel}) {
        ClickLabel(c);
        EXPECT_EQ(Properties([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }),
                  QString::fromStdString(c->GetId() + " : properties"));
    }

    // Zoom in and back; preview; layout.
    Choose(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(Editor()->ZoomScale(), 2.0);
    Choose(ID_VIEW_ZOOM_NORMAL);
    EXPECT_EQ(Editor()->ZoomScale(), 1.0);
    EXPECT_FALSE(frame->Action(ID_VIEW_ZOOM_OUT)->isEnabled());
    Choose(ID_VIEW_SHOW_IMAGES);
    EXPECT_TRUE(frame->Action(ID_VIEW_REFRESH)->isEnabled());
    EXPECT_TRUE(frame->UseImagesMenu()->menuAction()->isEnabled());

    // Ctrl+S writes the default images; an image edited on disk comes in with F5.
    Key(frame.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(project.IsModified());
    const fs::path normal = folder / "bitmaps" / "Full" / "play" / "normal.bmp";
    ASSERT_TRUE(fs::exists(normal));
    CSkinBitmap edited;
    edited.CreateFilled(play->GetRect().right - play->GetRect().left, play->GetRect().bottom - play->GetRect().top,
                        MakeColor(200, 30, 40));
    edited.SetPixel(0, 0, MakeColor(255, 0, 255));
    const auto before = fs::last_write_time(normal);
    edited.SaveFile(normal.string());
    fs::last_write_time(normal, before + std::chrono::seconds(2));
    Key(frame.get(), Qt::Key_F5);
    ASSERT_NE(play->GetCurrentImage(), nullptr);
    EXPECT_EQ(play->GetCurrentImage()->Bits()[1], edited.Bits()[1]);
    Choose(ID_VIEW_SHOW_FRAMES);

    // Skin properties from the tree's Properties item.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, OnLabel(Tree()->PropertiesItem()));
    ASSERT_NE(frame->PropertiesPage(), nullptr);
    EXPECT_EQ(frame->RightPane(), frame->PropertiesPage());
    Type(frame->PropertiesPage()->SkinIdField(), "blue.qa");
    Type(frame->PropertiesPage()->CopyrightField(), "QA");
    EXPECT_EQ(project.Skin()->Id(), "blue.qa");

    // File > Compile project.
    CModalDriver::Box result;
    driver.Answer(QMessageBox::Ok, &result);
    Choose(ID_FILE_COMPILE_PROJECT);
    EXPECT_EQ(result.text.toStdString(), "Compiled successfully.");
    const fs::path dll = folder / "Blue.dll";
    ASSERT_TRUE(fs::exists(dll));
    {
        CSkinFile file;
        file.OpenForReading(dll.string());
        const std::string description = file.GetString(0);
        EXPECT_THAT(description, HasSubstr("<skin id=\"blue.qa\""));
        EXPECT_THAT(description, HasSubstr("<skinmode id=\"Full\""));
        for (const char* id : {"play", "stop", "volume", "position", "status_panel"})
            EXPECT_THAT(description, HasSubstr(std::string("id=\"") + id + "\"")) << id;
        EXPECT_THAT(description, HasSubstr("pos=\"" + std::to_string(nudged.left) + "," +
                                           std::to_string(nudged.top) + "\""));
        const std::optional<CSkinBitmap> image = file.GetBitmap("full_play_normal");
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->Bits()[1], edited.Bits()[1]);
        file.Close();
    }

    // View > Preview in skin viewer shows the new file.
    Choose(ID_VIEW_SKIN_VIEWER);
    ASSERT_NE(CSkinViewerCommand::Window(), nullptr);
    EXPECT_TRUE(CSkinViewerCommand::Window()->isVisible());
    CSkinViewerCommand::Window()->close();

    // Close, reopen from the recent list: everything is as it was saved.
    Choose(ID_FILE_CLOSE_PROJECT);
    EXPECT_FALSE(project.IsOpen());
    EXPECT_EQ(frame->centralWidget(), frame->EmptyView());
    EXPECT_EQ(frame->windowTitle(), "Auralis Skin Design Tool");
    QAction* recent = frame->RecentProjects().Items().front();
    EXPECT_THAT(recent->text().toStdString(), HasSubstr("Blue.ausp"));
    recent->trigger();
    frame->UpdateState();
    ASSERT_TRUE(project.IsOpen());
    CSkinMode* full = project.Skin()->FindMode("Full");
    ASSERT_NE(full, nullptr);
    CSkinControl* reopened = FindControl(*full, "play");
    EXPECT_TRUE(reopened->IsPlaced());
    EXPECT_TRUE(reopened->IsLocked());
    EXPECT_EQ(reopened->GetRect(), nudged);
    EXPECT_EQ(project.Skin()->Id(), "blue.qa");

    // Save As puts a full copy elsewhere and makes it the open project.
    FillProjectDialog("Green", QString());
    Choose(ID_FILE_SAVE_PROJECT_AS);
    EXPECT_EQ(project.Name(), "Green");
    EXPECT_TRUE(fs::exists(root / "skins" / "Green" / "Green.ausp"));
    EXPECT_TRUE(fs::exists(root / "skins" / "Green" / "bitmaps" / "Full" / "play" / "normal.bmp"));
    EXPECT_EQ(frame->windowTitle(), "Green - Auralis Skin Design Tool");
    EXPECT_THAT(frame->RecentProjects().Items().front()->text().toStdString(), HasSubstr("Green.ausp"));
}

// Backs out of every modal window as a user who only looks would: Cancel, No or
// OK on a message box, Cancel on a dialog. It notes what it saw.
class CBackOut : public QObject
{
public:
    QStringList seen;

    CBackOut()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || qobject_cast<CWaitDialog*>(modal))
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen << box->text();
                for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
                    if (QAbstractButton* button = box->button(b)) {
                        button->click();
                        return;
                    }
                }
                box->reject();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                seen << dialog->windowTitle();
                dialog->reject();
            } else {
                seen << modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class MenuWalkTest : public EndToEndTest
{
protected:
    CBackOut backOut;

    // Every item of the four menus and their sub-menus, in menu order.
    QList<QAction*> Items(bool enabledOnly = false) const
    {
        QList<QAction*> items;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || (enabledOnly && !a->isEnabled()))
                    continue;
                if (a->menu())
                    walk(a->menu());
                else
                    items << a;
            }
        };
        for (QMenu* m : {frame->FileMenu(), frame->EditMenu(), frame->ViewMenu(), frame->HelpMenu()})
            walk(m);
        return items;
    }

    QStringList Enabled() const
    {
        frame->UpdateState();
        QStringList on;
        for (QAction* a : Items(true))
            on << a->text();
        return on;
    }

    // Picks every enabled item but those that leave the program or start another one.
    void PickEverything(const QList<int>& skipped)
    {
        for (QAction* a : Items(true)) {
            frame->UpdateState();
            const int id = a->data().toInt();
            if (!a->isEnabled() || skipped.contains(id) || (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST))
                continue;
            const bool wasChecked = a->isChecked();
            a->trigger();
            frame->UpdateState();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << a->text().toStdString();
            EXPECT_TRUE(frame->isVisible()) << a->text().toStdString();
            if (id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR) {
                EXPECT_NE(a->isChecked(), wasChecked) << a->text().toStdString();
                a->trigger(); // and back
            }
            if (CSkinViewerWindow* viewer = CSkinViewerCommand::Window())
                viewer->close();
        }
    }
};

TEST_F(MenuWalkTest, EveryMenuItemWithoutAndWithAProject)
{
    QFile::remove(CHostSettings::Location()); // no host: Preview says so
    QApplication::clipboard()->clear();      // nothing to paste
    frame = std::make_unique<CMainFrame>();
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CSkinProject& project = CSkinProject::Instance();

    // Without a project only what needs none is offered.
    EXPECT_EQ(Enabled(), QStringList({"&New project...\tCtrl+N", "&Open project...\tCtrl+O", "E&xit", "Op&tions...",
                                      "Snap to gui&des", "Show &grid", "&according to Auralis interface", "&by type",
                                      "&Toolbar", "&Status Bar",
                                      "&Tutorial\tF1", "&About Auralis Skin Design Tool..."}));
    PickEverything({ID_APP_EXIT, ID_HELP_TUTORIAL});
    EXPECT_FALSE(project.IsOpen());
    EXPECT_EQ(frame->centralWidget(), frame->EmptyView());
    EXPECT_EQ(backOut.seen, QStringList({"New project", "Open project", "Options", "About"}));

    // With a project, a mode in preview and a placed button selected.
    const fs::path sample = root / "Sample";
    fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", sample, fs::copy_options::recursive);
    project.PrepareOpen((sample / "Sample.ausp").string());
    project.CommitOpen(true);
    ASSERT_TRUE(project.IsOpen());
    CSkinMode* compact = project.Skin()->FindMode("Compact");
    ASSERT_NE(compact, nullptr);
    frame->SelectTreeItemOf(compact, true);
    Choose(ID_VIEW_SHOW_IMAGES);
    ClickLabel(FindControl(*compact, "play"));
    const QStringList all = [&] {
        QStringList names;
        for (QAction* a : Items())
            names << a->text();
        return names;
    }();
    QStringList expected = all;
    for (const char* off : {"(Recent projects)", "&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "&Paste\tCtrl+V",
                            "U&nlock all", "A&dd control",
                            "Control &properties...", "Remo&ve skin mode", "Re&name skin mode", "Zoom &Out\tCtrl+-",
                            "Zoom to &Normal\tCtrl+0", "Distribute hori&zontally\tCtrl+1",
                            "Distribute verticall&y\tCtrl+2", "Make same &width\tCtrl+3", "Make same h&eight\tCtrl+4",
                            "Make same &size\tCtrl+5",
                            // the sample was not made from a layered design
                            "Update &from design\tCtrl+Shift+U", "Follow t&he design"})
        expected.removeAll(QString::fromUtf8(off));
    EXPECT_EQ(Enabled().join(u'|').toStdString(), expected.join(u'|').toStdString());

    backOut.seen.clear();
    PickEverything({ID_APP_EXIT, ID_HELP_TUTORIAL, ID_EDIT_OPEN_CONTROL_DIRECTORY, ID_FILE_NEW_PROJECT, ID_EDIT_CUT,
                    ID_EDIT_LOCK_ALL,
                    ID_FILE_OPEN_PROJECT, ID_FILE_CLOSE_PROJECT, ID_FILE_SAVE_PROJECT_AS,
                    ID_EDIT_SKIN_PROPERTIES});
    EXPECT_TRUE(project.IsOpen());
    EXPECT_TRUE(fs::exists(sample / "Sample.dll"));
    EXPECT_EQ(backOut.seen.join("|").toStdString(), QStringList({"Compiled successfully.", "Auralis is not installed.",
                                         "Duplicate to mode", "Copy layout to mode", "Add skin mode",
                                         "play : info", "Load body bitmap of Compact", "Select control", "Options", "Mode view properties", "About"}).join("|").toStdString());
    // Skin properties leaves the mode for the properties page.
    Choose(ID_EDIT_SKIN_PROPERTIES);
    EXPECT_EQ(frame->RightPane(), frame->PropertiesPage());
    EXPECT_EQ(Tree()->SelectedItem(), Tree()->PropertiesItem());
}

} // namespace
