// The control info and select-by-image commands, run from the main window on
// an open project.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include "catalog/host_catalog.h"
#include "controls/skin_control.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "gui_driver.h"
#include "panes/control_info_dialog.h"
#include "panes/select_control_dialog.h"
#include "panes/skin_tree_view.h"
#include "shell/info_commands.h"
#include "shell/main_frame.h"
#include "shell/project_commands.h"
#include "model/settings.h"
#include "native_paths.h"

namespace fs = std::filesystem;

namespace {

// The sample project with `play` taken out of the Compact mode, open in a main window.
class InfoCommandsTest : public ::testing::Test
{
protected:
    // Declared first, so it is destroyed last: the directory is deleted only after the window and
    // the driver are gone.
    QTemporaryDir temp;
    fs::path folder;
    std::unique_ptr<CMainFrame> frame;
    CModalDriver driver;

    void SetUp() override
    {
        UseFreshSettings();
        folder = fs::path(NativeString(temp.path())) / "Sample";
        fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", folder, fs::copy_options::recursive);
        const fs::path file = folder / "Sample.ausp";
        std::stringstream text;
        // Reads the whole file at once. The input stream is a temporary, so the file is closed
        // again before it is rewritten below.
        text << std::ifstream(file).rdbuf();
        std::string s = text.str();
        const size_t play = s.find("<button id=\"play\"");
        ASSERT_NE(play, std::string::npos);
        // Erases up to and including the newline: with the match at 100 and the newline at 140, 41
        // characters go. This relies on the button's element filling one line.
        s.erase(play, s.find('\n', play) + 1 - play);
        // This temporary stream flushes and closes at the semicolon, so the open command below
        // reads the complete text.
        std::ofstream(file, std::ios::trunc) << s;

        frame = std::make_unique<CMainFrame>();
        frame->show();
        ASSERT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(file.string())));
        Skin().SetCurrentMode(Skin().FindMode("Compact"));
        frame->SelectTreeItemOf(Skin().CurrentMode(), true);
    }

    // Runs even when an ASSERT in SetUp stopped early, so `frame` may still be null here; reset()
    // accepts that.
    void TearDown() override
    {
        CSkinProject::Instance().Close();
        frame.reset();
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("\n").toStdString();
    }

    // Valid only between the open command in SetUp and Close() in TearDown, since the pointer is
    // dereferenced unchecked.
    static CSkin& Skin() { return *CSkinProject::Instance().Skin(); }
    static CSkinMode& Mode() { return *Skin().CurrentMode(); }

    // Runs the select command and clicks at `at` in its picture.
    void ClickInSelectDialog(QPoint at)
    {
        // Registered before the command runs, because the dialog is handled inside RunCommand. The
        // handler neither accepts nor rejects: the click itself has to finish the dialog.
        driver.OnDialog<CSelectControlDialog>([at](CSelectControlDialog* dialog) {
            QTest::mouseMove(dialog->Picture(), at);
            QTest::mouseClick(dialog->Picture(), Qt::LeftButton, {}, at);
        });
        EXPECT_TRUE(RunCommand(std::make_unique<CSelectControlCommand>()));
    }

    // The cast is unchecked and passes null through, so tests assert the result before using it.
    CSkinTreeItem* TreeItem() const { return static_cast<CSkinTreeItem*>(frame->SkinTree()->currentItem()); }
};

// Gives the first Window placement of a control. `id` must be in the catalog, as the result of
// Find is dereferenced directly.
CRect WindowRectOf(const char* id)
{
    for (const PlacementRect& p : CHostCatalog::Instance().Find(id)->placements)
        if (p.kind == PlacementKind::Window)
            return p.Rect();
    return {};
}

} // namespace

TEST_F(InfoCommandsTest, InfoShowsTheSelectedControl)
{
    Mode().SetSelectedControl(Mode().GetControlSet().at("new").get());
    // Filled inside the handler and compared after the command, so no expectation touches the
    // dialog once it has closed.
    QString caption, type;
    driver.OnDialog<CControlInfoDialog>([&](CControlInfoDialog* dialog) {
        caption = dialog->windowTitle();
        type = dialog->TypeText();
        dialog->accept();
    });
    EXPECT_TRUE(RunCommand(std::make_unique<CControlInfoCommand>()));
    EXPECT_EQ(caption, "new : info");
    EXPECT_EQ(type, "button");
}

TEST_F(InfoCommandsTest, ClickOnPlaySelectsItEvenWhenNotPlaced)
{
    const CRect play = WindowRectOf("play");
    // Five pixels in from the corner, clear of the edge. Catalog coordinates are used as picture
    // coordinates without scaling.
    ClickInSelectDialog(QPoint(play.left + 5, play.top + 5));

    ASSERT_NE(Mode().SelectedControl(), nullptr);
    EXPECT_EQ(Mode().SelectedControl()->GetId(), "play");
    EXPECT_FALSE(Mode().SelectedControl()->IsPlaced());
    ASSERT_NE(TreeItem(), nullptr);
    EXPECT_EQ(TreeItem()->ItemControl(), Mode().SelectedControl());
    EXPECT_EQ(TreeItem()->ItemMode(), &Mode());
}

TEST_F(InfoCommandsTest, ClickOnTheFileTitleSelectsTheFileGroup)
{
    // A fixed point in the picture, so this test depends on where the File title is drawn.
    ClickInSelectDialog(QPoint(12, 38));

    ASSERT_NE(TreeItem(), nullptr);
    EXPECT_EQ(TreeItem()->text(0), "File");
    ASSERT_NE(TreeItem()->parent(), nullptr);
    EXPECT_EQ(TreeItem()->parent()->text(0), "Menu");
    EXPECT_EQ(TreeItem()->ItemKind(), CSkinTreeItem::Group);
    EXPECT_EQ(TreeItem()->ItemMode(), &Mode());
    EXPECT_TRUE(TreeItem()->isExpanded());
}

TEST_F(InfoCommandsTest, EscapeChoosesNothing)
{
    // Selecting a control first lets the test tell an untouched selection from a cleared one.
    Mode().SetSelectedControl(Mode().GetControlSet().at("exit").get());
    driver.OnDialog<CSelectControlDialog>([](CSelectControlDialog* dialog) { dialog->reject(); });
    // Cancelling still counts as success: the command returns true.
    EXPECT_TRUE(RunCommand(std::make_unique<CSelectControlCommand>()));
    EXPECT_EQ(Mode().SelectedControl()->GetId(), "exit");
}
