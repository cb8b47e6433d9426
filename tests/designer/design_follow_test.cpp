// A project made from a layered design, in a real main window: New project from
// the design, the user's round trip (change a state in the design, save, see it
// with Follow the design on, undo it), and Update from design as one step.
#ifdef AURALIS_HAVE_DESIGN

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
#include "model/undo_steps.h"
#include "panes/new_project_dialog.h"
#include "design_project.h"
#include "shell/command_ids.h"
#include "shell/design_commands.h"
#include "shell/main_frame.h"
#include "shell/project_commands.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Edits a copy of a layered SVG design on disk and checks how the open project takes the change
// up. The fixture puts the copy in a temporary folder, and CreateFromDesign makes and saves a
// project from it, which has to come before a control is looked up. The tests then change the file
// through ReadText, Replace and SaveDesign, and compare rectangles, pixels and the number of undo
// steps. The last test stays in the New project dialog and checks that a failed commit leaves it
// open.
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
    // The stream is a temporary object, so it is flushed and closed at the end of this statement,
    // before the rename puts the complete file in place.
    std::ofstream(temporary, std::ios::binary) << text;
    fs::rename(temporary, path);
}

// Changes the first occurrence only. If the text is not found, the test fails with the missing
// text in the message, so a changed fixture cannot pass for a design that had no effect.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Everything below `folder`: each file's bytes, each folder as an empty entry.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        const std::u8string relative = fs::relative(e.path(), folder).generic_u8string();
        const std::string name(relative.begin(), relative.end());
        entries[name] = e.is_directory() ? std::string("<folder>") : ReadText(e.path());
    }
    return entries;
}

// The text from `from` up to and including the next `to`, taken out.
std::string Cut(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos)
        return text;
    const size_t end = text.find(to, at);
    EXPECT_NE(end, std::string::npos) << to;
    return text.erase(at, end == std::string::npos ? 0 : end + to.size() - at);
}

} // namespace

// The project is a singleton that outlives each test, while the window and the folder belong to
// the fixture, so TearDown has to close the project or the next test would start with it open.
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
        // Checked after the window is gone, so that a message box raised while closing counts too.
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("\n").toStdString();
    }

    // File > New project, "From a layered design...", with the fixture.
    void CreateFromDesign()
    {
        // The answers are set up before the command runs, because the modal dialog holds
        // RunCommand until it is closed.
        driver.OnDialog<CNewProjectDialog>([this](CNewProjectDialog* dialog) {
            dialog->NameField()->setText(QStringLiteral("Skin"));
            dialog->LocationField()->setText(temp.path());
            dialog->FromDesignChoice()->setChecked(true);
            dialog->DesignFileField()->setText(QString::fromStdString(design.string()));
            dialog->accept();
        });
        driver.Answer(QMessageBox::Ok, &warning);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(RunCommand(std::make_unique<CNewProjectCommand>()));
        ASSERT_TRUE(CSkinProject::Instance().IsOpen());
        ASSERT_TRUE(RunCommand(std::make_unique<CSaveProjectCommand>()));
    }

    // The mode and the control must exist in the open project. The tests keep the reference across
    // updates and undo, so they rely on a control being changed in place, not replaced.
    static CSkinControl& Control(const char* mode, const char* id)
    {
        CSkinMode* m = CSkinProject::Instance().Skin()->FindMode(mode);
        EXPECT_NE(m, nullptr);
        return *FindControl(*m, id);
    }
    // The pixel is counted from the image's own corner, so moving the control does not matter. A
    // state without an image gives false, which lets the tests poll this.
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
    // The id and the x on the next line are matched together, so only that element moves. A bare
    // x="10" would hit whichever element comes first. This depends on the line break and
    // indentation in the fixture.
    for (const char* id : {"full_play_normal", "full_play_hover"})
        text = Replace(text, std::string("id=\"") + id + "\"\n         x=\"10\"", std::string("id=\"") + id + "\"\n         x=\"15\"");
    text = Replace(text, "x=\"180\"", "x=\"150\"");
    text = Replace(text, "y=\"100\"", "y=\"80\"");
    SaveDesign(design, text);

    const int steps = Stack().count();
    EXPECT_TRUE(frame->Action(ID_EDIT_UPDATE_FROM_DESIGN)->isEnabled());
    frame->Action(ID_EDIT_UPDATE_FROM_DESIGN)->trigger();
    EXPECT_EQ(Stack().count(), steps + 1);
    // The rectangle spans all the states: the left is the smaller of 15 and 12, the right is 50 +
    // 5 = 55. The control therefore grows from 40 to 43 pixels wide.
    EXPECT_EQ(play.GetRect(), (CRect{12, 10, 55, 34})); // pressed stays at 12..48
    EXPECT_TRUE(stop.IsPlaced());
    EXPECT_EQ(stop.GetRect(), (CRect{150, 80, 180, 110}));
    EXPECT_TRUE(CSkinProject::Instance().IsModified());

    frame->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(play.GetRect(), (CRect{10, 10, 50, 34}));
    EXPECT_FALSE(stop.IsPlaced());

    // Once more with nothing new: no step at all.
    frame->Action(ID_EDIT_REDO)->trigger();
    // The redo makes the project match the design again. The count includes undone steps, so the
    // redo itself leaves it unchanged.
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

