// The main window as a user meets it: menus, toolbar, status bar, bars on and
// off, the about box, and start-up failure.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTextBrowser>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QPainter>
#ifndef AURALIS_NO_QT_SVG
#include <QSvgRenderer>
#endif

#include <functional>
#include <map>
#include <set>

#include <gmock/gmock.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "fresh_settings.h"
#include "gui_driver.h"
#include "native_paths.h"
#include "shell/about_dialog.h"
#include "shell/command.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "panes/help_window.h"
#include "shell/main_frame.h"
#include "shell/recent_project_list.h"
#include "model/settings.h"
#include "shell/startup.h"
#include "shell/toolbar_icons.h"

namespace {

// A menu's entries as "caption|id", "-" for separators and ">caption" for sub-menus.
QStringList Entries(const QMenu* menu)
{
    // The list is built in menu order, so a comparison with the expected list checks the order of
    // the entries as well as their presence.
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            // A hidden separator is left out, since no line is drawn for it. A hidden command is
            // still listed, so the two kinds of entry are treated differently here.
            if (a->isVisible())
                out << QStringLiteral("-");
        } else if (a->menu()) {
            // A sub-menu adds just its caption, and its own entries are not followed. A test that
            // cares about them has to call Entries again on the sub-menu, as is done below for the
            // image and group menus.
            out << QStringLiteral(">") + a->text();
        } else {
            // The caption keeps its "&" and the tab with the shortcut text, so Undo reads
            // "&Undo\tCtrl+Z|57643". An action without data would show up with the id 0, because
            // toInt() of an empty QVariant is 0.
            out << a->text() + QStringLiteral("|") + QString::number(a->data().toInt());
        }
    }
    return out;
}

class MainFrameTest : public ::testing::Test
{
protected:
    // This runs before the test body, and the bodies build their own CMainFrame, so the settings
    // are replaced before a window can read them. A test that needs stored values writes them
    // after this and before it constructs the frame.
    void SetUp() override
    {
        UseFreshSettings();
    }
};

TEST_F(MainFrameTest, MenusHaveTheirCaptionsIdsAndSeparators)
{
    CMainFrame frame;
    const QList<QAction*> top = frame.menuBar()->actions();
    // An ASSERT rather than an EXPECT, because the lines below index top[0] to top[3] and would
    // read past the end of a shorter list.
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), "&File");
    EXPECT_EQ(top[1]->text(), "&Edit");
    EXPECT_EQ(top[2]->text(), "&View");
    EXPECT_EQ(top[3]->text(), "&Help");

    // The ids are written as plain numbers and not as the ID_ constants, so a changed value in the
    // id header makes this test fail instead of passing unnoticed. A new or moved menu entry has
    // to be added here in its exact place.
    EXPECT_EQ(Entries(frame.FileMenu()),
              QStringList({"&New project...\tCtrl+N|32783", "&Open project...\tCtrl+O|32784",
                           "&Save project\tCtrl+S|32785", "Save project &As...|32786", "C&lose project|32781", "-",
                           "&Compile project\tF7|32782", "&Preview\tCtrl+F5|32806", "-", "(Recent projects)|57616", "-",
                           "E&xit|57665"}));
    // "&Whole controls" and "&Arrange" are sub-menus and appear here by caption alone. Their
    // entries are not compared in this test, but the mnemonic test below walks into them.
    EXPECT_EQ(Entries(frame.EditMenu()),
              QStringList({"&Undo\tCtrl+Z|57643", "&Redo\tCtrl+Shift+Z|57644", "-", ">&Whole controls", "-", "S&kin properties|32780", "-", "Add skin &mode...|32774", "Remo&ve skin mode|32778",
                           "Re&name skin mode|32779", "-", "Control &info...|32819", "A&dd control|32773",
                           "R&emove control|32777", "&Lock control|32776", "Control &properties...|32775",
                           "Open control director&y|32804", "L&oad image...|32874", "Edit ima&ge|32875",
                           "Load &body bitmap...|32876", "-", "&Select control...|32822",
                           "Select all &controls\tCtrl+A|32860", ">&Arrange", "-",
                           "Update &from design\tCtrl+Shift+U|32878", "Follow t&he design|32879", "-",
                           "Op&tions...|32841"}));
    EXPECT_EQ(Entries(frame.ViewMenu()),
              QStringList({"Zoom &In\tCtrl++|32789", "Zoom &Out\tCtrl+-|32790", "Zoom to &Normal\tCtrl+0|32791", "-", "&Refresh\tF5|59395",
                           "-", "Show controls as &frames (layout)|32809", "Show control images (&preview)|32810",
                           ">&Use images", "-", "&Mode view properties...|32788", "Snap to gui&des|32872",
                           "Show &grid|32873", "-", ">Group &controls", "-",
                           "Preview in skin &viewer|32840", "-", "Prop&erties|32887", "Undo &history|32888",
                           "Ru&lers|32889", "-", "&Toolbar|59392", "&Status Bar|59393"}));
    EXPECT_EQ(Entries(frame.HelpMenu()),
              QStringList({"&Tutorial\tF1|32832", "-", "&About Auralis Skin Design Tool...|57664"}));

    // The accessor is checked for null first, since Entries dereferences the menu it is given.
    const QMenu* useImages = frame.UseImagesMenu();
    ASSERT_NE(useImages, nullptr);
    EXPECT_EQ(Entries(useImages),
              QStringList({"&Checked|32811", "&Disabled|32812", "D&isabled and checked|32813", "&Hover|32814",
                           "H&over and checked|32815", "&Normal|32816", "&Pressed|32817", "&Selection|32818"}));
    const QMenu* group = frame.GroupMenu();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Entries(group), QStringList({"&according to Auralis interface|32807", "&by type|32808"}));
}

