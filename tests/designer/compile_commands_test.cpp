// Compiling and previewing as a user does it: the wait dialog, the warnings,
// the result box, and the host's two values around a preview.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "container/skin_file.h"
#include "document/skin_project.h"
#include "gui_driver.h"
#include "io/file_system.h"
#include "native_paths.h"
#include "panes/compile_warnings_dialog.h"
#include "panes/wait_dialog.h"
#include "registry_values.h"
#include "shell/compile_commands.h"
#include "shell/host_settings.h"
#include "shell/skin_viewer_command.h"
#include "viewer/skin_viewer_window.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// A task that runs until the test lets it end.
class CHeldTask : public CWaitDialog
{
public:
    CHeldTask() : CWaitDialog(QStringLiteral("Holding...")) {}
    // Both flags are set from the GUI thread while Run reads them on the worker, hence atomic.
    // ranOn is a plain field because it is written once in Run and read only after Show has
    // returned.
    std::atomic<bool> release{false};
    std::atomic<bool> throwAtEnd{false};
    std::thread::id ranOn;

protected:
    // Polls every 5 ms until release is set, so a test that never sets it would hang in Show. With
    // release already set before Show, the loop ends at its first check.
    void Run() override
    {
        ranOn = std::this_thread::get_id();
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Read only after release has been seen, so a test that wants the throw must set
        // throwAtEnd before release.
        if (throwAtEnd)
            throw std::runtime_error("out of luck");
        SetResult(true, "done");
    }
};

// Counts its repaints, standing in for the main window behind the dialog.
class CPaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

#ifdef Q_OS_WIN
// The host's key is the registry key here, read and written as the host does, through the
// system's calls. The tests write it, and the App Paths entry that finds the stand-in
// host, only in Wine's throwaway prefix (PreviewTest skips elsewhere), with the registry
// as the settings store for the time of the test.
const QString kHostKey = QStringLiteral("Software\\Brightfold\\Auralis");
const QString kAppPathsKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                                            "App Paths\\Auralis.exe");

bool HostKeyExists() { return UserKeyExists(kHostKey); }

void RemoveHostKey()
{
    if (QSettings::defaultFormat() == QSettings::NativeFormat)
        DeleteUserKey(kHostKey);
    else
        QFile::remove(CHostSettings::Location());
}

void InstallHost(std::initializer_list<std::pair<const char*, const char*>> values)
{
    for (const auto& [name, value] : values)
        ASSERT_TRUE(SetUserString(kHostKey, QString::fromLatin1(name), QString::fromUtf8(value)));
    ASSERT_TRUE(HostKeyExists());
}

std::optional<std::string> HostValue(const char* name)
{
    const std::optional<QString> value = UserString(kHostKey, QString::fromLatin1(name));
    if (!value)
        return std::nullopt;
    return value->toStdString();
}

// A stand-in for the host, registered under App Paths by its absolute path in a folder
// with a space and non-ASCII letters: when started it copies the string values of the
// host's key as it finds them, and its argument count, next to itself.
class CFakeHost
{
public:
    CFakeHost()
    {
        const QString folder = m_dir.filePath(QStringLiteral("\u00dcber \u65e5\u672c"));
        QDir().mkpath(folder);
        const QString program = Native(folder + QStringLiteral("/Auralis.exe"));
        EXPECT_TRUE(QFile::copy(BuiltFile(AURALIS_HOST_STAND_IN_EXE), program));
        m_record = folder + QStringLiteral("/seen.txt");
        QSettings(kAppPathsKey, QSettings::NativeFormat).setValue(QStringLiteral("Default"), "\"" + program + "\"");
    }
    ~CFakeHost() { QSettings(kAppPathsKey, QSettings::NativeFormat).remove(QString()); }

    bool HasRun() const { return QFileInfo::exists(m_record); }
    void Forget() { QFile::remove(m_record); }
    std::string Seen(const char* name) const { return Recorded(name).value_or("<missing>"); }
    int ArgumentCount() const { return std::stoi(Recorded("arguments").value_or("-1")); }

private:
    std::optional<std::string> Recorded(const std::string& name) const
    {
        std::istringstream lines(ReadFile(PathFromUtf8(m_record.toStdString())));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + "=", 0) == 0)
                return line.substr(name.size() + 1);
        return std::nullopt;
    }

    QTemporaryDir m_dir;
    QString m_record;
};