// The user's round trip for what the design gains and loses: a control or a mode
// added, a control or a mode dropped. With Follow the design on, the saved design
// shows as one step; Undo puts the project back, its files on disk included.
struct RoundTrip {
    const char* name;
    std::function<std::string(std::string)> edit;
    std::function<bool()> shown;  // in the project once the update arrived
    std::function<bool()> before; // and again after Undo
};

void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class DesignRoundTripTest : public DesignFollowTest, public ::testing::WithParamInterface<RoundTrip>
{
};

namespace {

CSkinMode* Mode(const char* id) { return CSkinProject::Instance().Skin()->FindMode(id); }
bool Placed(const char* mode, const char* id)
{
    CSkinMode* m = Mode(mode);
    return m && FindControl(*m, id)->IsPlaced();
}

const RoundTrip kRoundTrips[] = {
    {"NewControl",
     [](std::string text) { return Replace(Replace(text, "x=\"180\"", "x=\"150\""), "y=\"100\"", "y=\"80\""); },
     [] { return Placed("Full", "stop") && FindControl(*Mode("Full"), "stop")->GetRect() == CRect{150, 80, 180, 110}; },
     [] { return !Placed("Full", "stop"); }},
    // minimize is placed by hand (below): the update leaves it.
    {"DroppedControl",
     [](std::string text) { return Cut(text, "<rect\n       inkscape:label=\"exit\"", "/>"); },
     [] { return !Placed("Full", "exit") && Placed("Full", "minimize"); },
     [] { return Placed("Full", "exit") && Placed("Full", "minimize"); }},
    {"NewMode",
     [](std::string text) {
         return Replace(text, "</svg>",
                        "<g inkscape:groupmode=\"layer\" inkscape:label=\"Wide\" id=\"layer_wide\" transform=\"translate(0,215)\">"
                        "<rect inkscape:label=\"body\" id=\"wide_body\" x=\"0\" y=\"0\" width=\"100\" height=\"20\" fill=\"#404040\"/>"
                        "<rect inkscape:label=\"play\" id=\"wide_play\" x=\"5\" y=\"5\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>"
                        "</g></svg>");
     },
     [] {
         if (!Placed("Wide", "play"))
             return false;
         const CSkinBitmap* image = FindControl(*Mode("Wide"), "play")->GetImage("normal");
         return image && image->GetPixel(5, 5) == MakeColor(0, 255, 0);
     },
     [] { return Mode("Wide") == nullptr; }},
    {"DroppedMode",
     [](std::string text) {
         return Cut(text, "<g\n     inkscape:groupmode=\"layer\"\n     inkscape:label=\"Compact\"", "\n  </g>\n");
     },
     [] { return Mode("Compact") == nullptr && Mode("Full") != nullptr; },
     [] { return Mode("Compact") != nullptr; }},
};

} // namespace

TEST_P(DesignRoundTripTest, ShowsWithFollowOnAndUndoGivesItAllBack)
{
    const RoundTrip& c = GetParam();
    CreateFromDesign();
    CSkinControl& minimize = Control("Full", "minimize");
    EditControl(minimize, [&] {
        minimize.SetRect({120, 60, 140, 80});
        TogglePlacement(*Mode("Full"), "minimize");
    });
    frame->Action(ID_EDIT_FOLLOW_DESIGN)->trigger();
    ASSERT_TRUE(frame->Action(ID_EDIT_FOLLOW_DESIGN)->isChecked());
    ASSERT_TRUE(c.before());
    const int steps = Stack().count();
    const fs::path project = fs::path(temp.path().toStdString()) / "Skin";
    const auto files = Snapshot(project);
    // The watch on the design's folder (the project was just written beside it) is
    // armed again first: Wine drops a change made before that, Windows keeps it
    // (tests/windows/wine_limits).
    QTest::qWait(300);

    SaveDesign(design, c.edit(ReadText(design)));
    EXPECT_TRUE(QTest::qWaitFor(c.shown, 1000));
    ASSERT_EQ(Stack().count(), steps + 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Update from design"));

    frame->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(c.before());
    EXPECT_EQ(Snapshot(project), files);
    frame->Action(ID_EDIT_REDO)->trigger();
    EXPECT_TRUE(c.shown());
    // Nothing new since: an update now changes nothing.
    frame->Action(ID_EDIT_UPDATE_FROM_DESIGN)->trigger();
    EXPECT_EQ(Stack().count(), steps + 1);
}

INSTANTIATE_TEST_SUITE_P(DesignChanges, DesignRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

#endif // AURALIS_HAVE_DESIGN
