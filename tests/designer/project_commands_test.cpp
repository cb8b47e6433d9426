// The project commands as the user drives them through the main window: real
// dialogs and message boxes, real project folders on disk.
#include <filesystem>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include "document/skin.h"
#include "document/skin_project.h"
#include "fresh_settings.h"
#include "io/file_system.h"
#include "gui_driver.h"
#include "native_paths.h"
#include "panes/body_editor_view.h"
#include "panes/new_project_dialog.h"
#include "shell/command_ids.h"
#include "shell/main_frame.h"
#include "shell/project_commands.h"
#include "shell/recent_project_list.h"
#include "model/settings.h"

namespace fs = std::filesystem;

namespace {

// The whole window title while no project is open, and the title of the message boxes checked
// here. With a project it becomes the tail: "Sample - " or, when modified, "Sample * - " goes
// before it.
const char* const kTitle = "Auralis Skin Design Tool";

// Gives each test its own temporary folder and fresh settings, while the project itself is one
// instance shared by the whole process. Tests declare their frame and driver as locals, so both
// are destroyed before TearDown closes the project that is left over.
class ProjectCommandsTest : public ::testing::Test
{
protected:
    // Removed with its contents when the fixture is destroyed, which is after TearDown has run.
    QTemporaryDir temp;
    // Taken while the fixture is constructed, before a test or a dialog can move the current
    // folder.
    QString savedCurrent = QDir::currentPath();

    void SetUp() override
    {
        // Has to come before the first CMainFrame: the frame reads the recent list from the
        // settings, and entries of an earlier test would break the checks on an empty or one-entry
        // list.
        UseFreshSettings();
    }
    void TearDown() override
    {
        // Several tests end with a project still open, some of them modified. The instance
        // outlives them, so without this the next test would start with that project.
        if (CSkinProject::Instance().IsOpen())
            CSkinProject::Instance().Close();
        // Must happen before `temp` is destroyed: Windows does not remove a folder that is the
        // current one of a process.
        QDir::setCurrent(savedCurrent);
    }

    static CSkinProject& Project() { return CSkinProject::Instance(); }

    // A copy of the sample project under `folder`; returns its project file.
    std::string CopySample(const QString& folder = QStringLiteral("Sample"))
    {
        // Only the folder takes the given name, the project file stays Sample.ausp: "My Skins"
        // gives <temp>/My Skins/Sample.ausp. Native separators let the result be compared directly
        // with the paths the program reports.
        const fs::path target = fs::path(NativeString(temp.path())) / folder.toStdString();
        // Tests edit, rename and delete files of the project, so they work on a copy and leave the
        // source tree alone. The recursive option brings the bitmaps folder along; a failed copy
        // throws and so fails the test.
        fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", target, fs::copy_options::recursive);
        return (target / "Sample.ausp").string();
    }