// No host program to be found while it lives.
class CNoHostProgram
{
public:
    CNoHostProgram() { QSettings(kAppPathsKey, QSettings::NativeFormat).remove(QString()); }
};
#else
// The host's key is a settings file here, and the stand-in host a shell script.
bool HostKeyExists() { return QFileInfo(CHostSettings::Location()).isFile(); }
void RemoveHostKey() { QFile::remove(CHostSettings::Location()); }

// The host's key with `values` in it, as the host's installer leaves it.
void InstallHost(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QDir().mkpath(QFileInfo(CHostSettings::Location()).path());
    QFile(CHostSettings::Location()).open(QIODevice::WriteOnly);
    QSettings store(CHostSettings::Location(), QSettings::IniFormat);
    for (const auto& [name, value] : values)
        store.setValue(QString::fromLatin1(name), QString::fromUtf8(value));
    store.sync();
    ASSERT_TRUE(HostKeyExists());
}

// What the host's key holds now: name -> value, or nothing for a missing name.
std::optional<std::string> HostValue(const char* name)
{
    QSettings store(CHostSettings::Location(), QSettings::IniFormat);
    // Keeps a missing name apart from one that is present but empty. The preview tests rely on
    // this: SkinMode is expected as nullopt when a preview stops early, but as "" after one that
    // ran.
    if (!store.contains(QString::fromLatin1(name)))
        return std::nullopt;
    return store.value(QString::fromLatin1(name)).toString().toStdString();
}

// A stand-in for the host on PATH: when started it copies the host's key as it
// finds it, and its argument count, next to itself.
class CFakeHost
{
public:
    CFakeHost()
    {
        const QString bin = m_dir.filePath(QStringLiteral("\u00dcber \u65e5\u672c"));
        QDir().mkpath(bin);
        m_record = m_dir.path() + QStringLiteral("/seen.conf");
        m_args = m_dir.path() + QStringLiteral("/args");
        const QString script = bin + QStringLiteral("/auralis");
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "echo \"$#\" > '%1'\n"
                                  "cp '%2' '%3.part' && mv '%3.part' '%3'\n")
                       .arg(m_args, CHostSettings::Location(), m_record)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ":" + m_oldPath);
    }
    ~CFakeHost() { qputenv("PATH", m_oldPath); }

    bool HasRun() const { return QFileInfo::exists(m_record); }
    void Forget() { QFile::remove(m_record); }
    std::string Seen(const char* name) const
    {
        QSettings seen(m_record, QSettings::IniFormat);
        return seen.value(QString::fromLatin1(name), QStringLiteral("<missing>")).toString().toStdString();
    }
    int ArgumentCount() const
    {
        QFile file(m_args);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : -1;
    }

private:
    QTemporaryDir m_dir;
    QString m_record;
    QString m_args;
    QByteArray m_oldPath;
};

// No host program to be found while it lives.
class CNoHostProgram
{
public:
    CNoHostProgram() : m_oldPath(qgetenv("PATH")) { qputenv("PATH", "/nonexistent"); }
    ~CNoHostProgram() { qputenv("PATH", m_oldPath); }

private:
    QByteArray m_oldPath;
};
#endif


// A copy of the sample project, opened as the program's project.
class CompileTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    fs::path folder;
    CModalDriver driver;

    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // A folder name with a space and non-ASCII letters, as users have them.
        folder = PathFromUtf8(NativeString(temp.filePath(QStringLiteral("\u00dcber \u65e5\u672c/Sample"))));
        fs::create_directories(folder.parent_path());
        fs::copy(fs::path(AURALIS_SOURCE_DIR) / "examples" / "Sample", folder, fs::copy_options::recursive);
        RemoveHostKey();
        // A compile under a loaded, sanitised build can take a while.
        driver.WaitThrough<CWaitDialog>();
    }

    void Open()
    {
        CSkinProject& project = CSkinProject::Instance();
        project.PrepareOpen(Utf8FromPath(folder / "Sample.ausp"));
        project.CommitOpen(true);
        ASSERT_TRUE(project.IsOpen());
    }

    void TearDown() override
    {
        CSkinProject::Instance().Close();
        RemoveHostKey();
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("\n").toStdString();
    }

    // Play's normal image at the exit button's size (22 x 18 instead of 30 x 24).
    void MakeWronglySizedImage()
    {
        // The tests call this both before and after Open and expect the same warning from the
        // compile either way.
        const fs::path play = folder / "bitmaps" / "Compact" / "play" / "normal.bmp";
        CopyOver(folder / "bitmaps" / "Compact" / "exit" / "normal.bmp", play);
    }

    // Where a compile writes its result. Tests also use its presence or absence to tell whether a
    // compile went through.
    fs::path SkinFile() const { return folder / "Sample.dll"; }
};

