// The start page of the empty window: recent projects with their first mode's
// body as a picture, and the buttons that begin.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "io/skin_bitmap.h"
#include "panes/start_page.h"

namespace {

// A project file naming `modes`, each with a body of its own colour.
QString MakeProject(const QTemporaryDir& dir, const QString& name,
                    const std::vector<std::pair<std::string, ColorRef>>& modes)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    std::string xml = "<skin id=\"" + name.toStdString() + "\">\n";
    for (const auto& [id, colour] : modes) {
        xml += "<skinmode id=\"" + id + "\"/>\n";
        const QString modeFolder = folder + QStringLiteral("/bitmaps/") + QString::fromStdString(id);
        if (QDir().mkpath(modeFolder)) {
            CSkinBitmap body;
            body.CreateFilled(80, 40, colour);
            body.SaveFile((modeFolder + QStringLiteral("/body.bmp")).toStdString());
        }
    }
    xml += "</skin>\n";
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".ausp");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(xml.c_str());
    return file;
}

} // namespace

TEST(StartPage, ListsRecentProjectsWithTheirFirstModesBodyAndStartsCommands)
{
    QTemporaryDir dir;
    const QString two = MakeProject(dir, QStringLiteral("Two"),
                                    {{"Wide", MakeColor(0, 0, 255)}, {"Compact", MakeColor(255, 0, 0)}});
    const QString hostile = MakeProject(dir, QStringLiteral("Hostile"), {});
    {
        // A mode id that climbs out of the project is never followed.
        QFile out(hostile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<skin id=\"h\"><skinmode id=\"../../Two/bitmaps/Compact\"/></skin>");
    }
    const QString gone = dir.filePath(QStringLiteral("Gone/Gone.ausp"));

    // Compact comes before Wide: its red body is the picture, shrunk to fit.
    const QImage thumbnail = CStartPage::FirstModeThumbnail(two, 40);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(40, 20));
    EXPECT_EQ(thumbnail.pixelColor(20, 10), QColor(255, 0, 0));
    EXPECT_TRUE(CStartPage::FirstModeThumbnail(hostile, 40).isNull());
    EXPECT_TRUE(CStartPage::FirstModeThumbnail(gone, 40).isNull());

    CStartPage page;
    QAction newProject(QStringLiteral("&New project..."));
    QAction open(QStringLiteral("&Open project..."));
    QAction tutorial(QStringLiteral("&Tutorial"));
    page.SetActions(&newProject, &open, &tutorial);
    page.SetRecentProjects({two, hostile, gone});
    ASSERT_EQ(page.RecentList()->count(), 3);
    EXPECT_TRUE(page.RecentList()->item(0)->text().startsWith(QStringLiteral("Two\n")));
    page.resize(700, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The pictures come after the page is shown, not before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.LoadingThumbnails(); }));

    QSignalSpy opened(&open, &QAction::triggered);
    for (QToolButton* button : page.findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("&Open project..."))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened.count(), 1);

    QSignalSpy chosen(&page, &CStartPage::RecentChosen);
    page.RecentList()->setFocus();
    page.RecentList()->setCurrentRow(0);
    QTest::keyClick(page.RecentList(), Qt::Key_Down);
    QTest::keyClick(page.RecentList(), Qt::Key_Up);
    QTest::keyClick(page.RecentList(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), two);
}