// Every item of every menu has one mnemonic, and no two items of a menu share one: the
// main window's menus and sub-menus, and the control menu's commands from the table.
TEST_F(MainFrameTest, EveryMenuItemHasItsOwnMnemonic)
{
    CMainFrame frame;
    // The letter after a single "&" ("&&" is an ampersand), or none; false when two.
    const auto mnemonic = [](const QString& caption, QChar& letter) {
        // Only the part before the tab counts. The text after it is the shortcut shown at the
        // right of the menu, not part of the caption.
        const QString text = caption.section(u'\t', 0, 0);
        int count = 0;
        // The loop stops one short of the end so that text[i + 1] stays in range. A lone "&" as
        // the last character therefore counts as no mnemonic.
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != u'&')
                continue;
            if (text[i + 1] == u'&') {
                // Steps over the second "&" of a pair, which would otherwise be taken as the start
                // of a mnemonic. In "A&&B" the pair is found at index 1, i becomes 2, and the loop
                // goes on at index 3 with the "B".
                ++i;
                continue;
            }
            // Lower case makes "&S" and "&s" the same key, as they are for the user. With two
            // mnemonics the last letter stays here, but the count of 2 already makes the result
            // false.
            letter = text[i + 1].toLower();
            ++count;
        }
        return count == 1;
    };
    const auto check = [&](const QString& where, const QList<QAction*>& items) {
        // The map is local to one call, so letters have to differ within one menu only; the same
        // letter may be used again in another menu or sub-menu.
        std::map<QChar, QString> taken;
        for (QAction* action : items) {
            // the recent projects are numbered (&1, &2, ...) as the menu fills
            if (action->isSeparator() || action->text() == "(Recent projects)" || !action->isVisible())
                continue;
            // Stays the null character when the caption has no mnemonic. Two such captions in one
            // menu are then also reported as sharing a letter, in addition to the failure for each
            // missing mnemonic.
            QChar letter;
            EXPECT_TRUE(mnemonic(action->text(), letter)) << where.toStdString() << ": " << action->text().toStdString();
            // emplace leaves an existing entry as it is, so when the letter is taken, "it" points
            // to the earlier caption and the message can name both items that clash.
            const auto [it, fresh] = taken.emplace(letter, action->text());
            EXPECT_TRUE(fresh) << where.toStdString() << ": " << action->text().toStdString() << " and "
                               << it->second.toStdString() << " share " << QString(letter).toStdString();
        }
    };
    // A std::function is used because the lambda calls itself, which it could not do by name if it
    // were declared with auto. It captures by reference, so it must not outlive check or itself.
    std::function<void(const QString&, QMenu*)> walk = [&](const QString& where, QMenu* menu) {
        check(where, menu->actions());
        for (QAction* action : menu->actions())
            if (QMenu* sub = action->menu())
                walk(where + " > " + action->text(), sub);
    };
    // The menu bar is checked as a menu of its own, because its captions compete for the same Alt
    // keys. Each top entry is then walked with its menu, so an entry without one would be a null
    // pointer in walk.
    check("menu bar", frame.menuBar()->actions());
    for (QAction* top : frame.menuBar()->actions())
        walk(top->text(), top->menu());
    // The control menu is put together here from the frame's own actions, so the captions tested
    // are those from the command table.
    QList<QAction*> controlMenu;
    for (int id : {ID_EDIT_CONTROL_INFO, ID_EDIT_REMOVE_CONTROL, ID_EDIT_LOCK_CONTROL, ID_EDIT_CONTROL_PROPERTIES,
                   ID_EDIT_OPEN_CONTROL_DIRECTORY, ID_EDIT_LOAD_IMAGE, ID_EDIT_EDIT_IMAGE})
        controlMenu << frame.Action(id);
    // These two stand for the sub-menu entries and carry nothing but a caption. Together with the
    // commands above the letters are i, e, l, p, y, o, g, a and u, with no repeat.
    QAction arrange(QStringLiteral("&Arrange")), useImage(QStringLiteral("&Use image"));
    controlMenu << &arrange << &useImage;
    check("control menu", controlMenu);
}

