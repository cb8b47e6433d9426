// The control info and select-by-image dialogs, driven as a user drives them.
#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include "catalog/host_catalog.h"
#include "panes/control_info_dialog.h"
#include "panes/select_control_dialog.h"

namespace {

// Checks the two dialogs from the outside: it feeds them key, mouse and accessibility events, then
// reads back their texts, their choice and the pixels of their rendered picture. Expected
// rectangles mostly come from the shared catalog through OwnRect, in host picture pixels. Outlines
// are recognised by colour alone: TopEdgeShare tells solid from dashed along one edge, and
// CountColour proves that a colour is present in or absent from an area. Tests that send input
// show the dialog and wait for its window to be exposed first. A dialog that has closed is not
// reused; the next case builds a new one.
const CHostCatalog& Cat() { return CHostCatalog::Instance(); }

// Returns the first placement of that kind, or an empty rectangle when the control has none. The
// result of Find is dereferenced unchecked, so the id must be one the catalog knows.
CRect OwnRect(const char* id, PlacementKind kind)
{
    for (const PlacementRect& p : Cat().Find(id)->placements)
        if (p.kind == kind)
            return p.Rect();
    return {};
}

// Share of the pixels on a rectangle's top edge (between its corners) that have `colour`.
double TopEdgeShare(const QImage& image, const CRect& r, QRgb colour)
{
    // A solid edge gives exactly 1.0, a missing one 0.0 and a dashed one something between, which
    // is why callers test dashes with a range. Two pixels are left out at each end, so a rectangle
    // from 10 to 74 is sampled from x = 12 to 72. Alpha is masked off, and only red, green and
    // blue count.
    int hits = 0, all = 0;
    for (int x = r.left + 2; x <= r.right - 2; ++x, ++all)
        hits += (image.pixel(x, r.top) & 0xFFFFFF) == (colour & 0xFFFFFF);
    // A rectangle too narrow to have a sample gives 0.0 instead of a division by zero.
    return all ? double(hits) / all : 0.0;
}

int CountColour(const QImage& image, QRgb colour, const QRect& area)
{
    // QRect's right() and bottom() are the last pixels inside it, so both loops include them. The
    // area must lie within the image.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Red outlines placements in the info dialog. In the select dialog a zone is outlined in dark
// blue, and in yellow while the pointer is over it.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kDarkBlue = qRgb(0, 0, 160);
const QRgb kYellow = qRgb(255, 255, 0);
const QRect kWhole(0, 0, kHostPictureWidth, kHostPictureHeight);

} // namespace

TEST(ControlInfoDialog, ShowsIdTypeAndMenuPlace)
{
    // The menu place and the picture are expected separately: `status_panel` has "N/a" as its menu
    // place and still shows a picture, while `minimize` has neither.
    struct Case { const char* id; const char* type; const char* hierarchy; bool notApplicable; };
    const Case cases[] = {
        {"main_menu", "main menu button", "N/a", true},
        {"minimize", "minimize button", "N/a", true},
        {"new", "button", "File - New", false},
        {"save_repaired_mp3_file_as", "button", "File - Save special - Save repaired MP3 file as", false},
        {"status_panel", "panel", "N/a", false},
        {"list_steps", "combo box", "N/a", false},
        // An id the catalog does not know (ids match exactly) has no place to show.
        {"PLAY", "", "N/a", true},
    };
    for (const Case& c : cases) {
        CControlInfoDialog dialog(Cat(), c.id);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.id) + " : info");
        EXPECT_EQ(dialog.IdText(), c.id);
        EXPECT_EQ(dialog.TypeText(), c.type) << c.id;
        EXPECT_EQ(dialog.HierarchyText(), c.hierarchy) << c.id;
        EXPECT_EQ(dialog.Picture()->ShowsNotApplicable(), c.notApplicable) << c.id;
    }
}

