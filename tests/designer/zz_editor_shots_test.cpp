// Screenshots of the sample project in the tree and body editor, for a person
// to look at: layout and preview at zoom 1 and 4 with a control selected, and
// the control menu open. Runs only when AURALIS_SHOTS_DIR names a folder
// (under xvfb-run with QT_QPA_PLATFORM=xcb, so that the menu is on a screen).
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "controls/control_factory.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "panes/body_editor_view.h"
#include "panes/skin_tree_view.h"
#include "shell/main_frame.h"
#include "shell/settings.h"

namespace {

TEST(EditorShots, SampleProject)
{
    const QString dir = qEnvironmentVariable("AURALIS_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set AURALIS_SHOTS_DIR to take screenshots";
    QDir().mkpath(dir);
    UseFreshSettings();

    CMainFrame frame;
    frame.resize(1200, 820);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CSkinProject& project = CSkinProject::Instance();
    project.PrepareOpen(AURALIS_SOURCE_DIR "/examples/Sample/Sample.ausp");
    project.CommitOpen(true);
    CSkin* skin = project.Skin();
    ASSERT_NE(skin, nullptr);
    ASSERT_FALSE(skin->Modes().empty());
    CSkinMode* mode = skin->Modes().begin()->second.get();
    ASSERT_FALSE(mode->GetPlacedControls().empty());
    frame.SelectTreeItemOf(mode, true);
    CBodyEditorView* editor = frame.BodyEditor();
    ASSERT_NE(editor, nullptr);

    // Select a control by clicking it, as a user does.
    CSkinControl* chosen = mode->GetPlacedControls().front();
    for (CSkinControl* c : mode->GetPlacedControls())
        if (c->GetId() == "play")
            chosen = c;
    const CRect r = chosen->GetRect();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {},
                      editor->ViewPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_EQ(mode->SelectedControl(), chosen);

    for (int display : {0, 1}) {
        CSettings::Instance().SetNumber(CSettings::kShowControlImages, display);
        for (int zoom : {1, 4}) {
            mode->SetZoom(static_cast<float>(zoom));
            editor->ZoomChanged();
            // Bring the selected control into view.
            editor->horizontalScrollBar()->setValue(r.left * zoom - editor->viewport()->width() / 3);
            editor->verticalScrollBar()->setValue(r.top * zoom - editor->viewport()->height() / 3);
            QTest::qWait(50);
            const QString name = QStringLiteral("%1/editor_%2_zoom%3.png")
                                     .arg(dir, display ? QStringLiteral("preview") : QStringLiteral("layout"))
                                     .arg(zoom);
            EXPECT_TRUE(frame.grab().save(name));
        }
    }

    // The control menu, open over the editor, with its "Use image" sub-menu.
    mode->SetZoom(1);
    editor->ZoomChanged();
    QTest::qWait(50);
    bool shot = false;
    QTimer::singleShot(300, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            for (QAction* a : menu->actions())
                if (a->menu() && a->isEnabled()) {
                    menu->setActiveAction(a);
                    a->menu()->popup(menu->mapToGlobal(menu->actionGeometry(a).topRight()));
                }
        }
        QTimer::singleShot(300, [&, menu] {
            QScreen* screen = QGuiApplication::primaryScreen();
            shot = screen->grabWindow(0).save(dir + QStringLiteral("/editor_control_menu.png"));
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (menu)
                menu->close();
        });
    });
    const QPoint at = editor->ViewPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseClick(editor->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(shot);

    project.SetModified(false);
    frame.close();
}

} // namespace