    static bool WriteFile(const QString& path, const QByteArray& bytes)
    {
        // An existing file is truncated. A missing parent folder makes the open fail and the
        // result false. The destructor closes the file, so the bytes are written out by the time
        // the caller goes on.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Runs a menu command the way a click does, once the window has enabled it.
    static void Choose(CMainFrame& frame, int id)
    {
        // Enabled states follow the project when UpdateState runs, so a command that a direct call
        // has just made possible would still look disabled without this.
        frame.UpdateState();
        QAction* action = frame.Action(id);
        // A failed ASSERT leaves this helper, not the test that called it: the failure is
        // recorded, the command is not run and the test continues after Choose.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        // Brings title and actions up to date, so a test can check windowTitle() right after
        // Choose. Tests that go through RunCommand or trigger an action themselves have to call
        // UpdateState on their own.
        frame.UpdateState();
    }

    // Fills the new-project (or save-as) dialog and clicks OK.
    static void FillProjectDialog(CModalDriver& driver, const QString& name, const QString& location)
    {
        // This only queues the step; it runs when the dialog appears, long after this function has
        // returned, hence the captures by value. Queue it before the command is chosen, because
        // the command does not return while its dialog is open.
        driver.OnDialog<CNewProjectDialog>([=](CNewProjectDialog* dialog) {
            dialog->NameField()->setText(name);
            dialog->LocationField()->setText(location);
            // The click either closes the dialog or raises a refusal box. In the second case the
            // next step queued has to answer the box, and one more has to deal with the dialog
            // that is still open.
            dialog->OkButton()->click();
        });
    }
};

TEST_F(ProjectCommandsTest, CommandLineOpensTheProjectAndShowsIt)
{
    // Quotes are the shell's business; the arguments arrive joined by spaces.
    const std::string path = CopySample("My Skins");
    // The constructor itself opens the project, before the window is shown.
    CMainFrame frame(QString::fromStdString(path));
    frame.show();
    ASSERT_TRUE(Project().IsOpen());
    EXPECT_EQ(Project().Name(), "Sample");
    EXPECT_FALSE(Project().IsModified());
    frame.UpdateState();
    EXPECT_EQ(frame.windowTitle(), QString("Sample - ") + kTitle);
    ASSERT_NE(frame.Splitter(), nullptr);
    EXPECT_EQ(frame.centralWidget(), frame.Splitter());
    EXPECT_EQ(frame.EmptyView(), nullptr);
    // The splitter has its real sizes only after the window has been laid out on screen, so the
    // width is checked after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // value(0) gives 0 for an empty list, so a splitter without panes fails the check instead of
    // reading out of range.
    EXPECT_GT(frame.Splitter()->sizes().value(0), 200) << "the tree fits its labels";
    ASSERT_NE(frame.BodyEditor(), nullptr);
    EXPECT_EQ(frame.RightPane(), static_cast<QWidget*>(frame.BodyEditor())) << "the first mode is shown at once";
    EXPECT_EQ(frame.BodyEditor()->Mode()->Id(), "Compact");
    for (int id : {ID_FILE_SAVE_PROJECT, ID_FILE_SAVE_PROJECT_AS, ID_FILE_CLOSE_PROJECT, ID_FILE_COMPILE_PROJECT,
                   ID_EDIT_SKIN_PROPERTIES, ID_EDIT_ADD_MODE, ID_VIEW_SHOW_FRAMES, ID_VIEW_SHOW_IMAGES})
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
    EXPECT_EQ(frame.RecentProjects().Entries(), QStringList({QString::fromStdString(path)}));
    auto store = CSettings::OpenStore();
    // A single project is listed and the stored count is 4 all the same, so the count must not be
    // read as the number of entries.
    EXPECT_EQ(store->value("Recent Document List/DocumentCount").toInt(), 4);
    EXPECT_EQ(store->value("Recent Document List/Document1").toString().toStdString(), path);
    // In a Qt menu text '&' marks the key that picks the item, so the first entry is reached with
    // 1.
    EXPECT_EQ(frame.RecentProjects().Items().front()->text().left(3), "&1 ");
}

TEST_F(ProjectCommandsTest, CommandLineNamingNoProjectShowsTheLoadFailure)
{
    const QString missing = Native(temp.path() + "/Nothing/Here.ausp");
    CModalDriver driver;
    CModalDriver::Box box;
    // Queued before the frame exists, because the load and its failure box run inside the frame's
    // constructor.
    driver.Answer(QMessageBox::Ok, &box);
    CMainFrame frame(missing);
    EXPECT_TRUE(driver.Done());
    // Just the fixed beginning and the path are compared; the wording of the reason is left open.
    EXPECT_TRUE(box.text.startsWith("Unable to load project file \"" + missing + "\".\n\nReason:\n")) << box.text.toStdString();
    EXPECT_EQ(box.title, kTitle);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_FALSE(Project().IsOpen());
    EXPECT_NE(frame.EmptyView(), nullptr);
    EXPECT_TRUE(frame.RecentProjects().Entries().isEmpty());
}

TEST_F(ProjectCommandsTest, NewProjectIsModifiedSavedIntoItsFolderAndReopenedFromTheRecentList)
{
    CMainFrame frame;
    frame.show();
    CModalDriver driver;
    CModalDriver::Box refusal;
    // One Choose below uses up three steps: the empty name, the box refusing it, and the same
    // dialog again with a usable name.
    FillProjectDialog(driver, "", temp.path()); // refused, the dialog stays
    driver.Answer(QMessageBox::Ok, &refusal);
    // The blanks around the name are dropped: the title below shows "Blue" and the folder is
    // <temp>/Blue.
    FillProjectDialog(driver, "  Blue ", temp.path());
    Choose(frame, ID_FILE_NEW_PROJECT);
    EXPECT_EQ(refusal.text, "Specify project name.");
    ASSERT_TRUE(driver.Done());
    ASSERT_TRUE(Project().IsOpen());
    EXPECT_TRUE(Project().IsModified());
    EXPECT_EQ(frame.windowTitle(), QString("Blue * - ") + kTitle);
    const QString folder = temp.path() + "/Blue";
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is written before the first save";
    // A project gets into the recent list with its first save, since before that there is no file
    // to reopen.
    EXPECT_TRUE(frame.RecentProjects().Entries().isEmpty());

    Choose(frame, ID_FILE_SAVE_PROJECT);
    EXPECT_TRUE(QFileInfo::exists(folder + "/Blue.ausp"));
    EXPECT_FALSE(Project().IsModified());
    EXPECT_EQ(frame.windowTitle(), QString("Blue - ") + kTitle);
    // The location was typed with Qt's '/', the list holds the path with the platform's
    // separators.
    EXPECT_EQ(frame.RecentProjects().Entries(), QStringList({Native(folder + "/Blue.ausp")}));

    Choose(frame, ID_FILE_CLOSE_PROJECT); // not modified: no prompt
    EXPECT_FALSE(Project().IsOpen());
    EXPECT_NE(frame.EmptyView(), nullptr);
    EXPECT_EQ(frame.windowTitle(), kTitle);

    // The list outlives the closing of its project. This bypasses Choose, so the state is
    // refreshed by hand afterwards.
    frame.RecentProjects().Items().front()->trigger();
    frame.UpdateState();
    ASSERT_TRUE(Project().IsOpen());
    EXPECT_EQ(Project().Name(), "Blue");
    EXPECT_FALSE(Project().IsModified());
    // Closing and reopening an unmodified project must ask nothing; a prompt with no step queued
    // for it would turn up here.
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(", ").toStdString();
}

TEST_F(ProjectCommandsTest, OpenAsksForTheFileWithTheProjectFilters)
{
    const std::string sample = CopySample();
    CMainFrame frame;
    frame.show();
    CModalDriver driver;
    QStringList filters;
    QString shownFilter;
    // Capturing by reference is fine here: Choose returns after the dialog is finished, while the
    // locals are still alive.
    driver.OnDialog<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        // These object names belong to the widgets of Qt's own file dialog. A native system dialog
        // would have no such children, so the test depends on the program using Qt's.
        shownFilter = dialog->findChild<QComboBox*>("fileTypeCombo")->currentText();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(QString::fromStdString(sample));
        QTest::keyClick(name, Qt::Key_Return);
    });
    Choose(frame, ID_FILE_OPEN_PROJECT);
    ASSERT_TRUE(driver.Done());
    // The last parentheses are the pattern Qt filters by, the ones before them are part of the
    // label. The combo box hides the pattern, so "Auralis Skin Project (*.ausp) (*.ausp)" is shown
    // with a single "(*.ausp)".
    EXPECT_EQ(filters, QStringList({"Auralis Skin Project (*.ausp) (*.ausp)", "All files (*.*) (*)"}));
    EXPECT_EQ(shownFilter, "Auralis Skin Project (*.ausp)");
    ASSERT_TRUE(Project().IsOpen());
    EXPECT_EQ(Project().ProjectFilePath(), sample);

