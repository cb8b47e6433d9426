// Screenshots of the sample project in the tree and body editor, for a person
// to look at: layout and preview at zoom 1 and 4 with a control selected, and
// the control menu open. Runs only when AURALIS_SHOTS_DIR names a folder
// (under xvfb-run with QT_QPA_PLATFORM=xcb, so that the menu is on a screen).
#include <memory>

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
#include "panes/mode_view_properties_dialog.h"
#include "panes/skin_tree_view.h"
#include "shell/main_frame.h"
#include "model/settings.h"

namespace {

// The sample project in a main window on a real screen, when shots are asked for.
class EditorShots : public ::testing::Test
{
protected:
    QString dir;
    std::unique_ptr<CMainFrame> m_frame;

    void SetUp() override
    {
        dir = qEnvironmentVariable("AURALIS_SHOTS_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "set AURALIS_SHOTS_DIR to take screenshots";
        QDir().mkpath(dir);
        UseFreshSettings();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 820);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        CSkinProject::Instance().PrepareOpen(AURALIS_SOURCE_DIR "/examples/Sample/Sample.ausp");
        CSkinProject::Instance().CommitOpen(true);
    }

    void TearDown() override
    {
        if (!m_frame)
            return;
        CSkinProject::Instance().SetModified(false);
        m_frame->close();
    }
};

TEST_F(EditorShots, SampleProject)
{
    CMainFrame& frame = *m_frame;
    CSkinProject& project = CSkinProject::Instance();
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
}

// The layout tools for a person to look at: several controls selected, the
// guide line of a snap during a drag, the grid, and the Arrange menu.
TEST_F(EditorShots, LayoutTools)
{
    CMainFrame& frame = *m_frame;
    CSkinProject& project = CSkinProject::Instance();
    CSkinMode* mode = project.Skin()->FindMode("Full");
    ASSERT_NE(mode, nullptr);
    frame.SelectTreeItemOf(mode, true);
    CBodyEditorView* editor = frame.BodyEditor();
    ASSERT_NE(editor, nullptr);
    mode->SetZoom(2);
    editor->ZoomChanged();
    auto centre = [&](const char* id) {
        const CRect r = FindControl(*mode, id)->GetRect();
        return editor->ViewPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, centre("play"));
    for (const char* id : {"pause", "stop", "record"})
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(id));
    frame.UpdateState();
    QTest::qWait(50);
    EXPECT_TRUE(frame.grab().save(dir + QStringLiteral("/layout_multi_selection.png")));

    // A drag held where the group's left edge snaps to the panel's left edge.
    QTest::mousePress(editor->viewport(), Qt::LeftButton, {}, centre("pause"));
    const QPoint from = centre("pause");
    const QPoint to = from + QPoint(-2 * 38, -2 * 30);
    for (int i = 1; i <= 8; ++i)
        QTest::mouseMove(editor->viewport(), from + (to - from) * i / 8);
    QTest::qWait(50);
    EXPECT_TRUE(frame.grab().save(dir + QStringLiteral("/layout_snap_guides.png")));
    QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, to);

    // The grid at zoom 4, and the Arrange menu open over the editor.
    CSettings::Instance().SetNumber(CSettings::kShowGrid, 1);
    mode->SetZoom(4);
    editor->ZoomChanged();
    QTest::qWait(50);
    EXPECT_TRUE(frame.grab().save(dir + QStringLiteral("/layout_grid.png")));
    frame.UpdateState();
    QMenu* edit = frame.EditMenu();
    QMenu* arrange = edit->findChild<QMenu*>(QStringLiteral("ArrangeMenu"));
    ASSERT_NE(arrange, nullptr);
    edit->popup(frame.mapToGlobal(QPoint(60, 40)));
    QTest::qWait(200);
    edit->setActiveAction(arrange->menuAction());
    arrange->popup(edit->mapToGlobal(edit->actionGeometry(arrange->menuAction()).topRight()));
    QTest::qWait(300);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/layout_arrange_menu.png")));
    arrange->close();
    edit->close();

    // The View menu with its layout aids, and the grid size among the mode view properties.
    QMenu* view = frame.ViewMenu();
    view->popup(frame.mapToGlobal(QPoint(100, 40)));
    QTest::qWait(300);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/layout_view_menu.png")));
    view->close();
    CModeViewPropertiesDialog dialog(CSkinProject::Instance().CurrentMode(), &frame);
    dialog.show();
    QTest::qWait(200);
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/layout_mode_view_properties.png")));
}

} // namespace