// The preview's tests: they write the host's key, which on Windows is the user's registry.
class PreviewTest : public CompileTest
{
protected:
    void SetUp() override
    {
#ifdef Q_OS_WIN
        if (!RunningUnderWine())
            GTEST_SKIP() << "writes the host's registry key: done only in Wine's throwaway prefix";
        QSettings::setDefaultFormat(QSettings::NativeFormat);
#endif
        RemoveHostKey();
        CompileTest::SetUp();
    }

    void TearDown() override
    {
        RemoveHostKey();
        CompileTest::TearDown();
#ifdef Q_OS_WIN
        QSettings::setDefaultFormat(QSettings::IniFormat);
#endif
    }
};


} // namespace

TEST(WaitDialog, RunsTheTaskOnAWorkerWhileEscapeAndCloseAreIgnored)
{
    CPaintCounter owner;
    owner.resize(200, 150);
    owner.show();
    // A window that is not yet exposed gets no paint events, so the repaint count would mean
    // nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    CHeldTask task;
    bool stayedOpen = false;
    int paintsBefore = 0, paintsAfter = 0;
    // Queued before Show, because Show does not return until the task has ended. The lambda
    // therefore runs in the event loop of the open dialog.
    QTimer::singleShot(50, [&] {
        EXPECT_TRUE(task.isVisible());
        EXPECT_EQ(task.windowTitle(), "Wait");
        EXPECT_EQ(task.Text(), "Holding...");
        QTest::keyClick(&task, Qt::Key_Escape);
        task.close();
        // Gives a wrongly accepted Escape or close time to take effect before the state is read.
        QTest::qWait(20);
        stayedOpen = task.isVisible() && task.IsRunning();
        // The window behind keeps painting while the task runs.
        paintsBefore = owner.paints;
        // update only schedules a repaint; it is the wait below, running the event loop, that lets
        // it happen.
        owner.update();
        QTest::qWait(50);
        paintsAfter = owner.paints;
        // Has to come last: every check above needs the task still running, and without it Show
        // would never return.
        task.release = true;
    });
    task.Show(&owner);

    EXPECT_TRUE(stayedOpen);
    EXPECT_GT(paintsAfter, paintsBefore);
    EXPECT_FALSE(task.isVisible());
    EXPECT_FALSE(task.IsRunning());
    EXPECT_NE(task.ranOn, std::this_thread::get_id());
    EXPECT_TRUE(task.Success());
    EXPECT_EQ(task.ResultMessage(), "done");
    EXPECT_EQ(CCompileWaitDialog(CSkinProject::Instance()).Text(), "Compiling...");
}

TEST(WaitDialog, ATaskThatThrowsIsAFailureWithItsMessage)
{
    // Both flags are set in advance, so Run goes straight to the throw. The exception is raised in
    // Run, yet its text must reach the caller as the result message rather than escape from Show.
    CHeldTask task;
    task.throwAtEnd = true;
    task.release = true;
    task.Show(nullptr);
    EXPECT_FALSE(task.Success());
    EXPECT_EQ(task.ResultMessage(), "out of luck");
}