    // Cancel opens nothing and keeps the project.
    driver.OnDialog<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    Choose(frame, ID_FILE_OPEN_PROJECT);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(Project().IsOpen());
}

TEST_F(ProjectCommandsTest, OpenDialogHasATitleAndStartsInTheLastProjectsFolderOrTheDocuments)
{
    CMainFrame frame;
    frame.show();
    CModalDriver driver;
    QString title;
    QDir start;
    // Used for both openings: it notes title and folder, then rejects, so that looking does not
    // change which project was opened last.
    const auto look = [&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        start = dialog->directory();
        dialog->reject();
    };
    // No project yet: the documents, never the current folder (the program's own when
    // it was started from the Start menu).
    QDir::setCurrent(temp.path());
    driver.OnDialog<QFileDialog>(look);
    Choose(frame, ID_FILE_OPEN_PROJECT);
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(title, "Open project");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that does not exist, as on a bare test machine; the home
    // folder is expected then. QDir compares the folders rather than their spelling.
    EXPECT_EQ(start, QDir(QDir(documents).exists() ? documents : QDir::homePath()));
    EXPECT_NE(start, QDir(temp.path()));
    // Converting the result again changes nothing, which shows that it already has native
    // separators.
    EXPECT_EQ(COpenProjectCommand::StartFolder(), Native(COpenProjectCommand::StartFolder()));

    // Then the folder of the project opened last.
    const std::string sample = CopySample();
    // Given a path, the command opens it without the file dialog, so no step is queued.
    ASSERT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(sample)));
    driver.OnDialog<QFileDialog>(look);
    Choose(frame, ID_FILE_OPEN_PROJECT);
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(start, QFileInfo(QString::fromStdString(sample)).absoluteDir());
    EXPECT_EQ(COpenProjectCommand::StartFolder(), Native(QFileInfo(QString::fromStdString(sample)).absolutePath()));
}

