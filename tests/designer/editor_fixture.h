#pragma once

// A real project with one mode shown in a real main window: the skin tree on
// the left, the body editor on the right. Tests drive them with real mouse and
// key events and answer message boxes and menus as a user would.

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "controls/control_factory.h"
#include "io/skin_bitmap.h"
#include "controls/skin_control.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "panes/body_editor_view.h"
#include "panes/skin_tree_view.h"
#include "shell/main_frame.h"
#include "model/settings.h"
#include "native_paths.h"

class EditorFixture : public ::testing::Test
{
protected:
    // Body size of the mode; a test may change it before calling Open.
    int m_bodyW = 400;
    int m_bodyH = 300;

    void SetUp() override
    {
        UseFreshSettings();
    }

    void TearDown() override
    {
        CSkinProject& project = CSkinProject::Instance();
        project.SetModified(false);
        if (m_frame)
            m_frame->close();
        if (project.IsOpen()) {
            project.Close();
            if (m_frame && m_frame->SkinTree())
                m_frame->OnProjectClosed();
        }
        m_frame.reset();
    }

    // Makes the project and its mode and shows the mode in the editor.
    void Open()
    {
        const std::string root = NativeString(m_folder.path());
        const std::string bodyPath = NativeString(m_folder.filePath("body.bmp"));
        CSkinBitmap body;
        body.CreateFilled(m_bodyW, m_bodyH, MakeColor(200, 200, 200));
        body.SaveFile(bodyPath);

        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1000, 700);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));

        CSkinProject& project = CSkinProject::Instance();
        project.PrepareNew(root, "Test", "");
        project.CommitNew(true);
        if (!m_frame->SkinTree())
            m_frame->OnProjectOpened();
        m_mode = &project.Skin()->AddMode("Normal", bodyPath);
        project.SetModified(false);
        m_frame->SelectTreeItemOf(m_mode, true);
        ASSERT_NE(Editor(), nullptr);
        QApplication::processEvents();
    }

    CBodyEditorView* Editor() const { return m_frame->BodyEditor(); }
    CSkinTreeView* Tree() const { return m_frame->SkinTree(); }
    QWidget* Viewport() const { return Editor()->viewport(); }

    // Places a control at `rect` (body pixels).
    CSkinControl* Place(const std::string& id, const CRect& rect)
    {
        CSkinControl* control = FindControl(*m_mode, id);
        EXPECT_NE(control, nullptr) << id;
        control->SetRect(rect);
        TogglePlacement(*m_mode, id);
        Viewport()->update();
        return control;
    }

    QPoint At(int bodyX, int bodyY) const { return Editor()->ViewPoint(bodyX, bodyY); }

    void Click(const QPoint& p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Viewport(), button, mods, p);
    }

    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, mods, from);
        // Several steps, as a real mouse moves.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(Viewport(), from + (to - from) * i / 4);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, mods, to);
    }

    void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Editor(), static_cast<Qt::Key>(key), mods); }

    CSkinControl* Selected() const { return m_mode->SelectedControl(); }
    bool Modified() const { return CSkinProject::Instance().IsModified(); }

    // The item of `menu` with the object name `name` (the control menu shows the main
    // window's actions, which the menu does not own).
    static QAction* MenuItem(QMenu* menu, const char* name)
    {
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        ADD_FAILURE() << "no menu item " << name;
        return nullptr;
    }

    // Runs `act` on the next popup menu to open (the control menu), then closes it.
    static void OnNextPopup(std::function<void(QMenu*)> act)
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer->stop();
            timer->deleteLater();
            act(menu);
            if (menu->isVisible())
                menu->close();
        });
        timer->start();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<CMainFrame> m_frame;
    CSkinMode* m_mode = nullptr;
};
