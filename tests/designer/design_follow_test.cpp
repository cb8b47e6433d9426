// A project made from a layered design, in a real main window: New project from
// the design, the user's round trip (change a state in the design, save, see it
// with Follow the design on, undo it), and Update from design as one step.
#ifdef AURALIS_HAVE_DESIGN

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "controls/control_factory.h"
#include "document/skin.h"
#include "document/skin_mode.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "gui_driver.h"
#include "model/project_document.h"
#include "model/settings.h"
#include "panes/new_project_dialog.h"
#include "design_project.h"
#include "shell/command_ids.h"
#include "shell/design_commands.h"
#include "shell/main_frame.h"
#include "shell/project_commands.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

std::string ReadText(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Saves the design the way an editor does: a new file renamed over the old one.
void SaveDesign(const fs::path& path, const std::string& text)
{
    const fs::path temporary = path.string() + ".tmp";
    std::ofstream(temporary, std::ios::binary) << text;
    fs::rename(temporary, path);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

class DesignFollowTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    fs::path design;
    std::unique_ptr<CMainFrame> frame;
    CModalDriver driver;

    void SetUp() override
    {
        UseFreshSettings();
        design = fs::path(temp.path().toStdString()) / "skin.svg";
        fs::copy_file(fs::path(AURALIS_TEST_DATA) / "design" / "skin-inkscape.svg", design);
        frame = std::make_unique<CMainFrame>();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    void TearDown() override
    {
        CSkinProject::Instance().SetModified(false);
        if (CSkinProject::Instance().IsOpen())
            CSkinProject::Instance().Close();
        frame.reset();
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("\n").toStdString();
    }

    // File > New project, "From a layered design...", with the fixture.
    void CreateFromDesign()
    {
        driver.OnDialog<CNewProjectDialog>([this](CNewProjectDialog* dialog) {
            dialog->NameField()->setText(QStringLiteral("Skin"));
            dialog->LocationField()->setText(temp.path());
            dialog->FromDesignChoice()->setChecked(true);
            dialog->DesignFileField()->setText(QString::fromStdString(design.string()));
            dialog->accept();
        });
        driver.Answer(QMessageBox::Ok, &warning);
        ASSERT_TRUE(RunCommand(std::make_unique<CNewProjectCommand>()));
        ASSERT_TRUE(CSkinProject::Instance().IsOpen());
        ASSERT_TRUE(RunCommand(std::make_unique<CSaveProjectCommand>()));
    }

    static CSkinControl& Control(const char* mode, const char* id)
    {
        CSkinMode* m = CSkinProject::Instance().Skin()->FindMode(mode);
        EXPECT_NE(m, nullptr);
        return *FindControl(*m, id);
    }
    static bool ImageIs(CSkinControl& control, const char* state, ColorRef colour)
    {
        const CSkinBitmap* image = control.GetImage(state);
        return image && image->GetPixel(5, 5) == colour;
    }
    static QUndoStack& Stack() { return CMainFrame::Instance()->Document().UndoStack(); }

    CModalDriver::Box warning;
};

TEST_F(DesignFollowTest, ADesignChangedAndSavedShowsWithFollowOnAndUndoTakesItBack)
{
    CreateFromDesign();
    EXPECT_THAT(warning.text.toStdString(), HasSubstr("Full/notes (not a control of the host)"));
    // On Windows the project keeps the path with backslashes, the temporary folder has slashes.
    EXPECT_EQ(fs::path(CSkinProject::Instance().Skin()->DesignFile()).lexically_normal().string(),
              design.lexically_normal().string());
    CSkinControl& play = Control("Full", "play");
    ASSERT_TRUE(play.IsPlaced());
    EXPECT_EQ(play.GetRect(), (CRect{10, 10, 50, 34}));
    play.SetCurrentState("hover");
    EXPECT_TRUE(ImageIs(play, "hover", MakeColor(0, 255, 0)));

    QAction* follow = frame->Action(ID_EDIT_FOLLOW_DESIGN);
    ASSERT_TRUE(follow->isEnabled());
    follow->trigger();
    EXPECT_TRUE(follow->isChecked());
    const int steps = Stack().count();

    SaveDesign(design, Replace(ReadText(design), "fill=\"#00ff00\"", "fill=\"#0000ff\""));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(play, "hover", MakeColor(0, 0, 255)); }, 1000));
    ASSERT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Update from design"));
    EXPECT_TRUE(ImageIs(play, "normal", MakeColor(0, 0xAA, 0))); // what did not change stays

    frame->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(play, "hover", MakeColor(0, 255, 0)); }, 1000));

    // Switched off, the design is no longer followed.
    follow->trigger();
    EXPECT_FALSE(follow->isChecked());
    SaveDesign(design, Replace(ReadText(design), "fill=\"#0000ff\"", "fill=\"#ff0000\""));
    QTest::qWait(800);
    EXPECT_TRUE(ImageIs(play, "hover", MakeColor(0, 255, 0)));
}