TEST_F(ProjectCommandsTest, SaveWithoutChangesWritesNothingAndKeepsTheRecentOrder)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    // Puts another entry above the sample, giving Other, Sample. If the save added its project
    // again the order would turn to Sample, Other; with the sample alone in the list that could
    // not be seen. The file need not exist, as it is not opened.
    frame.RecentProjects().AddToTop("/elsewhere/Other.ausp");
    const QStringList before = frame.RecentProjects().Entries();
    const auto written = fs::last_write_time(sample);
    Choose(frame, ID_FILE_SAVE_PROJECT);
    EXPECT_EQ(frame.RecentProjects().Entries(), before);
    EXPECT_EQ(fs::last_write_time(sample), written);
}

TEST_F(ProjectCommandsTest, SaveAsPutsTheCopyOnTopOfTheRecentList)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    CModalDriver driver;
    FillProjectDialog(driver, "Copy", temp.path());
    Choose(frame, ID_FILE_SAVE_PROJECT_AS);
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(Project().Name(), "Copy");
    const QString copy = temp.path() + "/Copy/Copy.ausp";
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(frame.RecentProjects().Entries().value(0), Native(copy));
    // What is remembered is the parent folder as typed, <temp>, not the <temp>/Copy made in it.
    EXPECT_EQ(CSettings::OpenStore()->value("RecentProjectLocation").toString(), temp.path());
}

TEST_F(ProjectCommandsTest, RefusedSaveAsKeepsTheDialogOpenAndTheRememberedLocation)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    frame.show();
    // Lies within the folder of the open project, which is what the save is refused for.
    const QString inside = temp.path() + "/Sample/bitmaps";
    CModalDriver driver;
    CModalDriver::Box box;
    QString focused;
    FillProjectDialog(driver, "Copy", inside);
    driver.Answer(QMessageBox::Ok, &box);
    // Still open after the refusal, on the location to correct.
    driver.OnDialog<CNewProjectDialog>([&](CNewProjectDialog* dialog) {
        // The dialog may have no focus widget; the empty name then fails the comparison below
        // instead of crashing here.
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        dialog->LocationField()->setText(temp.path());
        dialog->OkButton()->click();
    });
    Choose(frame, ID_FILE_SAVE_PROJECT_AS);
    // Keeps the event loop running until the queued steps are used up, and gives up after Qt's
    // default of five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    EXPECT_TRUE(box.text.contains("inside")) << box.text.toStdString();
    EXPECT_EQ(focused, "Location");
    EXPECT_EQ(Project().Name(), "Copy");
    EXPECT_TRUE(QFileInfo::exists(temp.path() + "/Copy/Copy.ausp"));
    EXPECT_FALSE(QFileInfo::exists(inside + "/Copy"));
    // The corrected location is stored, not the one refused first.
    EXPECT_EQ(CSettings::OpenStore()->value("RecentProjectLocation").toString(), temp.path());

    // Refused and then cancelled: the refused location is not remembered.
    FillProjectDialog(driver, "Again", temp.path() + "/Copy/bitmaps");
    driver.Answer(QMessageBox::Ok);
    driver.OnDialog<CNewProjectDialog>([](CNewProjectDialog* dialog) { dialog->reject(); });
    Choose(frame, ID_FILE_SAVE_PROJECT_AS);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    EXPECT_EQ(CSettings::OpenStore()->value("RecentProjectLocation").toString(), temp.path());
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

