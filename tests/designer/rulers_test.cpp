// The body editor's rulers and the guides dragged from them, and how the guides
// are kept in the settings.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "panes/mode_guides.h"
#include "panes/ruler.h"

namespace {

// A ruler over a stand-in for the editor below it, as the designer lays them out.
struct RulerOverEditor {
    QWidget window;
    CRuler* ruler = new CRuler(Qt::Horizontal, &window);
    RulerOverEditor()
    {
        window.resize(400, 300);
        ruler->setGeometry(0, 0, 400, ruler->Thickness());
        // Zoom 2, the body's pixel 0 at ruler x 10, a body 150 pixels wide.
        ruler->SetView(2.0, 10, 150);
        window.show();
    }
    void Drag(int fromX, int toX, int toY)
    {
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(fromX, 5));
        QTest::mouseMove(ruler, QPoint((fromX + toX) / 2, toY / 2));
        QTest::mouseMove(ruler, QPoint(toX, toY));
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(toX, toY));
    }
};

} // namespace

TEST(Rulers, DraggingMakesMovesAndRemovesGuidesInBodyPixels)
{
    RulerOverEditor r;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r.window));
    QSignalSpy added(r.ruler, &CRuler::GuideAdded);
    QSignalSpy moved(r.ruler, &CRuler::GuideMoved);
    QSignalSpy removed(r.ruler, &CRuler::GuideRemoved);
    QSignalSpy dragged(r.ruler, &CRuler::GuideDragged);
    const int below = r.ruler->height() + 40;

    // Out of the ruler into the editor: a guide at the body pixel under the mouse.
    r.Drag(50, 90, below);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][0].toInt(), 40); // (90 - 10) / 2
    EXPECT_FALSE(dragged.isEmpty());
    EXPECT_TRUE(dragged.last()[1].toBool());
    // A drag that ends on the ruler again makes nothing.
    r.Drag(50, 120, 5);
    EXPECT_EQ(added.count(), 1);

    // Past the body's end the guide stays at its edge.
    r.Drag(50, 390, below);
    EXPECT_EQ(added.last()[0].toInt(), 150);

    r.ruler->SetGuides({40, 100});
    r.Drag(r.ruler->RulerAt(100) + 1, r.ruler->RulerAt(60), below);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toInt(), 1);
    EXPECT_EQ(moved[0][1].toInt(), 60);
    r.Drag(r.ruler->RulerAt(40), r.ruler->RulerAt(40), 3);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toInt(), 0);
}

TEST(Rulers, GuidesReadBackLenientlyUnderAKeyNoIdCanBend)
{
    CModeGuides guides{{10, 40}, {25}};
    EXPECT_EQ(guides.ToText(), QStringLiteral("x:10,40;y:25"));
    EXPECT_EQ(CModeGuides::FromText(guides.ToText()), guides);
    const std::pair<QString, CModeGuides> cases[] = {
        {QString(), {}},
        {QStringLiteral("y:7"), {{}, {7}}},
        {QStringLiteral("x:5,5,-1,70000,abc, 9 ;z:3;y:"), {{5, 9}, {}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CModeGuides::FromText(text), expected) << text.toStdString();
    QString many = QStringLiteral("x:");
    for (int i = 0; i < 100; ++i)
        many += QString::number(i) + QLatin1Char(',');
    EXPECT_EQ(int(CModeGuides::FromText(many).xs.size()), CModeGuides::kMaxGuides);

    const QString key = ModeGuidesKey(QStringLiteral("/home/u/Skins/My skin/My skin.ausp"), QStringLiteral("a/../b"));
    EXPECT_TRUE(key.startsWith(QStringLiteral("Guides/")));
    EXPECT_EQ(key.count(QLatin1Char('/')), 2) << key.toStdString();
    EXPECT_NE(key, ModeGuidesKey(QStringLiteral("/home/u/Skins/My skin/My skin.ausp"), QStringLiteral("a")));
}