TEST(ControlInfoDialog, OutlinesThePlacementsInRed)
{
    {
        // `new`: the File title dashed, the toolbar button solid.
        CControlInfoDialog dialog(Cat(), "new");
        const QImage image = dialog.Picture()->Render();
        const double title = TopEdgeShare(image, OwnRect("new", PlacementKind::MenuTitle), kRed);
        const double button = TopEdgeShare(image, OwnRect("new", PlacementKind::Toolbar), kRed);
        // The bounds are wide so that the test does not depend on the exact dash length or on
        // where the pattern starts, yet they exclude both a solid line and a missing one.
        EXPECT_GT(title, 0.3);
        EXPECT_LT(title, 0.9);
        EXPECT_EQ(button, 1.0);
        EXPECT_EQ(CountColour(image, kRed, QRect(0, 80, 413, 370)), 0); // nothing in the body
    }
    {
        // `status_panel`: one solid rectangle and nothing over the menus.
        CControlInfoDialog dialog(Cat(), "status_panel");
        const QImage image = dialog.Picture()->Render();
        EXPECT_EQ(TopEdgeShare(image, OwnRect("status_panel", PlacementKind::Window), kRed), 1.0);
        EXPECT_EQ(CountColour(image, kRed, QRect(0, 0, 413, 80)), 0);
    }
    {
        // `main_menu`: no picture, "N/a" on the button face.
        CControlInfoDialog dialog(Cat(), "main_menu");
        const QImage image = dialog.Picture()->Render();
        EXPECT_EQ(CountColour(image, kRed, kWhole), 0);
        // The face colour is taken from the widget's own palette because it varies with the style
        // and colour scheme.
        const QRgb face = dialog.Picture()->palette().color(QPalette::Button).rgb();
        EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, face & 0xFFFFFF);
        const QRect middle(kHostPictureWidth / 2 - 40, kHostPictureHeight / 2 - 16, 80, 32);
        // The area has 80 x 32 = 2560 pixels and the limit is 2304, so at least 257 of them must
        // differ from the face, which shows that text was drawn there.
        EXPECT_LT(CountColour(image, face, middle), middle.width() * middle.height() * 9 / 10);
        EXPECT_EQ(CountColour(image, face, QRect(0, 0, 413, 150)), 413 * 150); // the text stays in the middle
    }
}