TEST_F(ProjectCommandsTest, FailedImportKeepsTheNewProjectDialogOpenAndLeavesNoFolder)
{
    CMainFrame frame;
    frame.show();
    const QString broken = temp.path() + "/broken.dll";
    // The file exists and can be read, so the import fails on its contents and not on a missing
    // file.
    ASSERT_TRUE(WriteFile(broken, "not a skin file"));
    CModalDriver driver;
    CModalDriver::Box box;
    QString focused;
    driver.OnDialog<CNewProjectDialog>([&](CNewProjectDialog* dialog) {
        dialog->NameField()->setText("Imported");
        dialog->LocationField()->setText(temp.path());
        dialog->FromSkinChoice()->setChecked(true);
        dialog->SkinFileField()->setText(broken);
        dialog->OkButton()->click();
    });
    driver.Answer(QMessageBox::Ok, &box);
    // Meets the same dialog again after the box. Focus should be on the field to correct, and
    // rejecting ends the command without a project.
    driver.OnDialog<CNewProjectDialog>([&](CNewProjectDialog* dialog) {
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        dialog->reject();
    });
    Choose(frame, ID_FILE_NEW_PROJECT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    EXPECT_TRUE(box.text.startsWith("Unable to create new project.")) << box.text.toStdString();
    EXPECT_EQ(focused, "SkinFile");
    // The name and location were valid, so this checks that a failed import leaves nothing behind
    // at the place the project would have gone.
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/Imported"));
    EXPECT_FALSE(Project().IsOpen());
    EXPECT_TRUE(driver.Unexpected().isEmpty());
}

TEST_F(ProjectCommandsTest, ClosePromptAnswersDecideWhatHappens)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    frame.show();

    // Cancel: nothing happens.
    Project().SetModified();
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Cancel, &box);
    Choose(frame, ID_FILE_CLOSE_PROJECT);
    EXPECT_EQ(box.text, "Save current project?");
    EXPECT_EQ(box.title, kTitle);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(Project().IsOpen());
    EXPECT_TRUE(Project().IsModified());

    // No: closed without saving.
    Project().Skin()->SetId("Unsaved");
    driver.Answer(QMessageBox::No);
    Choose(frame, ID_FILE_CLOSE_PROJECT);
    EXPECT_FALSE(Project().IsOpen());
    // Reading the file back tells the answers apart: "Sample" means the edit was dropped, "Saved"
    // below means it was written.
    ASSERT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(sample)));
    EXPECT_EQ(Project().Skin()->Id(), "Sample");

    // Yes: saved, then closed.
    Project().Skin()->SetId("Saved");
    // The project has just been read from its file and is unmodified. Without the mark the close
    // would not ask, and the queued Yes would remain unused.
    Project().SetModified();
    driver.Answer(QMessageBox::Yes);
    Choose(frame, ID_FILE_CLOSE_PROJECT);
    EXPECT_FALSE(Project().IsOpen());
    ASSERT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(sample)));
    EXPECT_EQ(Project().Skin()->Id(), "Saved");
    EXPECT_TRUE(driver.Done());
}

TEST_F(ProjectCommandsTest, YesWhoseSaveFailsKeepsTheProjectOpen)
{
    CMainFrame frame;
    frame.show();
    const QString location = temp.path() + "/gone";
    // The folder has to exist while the dialog is accepted; it is removed afterwards so that the
    // failure comes from the save.
    QDir().mkdir(location);
    CModalDriver driver;
    FillProjectDialog(driver, "Blue", location);
    Choose(frame, ID_FILE_NEW_PROJECT);
    ASSERT_TRUE(Project().IsOpen());
    // The save cannot create the project folder now. (The dialog left the location the
    // current folder, which Windows would not let go.)
    QDir::setCurrent(savedCurrent);
    QDir(location).removeRecursively();

    CModalDriver::Box failure;
    // Two boxes follow one another: Yes to the save prompt, then the report that the save failed.
    // That failure has to stop the close, or the unsaved project would be lost.
    driver.Answer(QMessageBox::Yes);
    driver.Answer(QMessageBox::Ok, &failure);
    frame.close();
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(failure.text.startsWith("Unable to save project.\n\nReason:\n")) << failure.text.toStdString();
    EXPECT_TRUE(Project().IsOpen());
    EXPECT_TRUE(Project().IsModified());
    EXPECT_TRUE(frame.isVisible());
}

