// The tutorial in the designer's own help window: links, back and forward, search.
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "panes/help_window.h"

namespace {

// Takes one help window through a link, the history and a search in a single pass, so each step
// starts from the page, history and selection the step before left. Input goes in as a signal,
// clicks and keys; results are read from the browser's URL and text cursor and from the window's
// search message. The page comes from the source tree, so its text must hold "body bitmap" at
// least twice and "qqzzqq" nowhere.
const QString kTutorial = QStringLiteral(AURALIS_SOURCE_DIR "/src/designer/resources/Tutorial/Tutorial.html");

// Matches the caption without its mnemonic mark, so "&Back" is found as "Back". text() returns a
// copy, so the action keeps its mark. Gives null when no caption matches or the action's widget is
// not a QToolButton.
QToolButton* ToolButton(CHelpWindow& window, const QString& text)
{
    for (QAction* action : window.findChild<QToolBar*>()->actions())
        if (action->text().remove(QLatin1Char('&')) == text)
            return qobject_cast<QToolButton*>(window.findChild<QToolBar*>()->widgetForAction(action));
    return nullptr;
}

} // namespace

TEST(HelpWindow, FollowsLinksGoesBackAndForwardAndFinds)
{
    CHelpWindow window;
    window.Open(kTutorial);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Auralis Skin Design Tool - Tutorial"));
    QToolButton* back = ToolButton(window, QStringLiteral("Back"));
    QToolButton* forward = ToolButton(window, QStringLiteral("Forward"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_FALSE(back->isEnabled());

    // A link of the contents, as a click on it gives.
    emit window.Browser()->anchorClicked(QUrl(QStringLiteral("#keys")));
    EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("keys"));
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    // Back returns to the URL as first opened, which had no fragment.
    EXPECT_TRUE(window.Browser()->source().fragment().isEmpty());
    EXPECT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(window.Browser()->source().fragment(), QStringLiteral("keys"));

    // Ctrl+F goes to the search field; Enter finds, F3 finds the next one.
    window.Browser()->setFocus();
    QTest::keyClick(window.Browser(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window.SearchField()->hasFocus());
    QTest::keyClicks(window.SearchField(), QStringLiteral("body bitmap"));
    QTest::keyClick(window.SearchField(), Qt::Key_Return);
    // textCursor() returns a copy, so this keeps the first match while later searches move the
    // browser's own selection.
    const QTextCursor first = window.Browser()->textCursor();
    EXPECT_EQ(first.selectedText().toLower(), QStringLiteral("body bitmap"));
    QTest::keyClick(window.SearchField(), Qt::Key_F3);
    EXPECT_GT(window.Browser()->textCursor().selectionStart(), first.selectionStart());
    QTest::keyClick(window.SearchField(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(window.Browser()->textCursor().selectionStart(), first.selectionStart());
    EXPECT_TRUE(window.SearchMessage().isEmpty());

    // With the old term selected, typing replaces it instead of adding to it.
    window.SearchField()->selectAll();
    QTest::keyClicks(window.SearchField(), QStringLiteral("qqzzqq"));
    QTest::keyClick(window.SearchField(), Qt::Key_Return);
    EXPECT_EQ(window.SearchMessage(), QStringLiteral("\"qqzzqq\" not found."));
}