TEST(ControlInfoDialog, OkAndEscapeClose)
{
    for (bool useEscape : {false, true}) {
        CControlInfoDialog dialog(Cat(), "play");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (useEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.findChild<QPushButton*>()->click();
        // Both ways of closing act within the event call itself, so no wait is needed before this
        // check.
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(SelectControlDialog, ZonesFollowTheGrouping)
{
    // Counts the zones that stand for a menu group instead of a single control.
    auto groups = [](const CSelectControlDialog& d) {
        return std::count_if(d.Zones().begin(), d.Zones().end(), [](const SelectZone& z) { return z.IsGroup(); });
    };
    // The second argument picks the grouping: 0 by interface, 1 by type. The 8 menu groups are the
    // whole difference in the totals, 79 - 8 = 71, so a control added to the catalog may change
    // both numbers.
    CSelectControlDialog byInterface(Cat(), 0);
    EXPECT_EQ(byInterface.Zones().size(), 79u);
    EXPECT_EQ(groups(byInterface), 8);
    EXPECT_EQ(byInterface.windowTitle(), "Select control");
    EXPECT_EQ(byInterface.Picture()->pos(), QPoint(7, 7));

    CSelectControlDialog byType(Cat(), 1);
    EXPECT_EQ(byType.Zones().size(), 71u);
    EXPECT_EQ(groups(byType), 0);

    // Dashed dark blue over the menu bar only when there are menu groups.
    const QRect menuRow(0, 27, 413, 20); // above the toolbar outlines
    EXPECT_GT(CountColour(byInterface.Picture()->Render(), kDarkBlue, menuRow), 100);
    EXPECT_EQ(CountColour(byType.Picture()->Render(), kDarkBlue, menuRow), 0);
}

TEST(SelectControlDialog, HoverMovesTheYellowOutlineAndLeavingRemovesIt)
{
    CSelectControlDialog dialog(Cat(), 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CZonePicture* picture = dialog.Picture();
    // Gives -1 for an unknown id, which is also what HoveredZone gives when nothing is hovered.
    // The outline checks that follow each comparison keep the two from being confused.
    auto indexOf = [&](const char* id) {
        for (std::size_t i = 0; i < dialog.Zones().size(); ++i)
            if (dialog.Zones()[i].controlId == id)
                return static_cast<int>(i);
        return -1;
    };
    const CRect play = OwnRect("play", PlacementKind::Window);
    const CRect pause = OwnRect("pause", PlacementKind::Window);

    // The starting picture has to be free of yellow, or the later counts could not tell a hover
    // outline from the drawing underneath.
    EXPECT_EQ(CountColour(picture->Render(), kYellow, kWhole), 0);
    // Host picture coordinates are passed to the widget as they are, which fits only while the
    // picture is shown at full size; FitTheScreen multiplies by Scale() instead.
    QTest::mouseMove(picture, QPoint(play.left + 5, play.top + 5));
    EXPECT_EQ(picture->HoveredZone(), indexOf("play"));
    QImage image = picture->Render();
    EXPECT_EQ(TopEdgeShare(image, play, kYellow), 1.0);
    EXPECT_EQ(TopEdgeShare(image, pause, kDarkBlue), 1.0);

    QTest::mouseMove(picture, QPoint(pause.left + 5, pause.top + 5));
    EXPECT_EQ(picture->HoveredZone(), indexOf("pause"));
    image = picture->Render();
    EXPECT_EQ(TopEdgeShare(image, pause, kYellow), 1.0);
    EXPECT_EQ(TopEdgeShare(image, play, kDarkBlue), 1.0);

    // A menu title hovers dashed yellow.
    QTest::mouseMove(picture, QPoint(10, 35));
    // Stops the test here when nothing is hovered, since the index is used on Zones() next.
    ASSERT_GE(picture->HoveredZone(), 0);
    EXPECT_EQ(dialog.Zones()[picture->HoveredZone()].groupPath, "Menu|File");
    const double dashed = TopEdgeShare(picture->Render(), dialog.Zones()[picture->HoveredZone()].rect, kYellow);
    EXPECT_GT(dashed, 0.3);
    EXPECT_LT(dashed, 0.9);

    // The leave event is sent directly, so the result does not depend on where the real pointer
    // is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture, &leave);
    EXPECT_EQ(picture->HoveredZone(), -1);
    EXPECT_EQ(CountColour(picture->Render(), kYellow, kWhole), 0);
}

TEST(SelectControlDialog, AClickChoosesTheControlOrTheMenuGroupAndCloses)
{
    // A choice names either a control or a menu group, and the other field stays empty.
    struct Case { QPoint at; const char* controlId; const char* groupPath; };
    const CRect play = OwnRect("play", PlacementKind::Window);
    const Case cases[] = {
        {QPoint(play.left + 10, play.top + 10), "play", ""},
        {QPoint(12, 38), "", "Menu|File"},
        {QPoint(220, 113), "status", ""}, // a label inside the status panel stays reachable
    };
    for (const Case& c : cases) {
        CSelectControlDialog dialog(Cat(), 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.Picture(), Qt::LeftButton, {}, c.at);
        ASSERT_TRUE(dialog.Choice().has_value()) << c.controlId << c.groupPath;
        EXPECT_EQ(dialog.Choice()->controlId, c.controlId);
        EXPECT_EQ(dialog.Choice()->groupPath, c.groupPath);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }

    // Outside every zone, or with another button, nothing happens.
    CSelectControlDialog dialog(Cat(), 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.Picture(), Qt::LeftButton, {}, QPoint(100, 10));
    // This is the very point where a left click chose `play` above, so only the button can explain
    // why nothing is chosen.
    QTest::mouseClick(dialog.Picture(), Qt::RightButton, {}, QPoint(play.left + 10, play.top + 10));
    EXPECT_FALSE(dialog.Choice().has_value());
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Choice().has_value());
}

// A screen too small for the host picture at full size (the test screen; and 1600 x
// 1000 at 200 %, 800 x 500 to the program, in the run that sets that screen up): both
// dialogs showing it stay whole on the screen, and clicks still find the zones.
TEST(HostPictureDialogs, FitTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Child widgets know their position only relative to their parent, so it is mapped to the
    // screen before comparing. The dialogs themselves are checked by frameGeometry, which includes
    // the title bar and borders.
    auto onScreen = [&](const QWidget& w) {
        return area.contains(QRect(w.mapToGlobal(QPoint(0, 0)), w.size()));
    };
    {
        CControlInfoDialog dialog(Cat(), "new");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(area.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().height() << " high on a screen of " << area.height();
        const QPushButton* ok = dialog.findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(onScreen(*ok));
        EXPECT_TRUE(onScreen(*dialog.Picture()));
        // Shrinking is demanded only on low screens; on a higher one the picture may keep its full
        // size.
        if (area.height() < 700) { // the picture alone is 450 high
            EXPECT_LT(dialog.Picture()->Scale(), 1.0);
        }
    }
    {
        CSelectControlDialog dialog(Cat(), 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(area.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().height() << " high on a screen of " << area.height();
        CZonePicture* picture = dialog.Picture();
        const CRect play = OwnRect("play", PlacementKind::Window);
        const QPointF centre((play.left + play.right) / 2.0, (play.top + play.bottom) / 2.0);
        // Turns a host picture point into a widget point: at a scale of 0.5, (100, 200) becomes
        // (50, 100). Rounding happens once, after scaling, so the click stays near the centre of
        // the zone.
        QTest::mouseClick(picture, Qt::LeftButton, {}, (centre * picture->Scale()).toPoint());
        ASSERT_TRUE(dialog.Choice().has_value());
        EXPECT_EQ(dialog.Choice()->controlId, "play");
    }
}

TEST(SelectControlDialog, ScreenReadersFindEveryZoneAsAChildThatChoosesIt)
{
    CSelectControlDialog dialog(Cat(), 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(dialog.Picture());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->text(QAccessible::Name), "Auralis main window");
    // The same 79 zones as in the grouping by interface, so menu groups are children too.
    ASSERT_EQ(picture->childCount(), 79);

    QAccessibleInterface* play = nullptr;
    QStringList names;
    for (int i = 0; i < picture->childCount(); ++i) {
        QAccessibleInterface* zone = picture->child(i);
        ASSERT_NE(zone, nullptr);
        // Parent, child and index must agree in both directions, because screen readers walk the
        // tree either way.
        EXPECT_EQ(zone->parent(), picture);
        EXPECT_EQ(picture->indexOfChild(zone), i);
        EXPECT_EQ(zone->role(), QAccessible::Button);
        names << zone->text(QAccessible::Name);
        if (zone->text(QAccessible::Name) == "play")
            play = zone;
    }
    EXPECT_TRUE(names.contains("File menu"));
    EXPECT_FALSE(names.contains(QString()));
    ASSERT_NE(play, nullptr);
    const CRect r = OwnRect("play", PlacementKind::Window);
    // Accessible rectangles are in screen coordinates. CRect's right and bottom lie just outside
    // the rectangle, so plain differences give the size.
    EXPECT_EQ(play->rect(), QRect(dialog.Picture()->mapToGlobal(QPoint(r.left, r.top)), QSize(r.right - r.left, r.bottom - r.top)));
    EXPECT_EQ(picture->childAt(play->rect().center().x(), play->rect().center().y()), play);

    // Pressing it is a click on it.
    ASSERT_NE(play->actionInterface(), nullptr);
    // Goes through the accessibility action without any mouse event, and must still end in the
    // same choice and the same accepted result as a click.
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(dialog.Choice().has_value());
    EXPECT_EQ(dialog.Choice()->controlId, "play");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