// " *" means "differs from its file", on every path: a new project whose save failed
// stays marked, the project opened after it is not; an unchanged project whose compile
// cannot save is not marked either, nor is the window after closing.
TEST_F(ProjectCommandsTest, TheModifiedMarkMeansDiffersFromItsFileOnEveryPath)
{
    const std::string sample = CopySample();
    CMainFrame frame;
    frame.show();
    const QString location = temp.path() + "/gone";
    QDir().mkdir(location);
    CModalDriver driver;
    FillProjectDialog(driver, "Blue", location);
    Choose(frame, ID_FILE_NEW_PROJECT);
    ASSERT_TRUE(Project().IsOpen());
    // A file where the project folder goes: the save cannot create the folder.
    ASSERT_TRUE(WriteFile(location + "/Blue", "in the way"));
    CModalDriver::Box failure;
    driver.Answer(QMessageBox::Ok, &failure);
    Choose(frame, ID_FILE_SAVE_PROJECT);
    EXPECT_TRUE(failure.text.startsWith("Unable to save project.\n\nReason:\n")) << failure.text.toStdString();
    EXPECT_EQ(frame.windowTitle(), QString("Blue * - ") + kTitle);

    driver.Answer(QMessageBox::No); // "Save current project?"
    // Opening another project is what raises the prompt for the modified Blue. RunCommand does not
    // refresh the window, so UpdateState follows before the title is read.
    ASSERT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(sample)));
    frame.UpdateState();
    EXPECT_EQ(frame.windowTitle(), QString("Sample - ") + kTitle);
    EXPECT_FALSE(Project().IsModified());
    // The commands done on the previous project must not be undone on this one.
    EXPECT_FALSE(frame.Action(ID_EDIT_UNDO)->isEnabled());

    // A file where the bitmaps folder was: the compile's save fails, nothing changed.
    const fs::path bitmaps = fs::path(sample).parent_path() / "bitmaps";
    fs::rename(bitmaps, fs::path(sample).parent_path() / "elsewhere");
    ASSERT_TRUE(WriteFile(QString::fromStdString(bitmaps.string()), "in the way"));
    CModalDriver::Box compileFailure;
    driver.Answer(QMessageBox::Ok, &compileFailure);
    // Compiling saves first, even an unmodified project, which is why the failure reads as one of
    // saving.
    Choose(frame, ID_FILE_COMPILE_PROJECT);
    EXPECT_TRUE(compileFailure.text.startsWith("Unable to save project.")) << compileFailure.text.toStdString();
    EXPECT_FALSE(Project().IsModified());
    EXPECT_EQ(frame.windowTitle(), QString("Sample - ") + kTitle);

    Choose(frame, ID_FILE_CLOSE_PROJECT); // unchanged: no prompt
    EXPECT_EQ(frame.windowTitle(), kTitle);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(", ").toStdString();
}

// A project whose bodies are missing (one file, or the whole bitmaps folder) opens, so
// that it can be mended: the missing files are listed once, the modes show placeholders
// and a save writes them.
TEST_F(ProjectCommandsTest, AProjectWithMissingBitmapsOpensAndListsThemOnce)
{
    const std::string sample = CopySample();
    const fs::path folder = fs::path(sample).parent_path();
    // One of the sample's two bodies goes, the other stays and must not be listed.
    fs::remove(folder / "bitmaps" / "Compact" / "body.bmp");
    CMainFrame frame;
    frame.show();
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    // A missing body is reported but does not count as a failed open, so the command still returns
    // true.
    ASSERT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(sample)));
    EXPECT_TRUE(driver.Done());
    ASSERT_TRUE(Project().IsOpen());
    const std::string compact = JoinPath(JoinPath(JoinPath(folder.string(), "bitmaps"), "Compact"), "body.bmp");
    EXPECT_TRUE(box.text.startsWith("These body bitmaps are missing;")) << box.text.toStdString();
    // With ":\n" directly before the path and nothing after it, this is the one file listed.
    EXPECT_TRUE(box.text.endsWith(QString::fromStdString(":\n" + compact))) << box.text.toStdString();
    EXPECT_FALSE(Project().IsModified());
    // Opening did not mark the project, and a save without changes writes nothing. The mark is
    // needed for the placeholder to be written to disk.
    Project().SetModified(true);
    Choose(frame, ID_FILE_SAVE_PROJECT);
    EXPECT_TRUE(fs::exists(compact));

    // Without any bitmaps folder: every body listed in the one box.
    Choose(frame, ID_FILE_CLOSE_PROJECT);
    fs::remove_all(folder / "bitmaps");
    driver.Answer(QMessageBox::Ok, &box);
    ASSERT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(sample)));
    EXPECT_TRUE(driver.Done());
    // Each path listed ends in .bmp, so the count is the number of files: two, both in a single
    // box.
    EXPECT_EQ(box.text.count(".bmp"), 2) << box.text.toStdString();
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join(", ").toStdString();
}