TEST_F(DesignFollowTest, UpdateFromDesignMovesAndPlacesAsOneStep)
{
    CreateFromDesign();
    CSkinControl& play = Control("Full", "play");
    CSkinControl& stop = Control("Full", "stop");
    EXPECT_FALSE(stop.IsPlaced()); // it stood past the body
    // play moves 5 pixels right; stop comes inside the body.
    std::string text = ReadText(design);
    for (const char* id : {"full_play_normal", "full_play_hover"})
        text = Replace(text, std::string("id=\"") + id + "\"\n         x=\"10\"", std::string("id=\"") + id + "\"\n         x=\"15\"");
    text = Replace(text, "x=\"180\"", "x=\"150\"");
    text = Replace(text, "y=\"100\"", "y=\"80\"");
    SaveDesign(design, text);

    const int steps = Stack().count();
    EXPECT_TRUE(frame->Action(ID_EDIT_UPDATE_FROM_DESIGN)->isEnabled());
    frame->Action(ID_EDIT_UPDATE_FROM_DESIGN)->trigger();
    EXPECT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(play.GetRect(), (CRect{12, 10, 55, 34})); // pressed stays at 12..48
    EXPECT_TRUE(stop.IsPlaced());
    EXPECT_EQ(stop.GetRect(), (CRect{150, 80, 180, 110}));
    EXPECT_TRUE(CSkinProject::Instance().IsModified());

    frame->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(play.GetRect(), (CRect{10, 10, 50, 34}));
    EXPECT_FALSE(stop.IsPlaced());

    // Once more with nothing new: no step at all.
    frame->Action(ID_EDIT_REDO)->trigger();
    const int after = Stack().count();
    frame->Action(ID_EDIT_UPDATE_FROM_DESIGN)->trigger();
    EXPECT_EQ(Stack().count(), after);
}

TEST_F(DesignFollowTest, NewProjectFromAMissingOrBrokenDesignKeepsTheDialogOpen)
{
    const fs::path broken = fs::path(temp.path().toStdString()) / "broken.svg";
    std::ofstream(broken) << "<svg";
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {"", "Specify design file."},
        {broken.string(), "Unable to create new project.\n\nReason:\nUnable to read design \"" + broken.string() + "\"."},
    };
    const QString saved = QDir::currentPath();
    for (const Case& c : cases) {
        CNewProjectDialog dialog(CNewProjectDialog::NewProject);
        dialog.SetCommit([&] { PrepareProjectFromDesign(CSkinProject::Instance(), dialog.FullLocation(),
                                                        dialog.ProjectName(), dialog.DesignFile()); });
        dialog.show();
        dialog.NameField()->setText(QStringLiteral("Skin"));
        dialog.LocationField()->setText(temp.path());
        dialog.FromDesignChoice()->setChecked(true);
        EXPECT_FALSE(dialog.SkinFileField()->isEnabled());
        EXPECT_TRUE(dialog.DesignFileField()->isEnabled());
        dialog.DesignFileField()->setText(QString::fromStdString(c.file));
        CModalDriver::Box box;
        {
            CModalDriver boxes;
            boxes.Answer(QMessageBox::Ok, &box);
            dialog.OkButton()->click();
            QApplication::processEvents();
        }
        EXPECT_THAT(box.text.toStdString(), HasSubstr(c.message));
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_NE(dialog.focusWidget(), nullptr);
        EXPECT_EQ(dialog.focusWidget()->objectName(), "DesignFile");
        EXPECT_FALSE(fs::exists(fs::path(temp.path().toStdString()) / "Skin"));
    }
    QDir::setCurrent(saved);
}

#endif // AURALIS_HAVE_DESIGN