TEST_F(CompileTest, TheWaitDialogCountsTheImagesAndHandsOverTheWarnings)
{
    Open();
    MakeWronglySizedImage();
    CCompileWaitDialog wait(CSkinProject::Instance());
    auto* bar = wait.findChild<QProgressBar*>("waitProgress");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden()) << "no bar before the task reports";
    wait.Show(nullptr);
    ASSERT_TRUE(wait.Success()) << wait.ResultMessage();

    CSkinFile file;
    file.OpenForReading(Utf8FromPath(SkinFile()));
    const int images = static_cast<int>(file.BitmapNames().size());
    ASSERT_GT(images, 100);
    EXPECT_EQ(wait.ProgressText(), QStringLiteral("%1 of %1").arg(images));
    EXPECT_EQ(bar->maximum(), images);
    EXPECT_EQ(bar->value(), images);
    EXPECT_NE(wait.Warnings().find("normal.bmp : file is 22 x 18 but 30 x 24 is required\r\n"), std::string::npos)
        << wait.Warnings();
}

TEST_F(CompileTest, CompileWithNothingChangedStillSaves)
{
    Open();
    // With unsaved changes, a save would prove nothing. The test needs a project that believes it
    // is up to date while its file is not.
    ASSERT_FALSE(CSkinProject::Instance().IsModified());
    // The file on disk no longer matches the model: only a save puts it right.
    const fs::path projectFile = folder / "Sample.ausp";
    { std::ofstream(projectFile, std::ios::app) << "<!--stale-->"; }

    CModalDriver::Box box;
    // Queued before the command runs, since RunCommand does not return while the result box is
    // open.
    driver.Answer(QMessageBox::Ok, &box);
    EXPECT_TRUE(RunCommand(std::make_unique<CCompileCommand>()));

    EXPECT_EQ(box.text, "Compiled successfully.");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.title, "Auralis Skin Design Tool");
    EXPECT_EQ(ReadFile(projectFile).find("stale"), std::string::npos);
    EXPECT_FALSE(CSkinProject::Instance().IsModified());
    EXPECT_TRUE(fs::is_regular_file(SkinFile()));
}

TEST_F(CompileTest, WronglySizedImagesShowTheWarningsThenSuccess)
{
    MakeWronglySizedImage();
    Open();
    const std::string line = Utf8FromPath(folder / "bitmaps" / "Compact" / "play" / "normal.bmp") +
                             " : file is 22 x 18 but 30 x 24 is required";

    for (int round = 0; round < 2; ++round) {
        QString shown;
        QStringList texts;
        driver.OnDialog<CCompileWarningsDialog>([&](CCompileWarningsDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Compilation warnings");
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            EXPECT_TRUE(dialog->WarningsBox()->isReadOnly());
            shown = dialog->WarningsBox()->toPlainText();
            // The whole line in view, without scrolling sideways.
            QPlainTextEdit* box = dialog->WarningsBox();
            EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
            // Wide enough for it, unless the screen is not: then it wraps.
            const int screenWidth = dialog->screen()->availableGeometry().width();
            if (dialog->width() < screenWidth * 9 / 10) {
                EXPECT_GE(box->viewport()->width(), box->fontMetrics().horizontalAdvance(shown));
            }
            dialog->accept();
        });
        CModalDriver::Box box;
        driver.Answer(QMessageBox::Ok, &box);
        EXPECT_TRUE(RunCommand(std::make_unique<CCompileCommand>()));

        EXPECT_EQ(box.text, "Compiled successfully.");
        EXPECT_THAT(texts, ::testing::ElementsAre("Invalid dimensions of the following images:",
                                                  "Compiled images have been truncated or filled using a "
                                                  "transparent color."));
        EXPECT_EQ(shown.toStdString(), line);
        // Each compile starts afresh: the second one does not add to the first one's lines.
        EXPECT_EQ(Count(CSkinProject::Instance().LastCompileWarnings(), line), 1u) << "round " << round;
    }

    // The preview's silent compile shows nothing, and the warnings stay until the next compile.
    EXPECT_TRUE(RunCommand(std::make_unique<CCompileCommand>(true)));
    EXPECT_EQ(Count(CSkinProject::Instance().LastCompileWarnings(), line), 1u);
}

