// Screenshots of images in and out of the designer, for a person to look at:
// the control menu with its image items, the state chooser, the Options dialog
// and the editor after a live reload. Runs only when AURALIS_SHOTS_DIR names a
// folder (under xvfb-run with QT_QPA_PLATFORM=xcb, so that menus are on a screen).
#include <filesystem>

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "controls/control_factory.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "io/file_system.h"
#include "panes/body_editor_view.h"
#include "panes/control_menu.h"
#include "shell/control_menu_command.h"
#include "panes/image_state_dialog.h"
#include "panes/options_dialog.h"
#include "shell/image_watcher.h"
#include "shell/main_frame.h"
#include "model/settings.h"

namespace {

// Takes a temporary copy of the sample project through one fixed sequence: select a control, open
// its menu, show two dialogs, then change an image on disk and wait for the watcher to reload it.
// Menus and dialogs are windows of their own and are taken from the screen with GrabScreen, while
// the reload pictures come from the frame itself. The single test keeps one window and one project
// throughout, so each picture builds on the state before it.
bool GrabScreen(const QString& path)
{
    // Window id 0 means the whole screen, which brings in popups that lie outside the main window.
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

TEST(ImageShots, MenusDialogsAndLiveReload)
{
    const QString dir = qEnvironmentVariable("AURALIS_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set AURALIS_SHOTS_DIR to take screenshots";
    QDir().mkpath(dir);
    UseFreshSettings();
    // The test overwrites an image later, so it works on a copy. Declared before the frame, the
    // folder is deleted after the frame is gone.
    QTemporaryDir copy;
    std::filesystem::copy(AURALIS_SOURCE_DIR "/examples/Sample", copy.filePath("Sample").toStdString(),
                          std::filesystem::copy_options::recursive);

    CMainFrame frame;
    frame.resize(1100, 760);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CSkinProject& project = CSkinProject::Instance();
    project.PrepareOpen(copy.filePath("Sample/Sample.ausp").toStdString());
    project.CommitOpen(true);
    CSkinMode* mode = project.Skin()->Modes().begin()->second.get();
    frame.SelectTreeItemOf(mode, true);
    CBodyEditorView* editor = frame.BodyEditor();
    ASSERT_NE(editor, nullptr);
    CSkinControl* play = FindControl(*mode, "play");
    ASSERT_TRUE(play && play->IsPlaced());
    const CRect r = play->GetRect();
    const QPoint at = editor->ViewPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at);
    // The setting is written directly and not through a command, so the repaint has to be
    // requested by hand.
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 1);
    editor->viewport()->update();
    QTest::qWait(100);

    // The control menu with "Load image..." under the mouse.
    bool shot = false;
    // Scheduled before the right click, because that click does not return while the menu is open.
    // The first timer highlights the item, the second takes the picture after the highlight had
    // time to paint, and closing the menu lets the click return.
    QTimer::singleShot(300, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* a : menu ? menu->actions() : QList<QAction*>()) {
            if (a->objectName() == QLatin1String(ControlMenu::kLoadImage))
                menu->setActiveAction(a);
        }
        // menu is captured by value because it is a local of the outer lambda, which has ended
        // when this one runs. shot and dir belong to the test and are still there.
        QTimer::singleShot(200, [&, menu] {
            shot = GrabScreen(dir + QStringLiteral("/image_control_menu.png"));
            if (menu)
                menu->close();
        });
    });
    QTest::mouseClick(editor->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(shot);

    {
        // Opened with show() and not exec(), so the test goes on. The block destroys it before the
        // next dialog is shown.
        CImageStateDialog chooser(CImageStateDialog::LoadImage, "play", play->GetImageFileStates(), "hover",
                                  QString::fromStdString(play->GetImageFolder()), &frame);
        chooser.SetFile(QStringLiteral("/home/artist/skins/play/hover.png"));
        chooser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        QTest::qWait(200);
        EXPECT_TRUE(GrabScreen(dir + QStringLiteral("/image_state_dialog.png")));
    }
    {
        COptionsDialog options(QStringLiteral("/usr/bin/gimp"), &frame);
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
        QTest::qWait(200);
        EXPECT_TRUE(GrabScreen(dir + QStringLiteral("/options_dialog.png")));
    }

    // Another program saves a new "normal" look of play: an inverted copy.
    EXPECT_TRUE(frame.grab().save(dir + QStringLiteral("/image_before_reload.png")));
    const std::string file = JoinPath(play->GetImageFolder(), "normal.bmp");
    CSkinBitmap image;
    image.LoadFile(file);
    // Inverts row by row over the full width, so that the reloaded picture clearly differs from
    // the one before.
    for (int y = 0; y < image.Height(); ++y)
        image.InvertRun(0, y, image.Width());
    image.SaveFile(file);
    // Waits up to three seconds for the first reload. A timeout fails the test but still lets it
    // take the last picture and close the window.
    EXPECT_TRUE(QTest::qWaitFor([] { return CImageWatcher::Instance()->ReloadCount() > 0; }, 3000));
    QTest::qWait(100);
    EXPECT_TRUE(frame.grab().save(dir + QStringLiteral("/image_after_reload.png")));

    project.SetModified(false);
    frame.close();
}

} // namespace