TEST_F(ProjectCommandsTest, ExitAnsweredCancelKeepsTheWindowAndNoCloses)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    frame.show();
    Project().SetModified();
    CModalDriver driver;
    driver.Answer(QMessageBox::Cancel);
    Choose(frame, ID_APP_EXIT); // a close request, handled when the queue runs
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Done(); }));
    // Gives a close that was wrongly still under way time to finish, so that the checks below
    // would notice it.
    QTest::qWait(20);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(Project().IsOpen());

    driver.Answer(QMessageBox::No);
    // Unlike the exit command, close() handles the request before it returns, so the outcome can
    // be checked at once.
    frame.close(); // the window's close box
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(Project().IsOpen());
}

TEST_F(ProjectCommandsTest, NewProjectCancelledAtThePromptLeavesTheOpenProject)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    Project().SetModified();
    CModalDriver driver;
    // The dialog comes before the save prompt: the open project is asked about after the new one
    // has been filled in and accepted.
    FillProjectDialog(driver, "Blue", temp.path());
    driver.Answer(QMessageBox::Cancel);
    Choose(frame, ID_FILE_NEW_PROJECT);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Project().Name(), "Sample");
    EXPECT_TRUE(Project().IsModified());
    // Cancelling also has to drop the skin prepared for the new project, or it would linger beside
    // the open one.
    EXPECT_EQ(Project().PendingSkin(), nullptr);
}

TEST_F(ProjectCommandsTest, FailedOpenNeverDisturbsTheOpenProject)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    Project().SetModified();
    const QString broken = temp.path() + "/Broken.ausp";
    // XML that breaks off inside an attribute, so the file is found but cannot be parsed.
    ASSERT_TRUE(WriteFile(broken, "<skin id="));
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box); // the load failure; no save prompt before it
    EXPECT_FALSE(RunCommand(std::make_unique<COpenProjectCommand>(broken.toStdString())));
    EXPECT_TRUE(box.text.startsWith("Unable to load project file")) << box.text.toStdString();
    // A file that cannot be read is rejected before the open project is touched, so both its
    // contents and its unsaved mark remain.
    EXPECT_EQ(Project().Name(), "Sample");
    EXPECT_TRUE(Project().IsModified());
}

TEST_F(ProjectCommandsTest, ReopeningTheModifiedOpenProjectAsksFirstAndReadsWhatWasSaved)
{
    const std::string sample = CopySample();
    CMainFrame frame(QString::fromStdString(sample));
    Project().Skin()->SetId("Edited");
    Project().SetModified();
    CModalDriver driver;
    // Yes writes "Edited" to the very file being opened. The project must therefore be read after
    // that save: contents loaded before the prompt would bring back the id "Sample".
    driver.Answer(QMessageBox::Yes);
    EXPECT_TRUE(RunCommand(std::make_unique<COpenProjectCommand>(sample)));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Project().Skin()->Id(), "Edited");
    EXPECT_FALSE(Project().IsModified());
}

TEST_F(ProjectCommandsTest, RecentEntryWhoseFileWentAwayIsShownAndRemoved)
{
    const std::string sample = CopySample();
    {
        // The first window is gone before the file is removed and the second one starts, so the
        // entry can reach the second through the stored settings alone.
        CMainFrame first(QString::fromStdString(sample));
        Choose(first, ID_FILE_CLOSE_PROJECT);
    }
    fs::remove(sample);
    CMainFrame frame; // reads the list back, as the next start does
    // A vanished file is not noticed when the list is read; the entry stays until someone picks
    // it.
    ASSERT_EQ(frame.RecentProjects().Entries().size(), 1);
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    frame.RecentProjects().Items().front()->trigger();
    EXPECT_TRUE(box.text.startsWith("Unable to load project file")) << box.text.toStdString();
    EXPECT_TRUE(frame.RecentProjects().Entries().isEmpty());
    // An empty list still has one item, this placeholder, so front() remains valid.
    EXPECT_EQ(frame.RecentProjects().Items().front()->text(), "(Recent projects)");
    // The removal has to reach the stored list too, or the dead entry would return with the next
    // start.
    EXPECT_FALSE(CSettings::OpenStore()->contains("Recent Document List/Document1"));
}

} // namespace