TEST_F(CompileTest, AFailedCompileIsReportedAlsoWhenSilent)
{
    Open();
    CSkinProject::Instance().Skin()->SetId("");
    for (bool silent : {false, true}) {
        CModalDriver::Box box;
        driver.Answer(QMessageBox::Ok, &box);
        EXPECT_FALSE(RunCommand(std::make_unique<CCompileCommand>(silent)));
        EXPECT_EQ(box.text, "Unable to compile skin.\n\nReason:\nSkin ID must not be empty.");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
    }
    EXPECT_FALSE(fs::exists(SkinFile()));
}

namespace {
// A value the host left, with separators and letters of both platforms: it must come back as it was.
const char* const kOldSkin = "C:\\Skins\\Älter 日本/Old.dll";
} // namespace

TEST_F(PreviewTest, PreviewWhoseCompileFailsLeavesTheHostAlone)
{
    Open();
    CSkinProject::Instance().Skin()->SetId("");
    InstallHost({{"Skin", kOldSkin}});
    CFakeHost host;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    EXPECT_FALSE(RunCommand(std::make_unique<CPreviewCommand>()));
    EXPECT_THAT(box.text.toStdString(), HasSubstr("Skin ID must not be empty."));
    EXPECT_FALSE(host.HasRun());
    EXPECT_EQ(HostValue("Skin"), kOldSkin);
    EXPECT_EQ(HostValue("SkinMode"), std::nullopt);
}

TEST_F(PreviewTest, PreviewWithoutTheHostSaysSoAndCompilesNothing)
{
    Open();
    CFakeHost host;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    EXPECT_FALSE(RunCommand(std::make_unique<CPreviewCommand>()));

    EXPECT_EQ(box.text, "Auralis is not installed.");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_FALSE(fs::exists(SkinFile()));
    EXPECT_FALSE(host.HasRun());
    EXPECT_FALSE(HostKeyExists()); // never created
}

TEST_F(PreviewTest, PreviewWithoutTheHostOffersTheSkinViewerInstead)
{
    Open();
    CSkinProject::Instance().Skin()->SetCurrentMode(CSkinProject::Instance().Skin()->FindMode("Full"));
    QString text, offer;
    driver.Then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return false;
        text = box->text();
        offer = box->informativeText();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Preview in skin viewer" && box->defaultButton() == button)
                button->click();
        return true;
    });
    EXPECT_TRUE(RunCommand(std::make_unique<CPreviewCommand>()));

    EXPECT_EQ(text, "Auralis is not installed.");
    EXPECT_THAT(offer.toStdString(), HasSubstr("skin viewer"));
    CSkinViewerWindow* viewer = CSkinViewerCommand::Window();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Model().Path(), Utf8FromPath(SkinFile()));
    EXPECT_EQ(viewer->ModeList()->itemText(0), "Full");
    EXPECT_FALSE(HostKeyExists()); // the host's key is still not made
    delete viewer;
}

TEST_F(PreviewTest, PreviewPointsTheHostAtTheNewSkinWhileTheBoxIsOpen)
{
    MakeWronglySizedImage(); // warnings are not shown by a preview
    Open();
    InstallHost({{"Skin", kOldSkin}}); // no SkinMode yet
    CFakeHost host;

    // A mode id may begin with '@', which some settings stores mark as their own form.
    struct Case { const char* renameFullTo; const char* current; const char* shown; };
    for (const Case& c : {Case{nullptr, nullptr, "Compact"}, Case{nullptr, "Full", "Full"},
                          Case{"@Full", "@Full", "@Full"}}) {
        CSkin& skin = *CSkinProject::Instance().Skin();
        if (c.renameFullTo)
            skin.RenameMode("Full", c.renameFullTo);
        skin.SetCurrentMode(c.current ? skin.FindMode(c.current) : nullptr);
        fs::remove(SkinFile());

        CModalDriver::Box box;
        driver.Then([&](QWidget* w) { return qobject_cast<QMessageBox*>(w) && host.HasRun(); });
        // The step above only waits; the box is answered by the next one.
        driver.Answer(QMessageBox::Ok, &box);
        EXPECT_TRUE(RunCommand(std::make_unique<CPreviewCommand>()));

        EXPECT_EQ(box.text, "Auralis has been started.");
        EXPECT_EQ(box.icon, QMessageBox::Information);
        // The full path in the platform's own form, the folder's letters intact.
        EXPECT_EQ(host.Seen("Skin"), Utf8FromPath(SkinFile()));
        EXPECT_EQ(host.Seen("SkinMode"), c.shown);
        EXPECT_EQ(host.ArgumentCount(), 0);
        EXPECT_TRUE(fs::is_regular_file(SkinFile()));
        // Back as they were; the missing one is now there, empty.
        EXPECT_EQ(HostValue("Skin"), kOldSkin);
        EXPECT_EQ(HostValue("SkinMode"), "");
        host.Forget();
    }
}