TEST_F(MainFrameTest, AcceleratorsAreBoundToTheirCommands)
{
    CMainFrame frame;
    // A command may stand in several rows: Redo and Zoom In are each listed with two keys. That is
    // why the check below asks whether the action's shortcuts contain the key instead of comparing
    // with a single one.
    const std::pair<int, QKeySequence> keys[] = {
        {ID_FILE_NEW_PROJECT, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {ID_FILE_OPEN_PROJECT, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {ID_FILE_SAVE_PROJECT, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {ID_HELP_TUTORIAL, QKeySequence(Qt::Key_F1)},
        {ID_VIEW_REFRESH, QKeySequence(Qt::Key_F5)},
        {ID_EDIT_SELECT_ALL_CONTROLS, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {ID_EDIT_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {ID_EDIT_REDO, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {ID_VIEW_ZOOM_IN, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {ID_VIEW_ZOOM_IN, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {ID_VIEW_ZOOM_OUT, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {ID_VIEW_ZOOM_NORMAL, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {ID_EDIT_UPDATE_FROM_DESIGN, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
        {ID_FILE_COMPILE_PROJECT, QKeySequence(Qt::Key_F7)},
        {ID_FILE_PREVIEW, QKeySequence(Qt::CTRL | Qt::Key_F5)},
        {ID_EDIT_CUT, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {ID_EDIT_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {ID_EDIT_DUPLICATE, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {ID_ARRANGE_ALIGN_LEFT, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left)},
        {ID_ARRANGE_SAME_SIZE, QKeySequence(Qt::CTRL | Qt::Key_5)},
    };
    for (const auto& [id, key] : keys)
        EXPECT_TRUE(frame.Action(id)->shortcuts().contains(key)) << id << " " << key.toString().toStdString();
    // This counts keys, not actions, so a command with two shortcuts adds two. The table above has
    // 22 rows, two of them arrange keys; the other 20 and the eleven arrange keys give 31. A key
    // added anywhere in the window changes the total and has to be entered here.
    int withShortcut = 0;
    for (QAction* a : frame.findChildren<QAction*>())
        withShortcut += int(a->shortcuts().size());
    // F7, Ctrl+F5, cut, copy, paste, duplicate and the eleven arrange keys came with the editing tools,
    // Ctrl+Shift+U with the layered designs.
    EXPECT_EQ(withShortcut, 31);
}

TEST_F(MainFrameTest, ToolbarHasTheButtonsInOrderWithTooltipsAndImages)
{
    CMainFrame frame;
    // Collects the tooltips in toolbar order, with "|" for a separator, so that one comparison
    // after the loop covers order, grouping and wording.
    QStringList buttons;
    for (QAction* a : frame.ToolBar()->actions()) {
        if (a->isSeparator()) {
            buttons << QStringLiteral("|");
            continue;
        }
        buttons << a->toolTip();
        // value(0) gives an invalid size when the icon has no image at all, so a missing picture
        // fails the comparison below instead of reading from an empty list.
        const QSize size = a->icon().availableSizes().value(0);
        EXPECT_EQ(size, QSize(16, 16)) << a->toolTip().toStdString();
        // Disabled looks disabled: the colours are gone.
        const auto colour = [&](QIcon::Mode mode) {
            const QImage image = a->icon().pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
            long long sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = QColor::fromRgba(image.pixel(x, y));
                    // Measures how colourful the picture is: the spread between the strongest and
                    // the weakest channel, weighted by opacity. A grey or fully transparent pixel
                    // adds 0, and an opaque pure red one adds 255 * 255 = 65025.
                    sum += (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()})) *
                           c.alpha();
                }
            return sum;
        };
        // The disabled picture must keep less than a quarter of the colour: with a normal sum of
        // 1000, 249 passes and 250 fails. The comparison is strict, so an icon without any colour
        // in its normal state fails too.
        EXPECT_LT(colour(QIcon::Disabled) * 4, colour(QIcon::Normal)) << a->toolTip().toStdString();
    }
    EXPECT_EQ(buttons, QStringList({"New project", "Open project", "Save the project", "|",
                                    "Compile project (F7)", "Preview in Auralis (Ctrl+F5)", "|", "Undo", "Redo", "|",
                                    "Cut", "Copy", "Paste", "|", "Add skin mode",
                                    "Remove selected skin mode", "Rename selected skin mode", "|",
                                    "Control information", "Add selected control", "Remove selected control",
                                    "Lock control size and position", "Control properties",
                                    "Open directory of bitmaps for the selected control",
                                    "Select the control by clicking a Auralis image", "|", "Zoom in", "Zoom out",
                                    "Zoom to normal", "|", "Refresh body editor view", "|",
                                    "Show controls as frames (layout)", "Show control images (preview)", "|",
                                    "About"}));
    EXPECT_EQ(frame.ToolBar()->iconSize(), QSize(16, 16));
}

TEST_F(MainFrameTest, EveryToolbarButtonHasAnSvgImageNamedAfterItsCommand)
{
    // The image file of ID_FILE_SAVE_PROJECT is file_save_project.svg, and so on.
    const std::map<int, QString> names = {
        {ID_FILE_NEW_PROJECT, "file_new_project"}, {ID_FILE_OPEN_PROJECT, "file_open_project"},
        {ID_FILE_SAVE_PROJECT, "file_save_project"}, {ID_FILE_COMPILE_PROJECT, "file_compile_project"},
        {ID_FILE_PREVIEW, "file_preview"}, {ID_EDIT_UNDO, "edit_undo"}, {ID_EDIT_REDO, "edit_redo"},
        {ID_EDIT_CUT, "edit_cut"}, {ID_EDIT_COPY, "edit_copy"}, {ID_EDIT_PASTE, "edit_paste"},
        {ID_EDIT_ADD_MODE, "edit_add_mode"}, {ID_EDIT_REMOVE_MODE, "edit_remove_mode"},
        {ID_EDIT_RENAME_MODE, "edit_rename_mode"}, {ID_EDIT_CONTROL_INFO, "edit_control_info"},
        {ID_EDIT_ADD_CONTROL, "edit_add_control"}, {ID_EDIT_REMOVE_CONTROL, "edit_remove_control"},
        {ID_EDIT_LOCK_CONTROL, "edit_lock_control"}, {ID_EDIT_CONTROL_PROPERTIES, "edit_control_properties"},
        {ID_EDIT_OPEN_CONTROL_DIRECTORY, "edit_open_control_directory"},
        {ID_EDIT_SELECT_CONTROL, "edit_select_control"}, {ID_VIEW_ZOOM_IN, "view_zoom_in"},
        {ID_VIEW_ZOOM_OUT, "view_zoom_out"}, {ID_VIEW_ZOOM_NORMAL, "view_zoom_normal"},
        {ID_VIEW_REFRESH, "view_refresh"}, {ID_VIEW_SHOW_FRAMES, "view_show_frames"},
        {ID_VIEW_SHOW_IMAGES, "view_show_images"}, {ID_APP_ABOUT, "app_about"},
    };
    CMainFrame frame;
    int buttons = 0;
    for (QAction* a : frame.ToolBar()->actions()) {
        if (a->isSeparator())
            continue;
        ++buttons;
        // The id travels in the action's data, and it leads both to the row of the command table
        // and to the expected file name.
        const int id = a->data().toInt();
        const CommandEntry* entry = FindCommandEntry(id);
        // These three are ASSERTs because what follows depends on them: entry and its icon are
        // dereferenced, and names.at(id) would throw for an id that is not in the map.
        ASSERT_NE(entry, nullptr) << id;
        ASSERT_NE(entry->icon, nullptr) << id;
        ASSERT_TRUE(names.count(id)) << id;
        EXPECT_EQ(QString::fromUtf8(entry->icon), ":/icons/toolbar/" + names.at(id) + ".svg");
#ifndef AURALIS_NO_QT_SVG
        QSvgRenderer svg(QString::fromUtf8(entry->icon));
        ASSERT_TRUE(svg.isValid()) << entry->icon;
        EXPECT_EQ(svg.defaultSize(), QSize(16, 16)) << entry->icon;
#else
        // Built without Qt Svg: the PNG files rendered from the SVG file when building.
        ASSERT_TRUE(QFile::exists(QString::fromUtf8(entry->icon))) << entry->icon;
#endif
        // Drawn at 1x and 2x, the image covers a good part of its square.
        for (int size : {16, 32}) {
            QImage image(size, size, QImage::Format_ARGB32);
            // A new QImage holds undefined pixels. Without this fill, leftover memory could count
            // as covered area.
            image.fill(Qt::transparent);
            QPainter painter(&image);
#ifndef AURALIS_NO_QT_SVG
            svg.render(&painter);
#else
            painter.drawPixmap(0, 0, Icons::ToolbarIcon(QString::fromUtf8(entry->icon)).pixmap(QSize(size, size)));
#endif
            // Painting has to be finished before the pixels are read below.
            painter.end();
            // Counts the pixels that are more than half opaque, so faint edges from antialiasing
            // do not add to the area.
            int covered = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    covered += qAlpha(image.pixel(x, y)) > 128;
            // More than a fifth of the square must be covered. Integer division gives 256 / 5 = 51
            // at size 16, so 52 pixels are enough; at size 32 it is 1024 / 5 = 204, so 205.
            EXPECT_GT(covered, size * size / 5) << entry->icon << " at " << size;
        }
        // The button's icon is that image, sharp at 2x too.
        EXPECT_EQ(a->icon().pixmap(QSize(32, 32)).size(), QSize(32, 32)) << entry->icon;
    }
    // The loop has shown that each button is in the map. Equal numbers then show the other
    // direction, that no expected button is missing, as long as none appears twice.
    EXPECT_EQ(buttons, int(names.size()));
}

TEST_F(MainFrameTest, CommandTableHasOneRowPerIdAndNoShortcutTwice)
{
    // Two actions with one key make Qt run neither.
    std::set<int> ids;
    // Holds the keys of all commands together, so a key given to two different commands is found
    // as well as one repeated within a row.
    std::set<QString> keys;
    for (const CommandEntry& entry : CommandTable()) {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_NE(entry.caption, nullptr) << entry.id;
        // A null pointer means that the command has no shortcut. It has to be skipped before the
        // text is split.
        if (!entry.shortcuts)
            continue;
        // Several keys of one command are separated by "|". Each is turned into a QKeySequence and
        // back to text before it is stored, so two spellings of the same key count as equal.
        for (const QString& key : QString::fromUtf8(entry.shortcuts).split(u'|')) {
            EXPECT_TRUE(keys.insert(QKeySequence(key).toString()).second) << entry.shortcuts;
        }
    }
    // The other direction: each row of the table must have an action in the frame, and that action
    // must carry the row's own id.
    CMainFrame frame;
    for (const CommandEntry& entry : CommandTable())
        EXPECT_EQ(frame.Action(entry.id)->data().toInt(), entry.id);
}

TEST_F(MainFrameTest, FirstStartShowsDefaultsAndOnlyNewAndOpenOfTheProjectCommands)
{
    CMainFrame frame;
    // No event loop runs in this test, so the enabled states and check marks are brought up to
    // date by hand before they are read.
    frame.UpdateState();
    EXPECT_EQ(frame.windowTitle(), "Auralis Skin Design Tool");
    EXPECT_EQ(frame.centralWidget(), frame.EmptyView());
    EXPECT_TRUE(frame.Action(ID_FILE_NEW_PROJECT)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_FILE_OPEN_PROJECT)->isEnabled());
    for (int id : {ID_FILE_SAVE_PROJECT, ID_FILE_SAVE_PROJECT_AS, ID_FILE_CLOSE_PROJECT, ID_FILE_COMPILE_PROJECT,
                   ID_FILE_PREVIEW, ID_EDIT_SKIN_PROPERTIES, ID_EDIT_ADD_MODE, ID_EDIT_REMOVE_MODE,
                   ID_EDIT_CONTROL_INFO, ID_EDIT_ADD_CONTROL, ID_EDIT_LOCK_CONTROL, ID_EDIT_SELECT_CONTROL,
                   ID_VIEW_ZOOM_IN, ID_VIEW_REFRESH, ID_VIEW_SHOW_FRAMES, ID_VIEW_SHOW_IMAGES,
                   ID_VIEW_MODE_VIEW_PROPERTIES})
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
    // The action that opens the sub-menu is what gets disabled, which makes the whole sub-menu
    // unreachable. The entries inside are not looked at here.
    EXPECT_FALSE(frame.UseImagesMenu()->menuAction()->isEnabled());
    EXPECT_TRUE(frame.Action(ID_VIEW_GROUP_BY_INTERFACE)->isChecked());
    EXPECT_TRUE(frame.Action(ID_VIEW_SHOW_FRAMES)->isChecked());
    // With no project opened yet the list still has one item, the disabled placeholder, so front()
    // is valid.
    const QAction* placeholder = frame.RecentProjects().Items().front();
    EXPECT_EQ(placeholder->text(), "(Recent projects)");
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_EQ(frame.MessagePane()->text(), "Ready");
    EXPECT_TRUE(frame.PositionPane()->text().isEmpty());
    EXPECT_TRUE(frame.LockPane()->text().isEmpty());
}

TEST_F(MainFrameTest, StoredSettingsGiveTheRadioMarks)
{
    // Any number but 0 groups by type; only 1 shows images.
    CSettings::OpenStore()->setValue("GroupControlsBy", 5);
    // The value 2 is neither 0 nor 1, so it tells a test for exactly 1 from a test for "not 0".
    // The images stay off and the frames entry is marked below.
    CSettings::OpenStore()->setValue("ShowControlImages", 2);
    CMainFrame frame;
    frame.UpdateState();
    EXPECT_TRUE(frame.Action(ID_VIEW_GROUP_BY_TYPE)->isChecked());
    EXPECT_FALSE(frame.Action(ID_VIEW_GROUP_BY_INTERFACE)->isChecked());
    EXPECT_TRUE(frame.Action(ID_VIEW_SHOW_FRAMES)->isChecked());

    // Choosing the entry must do two things: move the mark, and replace the stored 5 by 0, which
    // is read back from the store at the end.
    frame.Action(ID_VIEW_GROUP_BY_INTERFACE)->trigger();
    frame.UpdateState();
    EXPECT_TRUE(frame.Action(ID_VIEW_GROUP_BY_INTERFACE)->isChecked());
    EXPECT_EQ(CSettings::OpenStore()->value("GroupControlsBy").toInt(), 0);
}

TEST_F(MainFrameTest, ToolbarAndStatusBarToggleWithTheirCheckMarks)
{
    CMainFrame frame;
    // A child widget reports isVisible() as false while its window is hidden, so without show()
    // the checks for the bars being visible again would fail whatever the commands did.
    frame.show();
    QAction* toolbar = frame.Action(ID_VIEW_TOOLBAR);
    QAction* status = frame.Action(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(toolbar->isChecked());
    EXPECT_TRUE(status->isChecked());
    toolbar->trigger();
    status->trigger();
    EXPECT_FALSE(frame.ToolBar()->isVisible());
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_FALSE(toolbar->isChecked());
    EXPECT_FALSE(status->isChecked());
    // The second round shows that the bars come back and that the marks follow in both directions,
    // not just on the way to hidden.
    toolbar->trigger();
    status->trigger();
    EXPECT_TRUE(frame.ToolBar()->isVisible());
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_TRUE(toolbar->isChecked() && status->isChecked());
}

TEST_F(MainFrameTest, NarrowWindowHidesStatusPanesRatherThanCoverTheMessage)
{
    CMainFrame frame;
    frame.show();
    // Collects the visible panes other than the message. Only direct children of the status bar
    // that are QFrames count, which leaves out helpers such as the size grip.
    const auto panes = [&] {
        QList<QWidget*> visible;
        for (QWidget* w : frame.statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != frame.MessagePane() && w->isVisible() && qobject_cast<QFrame*>(w))
                visible << w;
        return visible;
    };
    for (const int width : {1000, 420, 300, 200}) {
        frame.resize(width, 400);
        // The new layout takes effect while events are handled, so the geometry would still be the
        // old one without this.
        QApplication::processEvents();
        const QRect message = frame.MessagePane()->geometry();
        // The message pane must stay wide enough for "Ready" in the current font, even at a width
        // of 200.
        EXPECT_GE(message.width(), frame.MessagePane()->fontMetrics().horizontalAdvance("Ready")) << width;
        for (QWidget* pane : panes()) {
            EXPECT_FALSE(pane->geometry().intersects(message)) << width;
            EXPECT_LE(pane->geometry().right(), frame.statusBar()->width()) << width;
        }
        if (width == 1000) {
            EXPECT_EQ(panes().size(), 4) << "all panes in a wide window";
        }
    }
    // A menu prompt that ends in a narrow window does not bring back what does not fit.
    frame.resize(300, 400);
    QApplication::processEvents();
    // How many panes fit depends on the font and the style, so the number is measured here and not
    // fixed. It must be below four, or this part would prove nothing about panes that were hidden.
    const qsizetype narrow = panes().size();
    EXPECT_LT(narrow, 4);
    frame.FileMenu()->popup(frame.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.FileMenu()));
    // The event is sent directly, so the test does not depend on the mouse or on the platform
    // sending status tips for menus.
    QStatusTipEvent tip(frame.Action(ID_FILE_SAVE_PROJECT_AS)->statusTip());
    QApplication::sendEvent(&frame, &tip);
    EXPECT_TRUE(panes().isEmpty());
    frame.FileMenu()->hide();
    // The prompt is cleared by an update after the menu has closed. The number of panes must then
    // equal the one measured before, not the full four.
    frame.UpdateState();
    EXPECT_EQ(frame.MessagePane()->text(), "Ready");
    EXPECT_EQ(panes().size(), narrow);
}

TEST_F(MainFrameTest, MenuPromptFillsTheStatusBarWhileTheMenuIsOpen)
{
    CMainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.FileMenu()->popup(frame.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.FileMenu()));
    // Highlights the entry as a user would, and the status tip event that goes with it is then
    // sent by hand.
    frame.FileMenu()->setActiveAction(frame.Action(ID_FILE_SAVE_PROJECT_AS));
    QStatusTipEvent tip(frame.Action(ID_FILE_SAVE_PROJECT_AS)->statusTip());
    QApplication::sendEvent(&frame, &tip);
    EXPECT_EQ(frame.MessagePane()->text(), "Save the project with a new name");
    EXPECT_FALSE(frame.PositionPane()->isVisible());
    frame.FileMenu()->hide();
    frame.UpdateState();
    EXPECT_EQ(frame.MessagePane()->text(), "Ready");
    EXPECT_TRUE(frame.PositionPane()->isVisible());
}

TEST_F(MainFrameTest, AboutBoxShowsNameAndVersionAndClosesWithOk)
{
    CMainFrame frame;
    frame.show();
    CModalDriver driver;
    QString line;
    QString title;
    // The handler is registered before the command is triggered, because a modal dialog keeps
    // trigger() from returning until it is closed. The texts are copied into outer variables so
    // that they can be checked after the dialog has gone.
    driver.OnDialog<CAboutDialog>([&](CAboutDialog* about) {
        title = about->windowTitle();
        line = about->findChild<QLabel*>("AboutLine")->text();
        QTest::keyClick(about, Qt::Key_Return); // OK is the default button
    });
    frame.Action(ID_APP_ABOUT)->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(title, "About");
    EXPECT_EQ(line, "Auralis Skin Design Tool 6.1");
}

TEST_F(MainFrameTest, WindowIconIsTheInstalledIconInEverySize)
{
    CMainFrame frame;
    const QIcon icon = frame.windowIcon();
    // The sizes are compared as a list, so their order counts as well: smallest first, with none
    // missing and none extra.
    QList<QSize> sizes;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        sizes << QSize(size, size);
    EXPECT_EQ(icon.availableSizes(), sizes);
    // The very files the desktop gets, not a look-alike.
    const QImage installed(QStringLiteral(AURALIS_SOURCE_DIR) +
                           "/src/designer/resources/icons/hicolor/48x48/apps/auralis-skin-designer.png");
    // A file that cannot be read gives a null image. Stopping here reports that as the cause
    // instead of as a difference in pixels.
    ASSERT_FALSE(installed.isNull());
    // A pixmap keeps its pixels premultiplied; compare in that form so that no rounding differs.
    EXPECT_EQ(icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(MainFrameTest, ExitWithoutProjectClosesTheWindow)
{
    CMainFrame frame;
    frame.show();
    frame.Action(ID_APP_EXIT)->trigger();
    // The wait handles events while it polls, so the test passes whether the window closes within
    // trigger() or a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.isVisible(); }));
}

TEST_F(MainFrameTest, FailedMainWindowShowsTheErrorAndExitsWithOne)
{
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    // The second argument builds the main window, and here it throws in place of returning one.
    // The exception must not leave RunDesigner: it becomes the message box and the exit code 1,
    // and its own text "no window" is not what the user sees.
    const int code = RunDesigner({}, [](const QString&) -> std::unique_ptr<CMainFrame> {
        throw std::runtime_error("no window");
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(box.text, "Main window creation failed.");
    EXPECT_EQ(box.title, "Auralis Skin Design Tool");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

TEST_F(MainFrameTest, CommandThatRunsOutOfMemoryFailsWithAMessage)
{
    struct CHungryCommand : CCommand {
        // Throws what a failed allocation would throw, so the path can be tested without using up
        // memory.
        bool Execute() override { throw std::bad_alloc(); }
        bool IsEnabled() override { return true; }
    };
    CMainFrame frame;
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    // The exception has to be caught inside RunCommand, which reports the failure by returning
    // false after the box has been answered.
    EXPECT_FALSE(RunCommand(std::make_unique<CHungryCommand>()));
    EXPECT_EQ(box.text, "Not enough memory to complete the operation.");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
}

TEST_F(MainFrameTest, NormalCloseEndsTheProgramWithZero)
{
    // The timer is set before RunDesigner is entered, because that call does not return until the
    // window is closed. The lambda runs once events are handled there, and by then Instance() must
    // be the new frame.
    QTimer::singleShot(50, [] { CMainFrame::Instance()->close(); });
    EXPECT_EQ(RunDesigner({}), 0);
    // The frame must be gone when RunDesigner returns, and the instance pointer reset with it, so
    // that a later test can build its own.
    EXPECT_EQ(CMainFrame::Instance(), nullptr);
}

TEST_F(MainFrameTest, HelpAndVersionAnswerInTheTerminalWithoutADisplay)
{
    const auto run = [](const QString& option) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY and without a chosen Qt platform, a program that tried to open a window
        // on X11 would fail to start. An exit code of 0 thus shows that the options are answered
        // before that.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(AURALIS_DESIGNER_EXE), {option});
        // The limit of 60000 milliseconds keeps a program that hangs from blocking the whole test
        // run.
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0) << option.toStdString();
        return QString::fromUtf8(program.readAllStandardOutput());
    };
    EXPECT_EQ(run("--help"), "usage: auralis-skin-designer [PROJECT.ausp]\n"
                             "       auralis-skin-designer --view SKIN.dll [MODE]\n"
                             "       auralis-skin-designer --render SKIN.dll MODE OUT.png "
                             "[--state normal|hover|pressed|checked|disabled]\n");
    EXPECT_EQ(run("-h"), run("--help"));
    EXPECT_EQ(run("--version"), "Auralis Skin Design Tool 6.1\n");
}

#ifdef Q_OS_WIN
// Started from a console window, without redirection, a window program has no output of
// its own: the answer must appear in the console of the program that started it.
TEST_F(MainFrameTest, HelpAndVersionAnswerInTheConsoleTheyAreStartedFrom)
{
    ::FreeConsole();
    // A process can have one console at most, so the current one is given up above before a new
    // one is requested.
    if (!::AllocConsole())
        GTEST_SKIP() << "no console can be made here (Wine without a display has no console window)";
    // CONOUT$ opens the console's screen buffer itself, even when the standard output of the test
    // is redirected to a file or a pipe.
    const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(screen, &info)) {
        ::FreeConsole();
        GTEST_SKIP() << "Wine without a display makes consoles whose screen cannot be written or read";
    }
    // The path is quoted because it may contain spaces. The text is kept in a std::wstring of its
    // own because CreateProcessW may write to the command line it is given, so a constant would
    // not do.
    std::wstring command = L"\"" + QDir::toNativeSeparators(QStringLiteral(AURALIS_DESIGNER_EXE)).toStdWString() +
                           L"\" --version";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process));
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed query of the exit code cannot pass for success.
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Room for the first four rows of the screen, in a buffer 80 columns wide 320 characters.
    // Reading starts at the top left corner, where the output of a new console begins.
    std::wstring text(static_cast<std::size_t>(info.dwSize.X) * 4, L' ');
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0}, &read));
    ::CloseHandle(screen);
    ::FreeConsole();
    // Only the characters really read are used, and simplified() folds the blanks that pad each
    // row. The start alone is compared, since more text may follow on the screen.
    EXPECT_THAT(QString::fromStdWString(text.substr(0, read)).simplified().toStdString(),
                ::testing::StartsWith("Auralis Skin Design Tool 6.1"));
}
#endif

TEST_F(MainFrameTest, CommandLineIsTheArgumentsJoinedBySpaces)
{
    EXPECT_EQ(CommandLineOf({}), "");
    // A path with a space gives the same result whether it arrives as one argument or, unquoted,
    // split in two as in the next line. A run of several spaces between arguments could not be
    // restored this way.
    EXPECT_EQ(CommandLineOf({"/tmp/My Skins/Blue.ausp"}), "/tmp/My Skins/Blue.ausp");
    EXPECT_EQ(CommandLineOf({"/tmp/My", "Skins/Blue.ausp"}), "/tmp/My Skins/Blue.ausp");
    EXPECT_EQ(CommandLineOf({"\"quoted\""}), "\"quoted\"");
}

} // namespace

namespace {

// Where an installed tree keeps the program and the tutorial, relative to its prefix: one
// folder on Windows, bin/ and share/ elsewhere.
#ifdef Q_OS_WIN
const QString kInstalledProgram = QStringLiteral("");
const QString kInstalledData = QStringLiteral("");
#else
const QString kInstalledProgram = QStringLiteral("/bin");
const QString kInstalledData = QStringLiteral("/share/auralis-skin-designer");
#endif

TEST_F(MainFrameTest, TutorialIsFoundRelativeToTheProgramWhereverItsTreeIsMoved)
{
    QTemporaryDir root;
    const QString prefix = root.path() + "/opt/auralis";
    const QString data = prefix + kInstalledData;
    ASSERT_TRUE(QDir().mkpath(prefix + kInstalledProgram));
    // The lookup is first made before the page exists and must give an empty string, so the result
    // further down is known to come from the file made here.
    EXPECT_EQ(CMainFrame::FindTutorialIn(CMainFrame::TutorialFolders(prefix + kInstalledProgram)), "");
    ASSERT_TRUE(QDir().mkpath(data + "/Tutorial"));
    QFile page(data + "/Tutorial/Tutorial.html");
    // Opening for writing creates the file. It stays empty, so being there is enough for it to be
    // found.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // Closed before the tree is renamed, because Windows refuses to rename a folder with an open
    // file in it.
    page.close();
    EXPECT_EQ(CMainFrame::FindTutorialIn(CMainFrame::TutorialFolders(prefix + kInstalledProgram)),
              QFileInfo(page).absoluteFilePath());

    const QString moved = root.path() + "/elsewhere";
    // The whole tree moves and its inner layout stays the same. A lookup tied to the old prefix
    // would find nothing now.
    ASSERT_TRUE(QDir().rename(prefix, moved));
    EXPECT_EQ(CMainFrame::FindTutorialIn(CMainFrame::TutorialFolders(moved + kInstalledProgram)),
              QFileInfo(moved + kInstalledData + "/Tutorial/Tutorial.html").absoluteFilePath());

    // The built program finds the copy the build puts beside it.
    EXPECT_EQ(CMainFrame::FindTutorialIn(CMainFrame::TutorialFolders(QFileInfo(AURALIS_DESIGNER_EXE).absolutePath())),
              QFileInfo(QFileInfo(AURALIS_DESIGNER_EXE).absolutePath() + "/Tutorial/Tutorial.html").absoluteFilePath());
}

TEST_F(MainFrameTest, UninstallStringNamesTheProgramsFolder)
{
    // Each row pairs an uninstall command with the folder expected from it. Blanks in front and
    // arguments behind the closing quote are dropped, so the third row gives "C:\Program Files\A
    // b". A bare file name, a quote that is not closed and an empty text give an empty folder.
    const struct {
        const char* uninstall;
        const char* folder;
    } cases[] = {
        {R"("C:\Program Files\Auralis Skin Design Tool\Uninstall.exe")", R"(C:\Program Files\Auralis Skin Design Tool)"},
        {R"(C:\Tools\Skins\uninstall.exe)", R"(C:\Tools\Skins)"},
        {R"(  "C:\Program Files\A b\unins000.exe" /S _?=C:\x )", R"(C:\Program Files\A b)"},
        {R"("D:/Apps/Designer/Uninstall.exe")", R"(D:/Apps/Designer)"},
        {R"("C:\Über 日本\Uninstall.exe")", R"(C:\Über 日本)"},
        {"Uninstall.exe", ""},
        {R"("C:\unterminated\Uninstall.exe)", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::FolderOfUninstallString(QString::fromUtf8(c.uninstall)), QString::fromUtf8(c.folder))
            << c.uninstall;
}

#ifdef Q_OS_WIN
TEST_F(MainFrameTest, TutorialIsFoundThroughTheUninstallEntryOfEitherRegistryView)
{
    if (!RunningUnderWine())
        GTEST_SKIP() << "writes the machine's list of installed programs: done only in Wine's throwaway prefix";
    QTemporaryDir root;
    // The folder name has a space and letters outside ASCII, so quoting and Unicode are tested on
    // the way through the registry and back.
    const QString folder = QDir::toNativeSeparators(root.path() + QStringLiteral("/\u00dcber \u65e5\u672c"));
    ASSERT_TRUE(QDir().mkpath(folder + "/Tutorial"));
    QFile page(folder + "/Tutorial/Tutorial.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                       "Auralis Skin Design Tool");
    // The test does not create this folder, and the last check in the loop shows that nothing is
    // found from it without the registry entry. A hit must therefore come from the entry.
    const QString elsewhere = QFileInfo(QStringLiteral(AURALIS_DESIGNER_EXE)).absolutePath() + "/nothing-here";
    // A 32-bit installer writes to WOW6432Node, a 64-bit one to the 64-bit view; both quote the path.
    for (const QSettings::Format view : {QSettings::Registry32Format, QSettings::Registry64Format}) {
        SCOPED_TRACE(view == QSettings::Registry32Format ? "32-bit view" : "64-bit view");
        {
            // The inner block ends the life of this QSettings before the lookup, which makes it
            // write the value out to the registry.
            QSettings entry(key, view);
            entry.setValue(QStringLiteral("UninstallString"), "\"" + folder + "\\Uninstall.exe\"");
        }
        // Compared as QFileInfo and not as text, so a difference in the kind of slash does not
        // matter.
        EXPECT_EQ(QFileInfo(CMainFrame::FindTutorialIn(CMainFrame::TutorialFolders(elsewhere))),
                  QFileInfo(page));
        // An empty key stands for everything in the group, so the whole entry is removed. The
        // second pass then cannot succeed through what the first one wrote.
        QSettings(key, view).remove(QString());
        EXPECT_EQ(CMainFrame::FindTutorialIn(CMainFrame::TutorialFolders(elsewhere)), "");
    }
}
#endif

TEST_F(MainFrameTest, MissingTutorialSaysSo)
{
    CMainFrame frame;
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    // An empty path is how a failed search is passed on, as FindTutorialIn returns an empty string
    // when there is no page. The answer was prepared above because the message box waits for one.
    frame.OpenTutorial(QString());
    EXPECT_EQ(box.text, "Unable to find tutorial.");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.title, "Auralis Skin Design Tool");

    // A page that is there opens in the designer's own help window: no desktop
    // browser is needed (the offscreen platform has none).
    const QString page = QStringLiteral(AURALIS_SOURCE_DIR "/src/designer/resources/Tutorial/Tutorial.html");
    frame.OpenTutorial(page);
    EXPECT_TRUE(driver.Done());
    // Checked before use, since the lines below call through this pointer.
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_TRUE(frame.HelpWindow()->isVisible());
    // The page itself (Windows names it with its drive letter).
    const QUrl shown = frame.HelpWindow()->Browser()->source();
    EXPECT_TRUE(shown.isLocalFile());
    EXPECT_TRUE(shown.path().endsWith(QStringLiteral("/resources/Tutorial/Tutorial.html"))) << shown.toString().toStdString();
}

} // namespace