TEST_F(PreviewTest, PreviewThatCannotStartTheHostPutsTheValuesBackAtOnce)
{
    Open();
    InstallHost({{"Skin", kOldSkin}, {"SkinMode", "@Wide"}});
    std::optional<CNoHostProgram> noHost(std::in_place);

    CModalDriver::Box box;
    std::optional<std::string> skinWhileShown, modeWhileShown;
    driver.Then([&](QWidget* w) {
        auto* message = qobject_cast<QMessageBox*>(w);
        if (!message)
            return false;
        box = {message->text(), message->windowTitle(), message->icon(), message->standardButtons()};
        skinWhileShown = HostValue("Skin");
        modeWhileShown = HostValue("SkinMode");
        message->accept();
        return true;
    });
    const bool started = RunCommand(std::make_unique<CPreviewCommand>());
    noHost.reset();

    EXPECT_FALSE(started);
    EXPECT_EQ(box.text, "Unable to start Auralis.");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(skinWhileShown, kOldSkin);
    EXPECT_EQ(modeWhileShown, "@Wide");
    EXPECT_EQ(HostValue("SkinMode"), "@Wide");
    EXPECT_TRUE(fs::is_regular_file(SkinFile())); // the compile itself went through
}

#ifndef Q_OS_WIN
TEST(HostProgram, IsFoundOnlyInAbsoluteFoldersOfThePath)
{
    QTemporaryDir dir;
    const QString bin = dir.path() + "/bin";
    QDir().mkpath(bin);
    for (const char* name : {"auralis", "Auralis.exe"}) {
        QFile file(bin + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    // "Auralis.exe" is asked for first.
    EXPECT_EQ(FindHostProgram("/nonexistent:" + bin), bin + "/Auralis.exe");
    QFile::remove(bin + "/Auralis.exe");
    EXPECT_EQ(FindHostProgram(bin), bin + "/auralis");
    // A relative entry (or an empty one, which a shell reads as the current
    // folder) never answers, even from inside that folder.
    const QString here = QDir::currentPath();
    QDir::setCurrent(bin);
    EXPECT_EQ(FindHostProgram(QStringLiteral(".:bin::")), QString());
    QDir::setCurrent(here);
}
#endif

#ifdef Q_OS_WIN
// There the host is found through its App Paths registration, by the absolute path it
// gives (quoted or not), never by a bare name that the current folder could answer.
TEST(HostProgram, IsFoundOnlyThroughTheAbsolutePathOfItsAppPathsRegistration)
{
    if (!RunningUnderWine())
        GTEST_SKIP() << "writes the user's App Paths key: done only in Wine's throwaway prefix";
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                                       "App Paths\\Auralis.exe");
    QTemporaryDir dir;
    const QString host = Native(dir.filePath(QStringLiteral("\u00dcber \u65e5\u672c/Auralis.exe")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(host).path()));
    QFile file(host);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString before = QDir::currentPath();
    QDir::setCurrent(QFileInfo(host).path()); // a bare name would be found here
    const struct {
        QString registered;
        QString found;
    } cases[] = {
        {"\"" + host + "\"", host},
        {host, host},
        {" " + host + " ", host},
        {QStringLiteral("Auralis.exe"), QString()},
        {Native(dir.filePath(QStringLiteral("missing/Auralis.exe"))), QString()},
    };
    for (const auto& c : cases) {
        QSettings(key, QSettings::NativeFormat).setValue(QStringLiteral("Default"), c.registered);
        EXPECT_EQ(FindHostProgram(), c.found) << c.registered.toStdString();
    }
    QSettings(key, QSettings::NativeFormat).remove(QString());
    EXPECT_EQ(FindHostProgram(), QString());
    QDir::setCurrent(before);
}
#endif
