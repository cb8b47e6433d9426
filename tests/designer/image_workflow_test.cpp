// Images in and out of the designer, on a real project in a real main window:
// live reload of files changed on disk, images of any format loaded into
// control states and the body, drops of image files, and "Edit image".
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>

#include "io/file_system.h"
#include "base/messages.h"
#include "shell/layout_commands.h"
#include "editor_fixture.h"
#include "gui_driver.h"
#include "panes/image_drop.h"
#include "panes/image_state_dialog.h"
#include "panes/options_dialog.h"
#include "shell/image_commands.h"
#include "shell/image_watcher.h"
#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/edit_commands.h"
#include "shell/project_commands.h"
#include "model/project_document.h"

namespace {

namespace fs = std::filesystem;

class ImageWorkflowTest : public EditorFixture
{
protected:
    CImageWatcher& Watcher() const { return *CImageWatcher::Instance(); }
    // What the status bar's message pane says besides its idle "Ready".
    QString Notice() const
    {
        const QString text = m_frame->MessagePane()->text();
        return text == QStringLiteral("Ready") ? QString() : text;
    }

    // Places play at 10,10 (64 x 40) and saves, so that its default images are on disk.
    CSkinControl* PlacePlayAndSave()
    {
        CSkinControl* play = Place("play", {10, 10, 74, 50});
        Save();
        return play;
    }

    void Save()
    {
        CSkinProject::Instance().SetModified(true);
        EXPECT_TRUE(RunCommand(std::make_unique<CSaveProjectCommand>()));
    }

    std::string ImageFile(const CSkinControl& control, const std::string& state) const
    {
        return JoinPath(control.GetImageFolder(), state + ".bmp");
    }

    // A bitmap of one colour but for its top-left pixel, the colour the editor leaves out.
    static CSkinBitmap Bitmap(int w, int h, ColorRef colour)
    {
        CSkinBitmap bitmap;
        bitmap.CreateFilled(w, h, colour);
        bitmap.SetPixel(0, 0, MakeColor(255, 0, 255));
        return bitmap;
    }

    static std::vector<std::uint8_t> BmpBytes(int w, int h, ColorRef colour)
    {
        return EncodeBmpFile(Bitmap(w, h, colour).Pixels());
    }

    // Writes the file in place (truncate, then the bytes), as most programs save.
    static void WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static bool ImageIs(const CSkinControl& control, const std::string& state, ColorRef colour)
    {
        const CSkinBitmap* image = control.GetImage(state);
        return image && image->GetPixel(5, 5) == colour;
    }

    // Gives the watcher the time to see what happened and settle, twice over.
    static void LetSettle() { QTest::qWait(700); }

    QString WritePng(const QString& name, const std::function<QColor(int, int)>& pixel, int w = 64, int h = 40)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelColor(x, y, pixel(x, y));
        const QString path = m_files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    static ColorRef FilePixel(const std::string& path, int x, int y)
    {
        CSkinBitmap bitmap;
        bitmap.LoadFile(path);
        return bitmap.GetPixel(x, y);
    }

    QTemporaryDir m_files;
};

TEST_F(ImageWorkflowTest, ABitmapChangedOnDiskIsShownWithinASecondAndTheDesignersOwnSaveIsNotReloaded)
{
#ifdef Q_OS_WIN
    // The rename below often comes while Qt looks at the folder after the temporary
    // file's notice and before it asks for the next one; Windows keeps such a change for
    // the next wait, Wine 8 drops it (a FindNextChangeNotification after the change never
    // fires there).
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine drops a folder change made before FindNextChangeNotification, which Windows keeps";
#endif
    Open();
    CSkinControl* play = PlacePlayAndSave(); // writes the default images
    LetSettle();
    EXPECT_EQ(Watcher().ReloadCount(), 0);
    EXPECT_EQ(play->GetImage("normal"), nullptr) << "a save reloads nothing";

    // Saved whole under a temporary name and renamed over the old file, as careful programs do.
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 1);
    Bitmap(64, 40, MakeColor(255, 0, 0)).SaveFile(ImageFile(*play, "normal"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(*play, "normal", MakeColor(255, 0, 0)); }, 1000));
    EXPECT_LT(clock.elapsed(), 1000);
    QApplication::processEvents();
    EXPECT_EQ(Viewport()->grab().toImage().pixelColor(At(30, 30)), QColor(255, 0, 0));

    // Written in place, and in layout view.
    CSettings::Instance().SetNumber(CSettings::kShowControlImages, 0);
    WriteInPlace(ImageFile(*play, "hover"), BmpBytes(64, 40, MakeColor(0, 0, 255)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(*play, "hover", MakeColor(0, 0, 255)); }, 1000));

    // A body bitmap of another size lays the editor out again.
    CSkinBitmap wide;
    wide.CreateFilled(500, 300, MakeColor(10, 20, 30));
    wide.SaveFile(JoinPath(m_mode->ImageFolder(), "body.bmp"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_mode->BodyBitmap().Width() == 500; }, 1000));
    EXPECT_EQ(Viewport()->grab().toImage().pixelColor(At(450, 20)), QColor(10, 20, 30));

    // A deleted file takes its image away.
    DeleteOneFile(ImageFile(*play, "hover"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return play->GetImage("hover") == nullptr; }, 1000));
    EXPECT_EQ(Watcher().ReloadCount(), 4);
    EXPECT_FALSE(Modified());
}

// The project of the command line is watched once the window has been painted; a file
// changed while the window was still being built is reloaded then.
TEST_F(ImageWorkflowTest, TheStartUpProjectIsWatchedAfterTheFirstPaintWithoutLosingAChangeMadeBefore)
{
    Open();
    const std::string image = ImageFile(*PlacePlayAndSave(), "normal");
    const std::string file = CSkinProject::Instance().ProjectFilePath();
    CSkinProject::Instance().Close();
    m_frame.reset();

    m_frame = std::make_unique<CMainFrame>(QString::fromStdString(file));
    ASSERT_TRUE(CSkinProject::Instance().IsOpen());
    CSkinControl* play = FindControl(*CSkinProject::Instance().Skin()->FindMode("Normal"), "play");
    ASSERT_NE(play->GetImage("normal"), nullptr) << "read with the open";
    EXPECT_TRUE(Watcher().WatchedPaths().isEmpty());
    WriteInPlace(image, BmpBytes(64, 40, MakeColor(255, 0, 0)));
    QTest::qWait(50);
    EXPECT_TRUE(Watcher().WatchedPaths().isEmpty()) << "nothing watched before the window is painted";

    m_frame->resize(1000, 700);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(*play, "normal", MakeColor(255, 0, 0)); }, 2000));
    EXPECT_FALSE(Watcher().WatchedPaths().isEmpty());
    EXPECT_FALSE(Modified());
}

#ifndef _WIN32
// Two controls showing one picture through two names of one file (a hard link): the
// system keeps one watch for the file, so replacing one name must not leave the other
// name unwatched, nor the replaced one.
TEST_F(ImageWorkflowTest, AnImageFileWithTwoNamesIsFollowedThroughEitherAfterOneIsReplaced)
{
    Open();
    CSkinControl* play = PlacePlayAndSave();
    CSkinControl* pause = Place("pause", {80, 10, 144, 50});
    Save();
    CSkinControl* controls[] = {play, pause};
    int colour = 1;
    for (int replaced = 0; replaced < 2; ++replaced) {
        // Both names lead to play's file again.
        const std::string source = ImageFile(*play, "normal");
        const std::string other = ImageFile(*pause, "normal");
        fs::remove(fs::path(other));
        fs::create_hard_link(fs::path(source), fs::path(other));
        LetSettle();
        CSkinControl& named = *controls[replaced];
        const std::string path = ImageFile(named, "normal");
        // Saved whole under a temporary name and renamed over the name, then in place.
        Bitmap(64, 40, MakeColor(0, 0, colour)).SaveFile(path);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(named, "normal", MakeColor(0, 0, colour)); }, 1000))
            << named.GetId();
        ++colour;
        WriteInPlace(path, BmpBytes(64, 40, MakeColor(0, 0, colour)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(named, "normal", MakeColor(0, 0, colour)); }, 1000))
            << named.GetId() << ": a write in place after the replace";
        ++colour;
        // The other name still leads to the old file, which is still followed.
        CSkinControl& kept = *controls[1 - replaced];
        WriteInPlace(ImageFile(kept, "normal"), BmpBytes(64, 40, MakeColor(0, colour, 0)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(kept, "normal", MakeColor(0, colour, 0)); }, 1000))
            << kept.GetId();
        ++colour;
    }
    EXPECT_FALSE(Modified());
}
#endif

TEST_F(ImageWorkflowTest, ABurstOfFourHundredFilesGivesOneReload)
{
    Open();
    CSkinControl* play = PlacePlayAndSave();
    LetSettle();
    // A wide margin for a busy machine: the burst's batches come well within it.
    Watcher().SetSettleTime(1000);
    const std::vector<std::uint8_t> bytes = BmpBytes(64, 40, MakeColor(0, 255, 0));
    for (int batch = 0; batch < 20; ++batch) {
        for (int i = 0; i < 20; ++i) {
            const int n = batch * 20 + i;
            const std::string folder = JoinPath(m_mode->ImageFolder(), "burst" + std::to_string(n % 40));
            EnsureDirectory(folder);
            WriteInPlace(JoinPath(folder, "frame" + std::to_string(n) + ".bmp"), bytes);
        }
        WriteInPlace(ImageFile(*play, "normal"), bytes);
        QTest::qWait(10);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watcher().ReloadCount() > 0; }, 4000));
    QTest::qWait(1500);
    EXPECT_EQ(Watcher().ReloadCount(), 1);
    EXPECT_TRUE(ImageIs(*play, "normal", MakeColor(0, 255, 0)));
}

TEST_F(ImageWorkflowTest, AFileCaughtHalfWrittenIsReadWhenItsWritingEndsAndOnlyABrokenOneIsReported)
{
    Open();
    CSkinControl* play = PlacePlayAndSave();
    LetSettle();
    Watcher().SetRetryTime(2500);
    const std::vector<std::uint8_t> whole = BmpBytes(64, 40, MakeColor(255, 255, 0));
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    WriteInPlace(ImageFile(*play, "normal"), half);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watcher().ReloadCount() == 1; }, 1000));
    EXPECT_EQ(play->GetImage("normal"), nullptr);
    WriteInPlace(ImageFile(*play, "normal"), whole); // the writer is done
    EXPECT_TRUE(QTest::qWaitFor([&] { return ImageIs(*play, "normal", MakeColor(255, 255, 0)); }, 1000));
    QTest::qWait(2800);
    EXPECT_TRUE(Notice().isEmpty()) << Notice().toStdString();

    // A file that stays broken is reported once its writer had the time to finish.
    Watcher().SetRetryTime(300);
    WriteInPlace(ImageFile(*play, "hover"), half);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Notice().isEmpty(); }, 2000));
    EXPECT_THAT(Notice().toStdString(),
                ::testing::HasSubstr(GetFullPath(ImageFile(*play, "hover")).path));
}

TEST_F(ImageWorkflowTest, APipeInPlaceOfAnImageIsReportedAndTheUnsavedEditStays)
{
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs are POSIX's";
#else
    Open();
    CSkinControl* play = PlacePlayAndSave();
    LetSettle();
    // An edit not saved yet, then the image turns into a FIFO while the project is open.
    ASSERT_TRUE(ApplyRectChanges("Move", {{play, play->GetRect(), {20, 20, 84, 60}}}));
    ASSERT_TRUE(CSkinProject::Instance().IsModified());
    const std::string hover = ImageFile(*play, "hover");
    fs::remove(hover);
    ASSERT_EQ(::mkfifo(hover.c_str(), 0600), 0);
    // The watcher reports it in the status bar; it never waits for a writer.
    Watcher().SetRetryTime(300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Notice().isEmpty(); }, 3000));
    EXPECT_THAT(Notice().toStdString(), ::testing::HasSubstr("is not a regular file"));
    // F5 says so too, and the images' dialog shows the state without a picture.
    std::vector<std::string> failures;
    EXPECT_FALSE(RunCommand(std::make_unique<CRefreshCommand>(&failures)));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], ::testing::HasSubstr(FormatMessage(IDS_NOT_A_REGULAR_FILE, GetFullPath(hover).path)));
    EXPECT_EQ(play->GetImage("hover"), nullptr);
    EXPECT_THROW(ReadImageFile(QString::fromStdString(hover)), CMyException);
    EXPECT_TRUE(CSkinProject::Instance().IsModified());
    EXPECT_EQ(play->GetRect(), (CRect{20, 20, 84, 60}));
    fs::remove(hover);
#endif
}

TEST_F(ImageWorkflowTest, SavingThroughALinkThatLeadsOutsideIsRefusedNamingIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "making links needs rights that users on Windows seldom have";
#else
    Open();
    CSkinControl* play = PlacePlayAndSave();
    LetSettle();
    const std::string folder = play->GetImageFolder();
    const std::string outside = m_files.filePath(QStringLiteral("outside")).toStdString();
    fs::rename(folder, outside);
    fs::create_directory_symlink(outside, folder);
    fs::remove(JoinPath(outside, "hover.bmp"));
    CModalDriver driver;
    CModalDriver::Box seen;
    driver.Answer(QMessageBox::Ok, &seen);
    CSkinProject::Instance().SetModified(true);
    EXPECT_FALSE(RunCommand(std::make_unique<CSaveProjectCommand>()));
    EXPECT_TRUE(driver.Done());
    EXPECT_THAT(seen.text.toStdString(), ::testing::HasSubstr("Unable to write into \"" + folder + "\"."));
    EXPECT_FALSE(fs::exists(JoinPath(outside, "hover.bmp"))) << "nothing written through the link";
    EXPECT_TRUE(CSkinProject::Instance().IsModified());

    // Loading an image into that folder (as a drop does) is refused the same way.
    const QString png = WritePng("art.png", [](int, int) { return QColor(255, 0, 0); });
    const int steps = CProjectDocument::Instance()->UndoStack().count();
    CModalDriver::Box refused;
    driver.Answer(QMessageBox::Ok, &refused);
    EXPECT_FALSE(RunCommand(std::make_unique<CLoadImageCommand>(*play, std::vector<SImageLoad>{{"hover", png}})));
    EXPECT_TRUE(driver.Done());
    EXPECT_THAT(refused.text.toStdString(), ::testing::HasSubstr("Unable to write into \"" + folder + "\"."));
    EXPECT_FALSE(fs::exists(JoinPath(outside, "hover.bmp"))) << "nothing loaded through the link";
    EXPECT_EQ(CProjectDocument::Instance()->UndoStack().count(), steps);
#endif
}

TEST_F(ImageWorkflowTest, APngWithTransparencyLoadedIntoAStateBecomesTheProjectsBmp)
{
    Open(); // body 400 x 300 of RGB 200, 200, 200
    CSkinControl* play = Place("play", {10, 10, 74, 50});
    Click(At(30, 30));
    ASSERT_EQ(Selected(), play);
    // Left half transparent, a half-transparent black column, the rest opaque red.
    const QString png = WritePng("art.png", [](int x, int) {
        return x < 32 ? QColor(0, 0, 0, 0) : x == 32 ? QColor(0, 0, 0, 128) : QColor(255, 0, 0);
    });

    CModalDriver driver;
    driver.OnDialog<CImageStateDialog>([&](CImageStateDialog* dialog) {
        const QList<QListWidgetItem*> hover = dialog->States()->findItems("hover", Qt::MatchExactly);
        ASSERT_EQ(hover.size(), 1);
        dialog->States()->setCurrentItem(hover.front());
        dialog->FileField()->setText(png);
        dialog->OkButton()->click();
    });
    EXPECT_TRUE(RunCommandIfEnabled(std::make_unique<CLoadImageCommand>()));
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("; ").toStdString();

    const std::string bmp = ImageFile(*play, "hover");
    const std::vector<std::uint8_t> bytes = ReadWholeFile(bmp);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[28], 24) << "24 bits per pixel";
    EXPECT_EQ(FilePixel(bmp, 0, 0), MakeColor(255, 0, 255));
    EXPECT_EQ(FilePixel(bmp, 31, 39), MakeColor(255, 0, 255));
    EXPECT_EQ(FilePixel(bmp, 32, 5), MakeColor(100, 100, 100)) << "half black over the grey body";
    EXPECT_EQ(FilePixel(bmp, 33, 5), MakeColor(255, 0, 0));
    EXPECT_EQ(FilePixel(bmp, 63, 39), MakeColor(255, 0, 0));
    // Shown at once, and the designer's own write causes no reload.
    EXPECT_NE(play->GetImage("hover"), nullptr);
    LetSettle();
    EXPECT_EQ(Watcher().ReloadCount(), 0);
}

// A BMP with alpha (as paint programs keep transparency: a V4 header with bit fields)
// dropped on a control is flattened exactly as a PNG is, by the project's own reader.
TEST_F(ImageWorkflowTest, ADroppedBmpWithAlphaIsFlattenedAsAPngIs)
{
    Open(); // body of RGB 200, 200, 200
    CSkinControl* play = Place("play", {10, 10, 74, 50});
    std::vector<std::uint8_t> b(14 + 108, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, 14 + 108);
    put32(14, 108);
    put32(18, 64);
    put32(22, static_cast<std::uint32_t>(-40)); // top-down
    b[26] = 1;
    b[28] = 32;
    put32(30, 3); // bit fields, with the alpha mask of the V4 header
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t p = x < 32 ? 0x00123456u : x == 32 ? 0x80000000u : 0xFFFF0000u;
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
        }
    const QString bmp = m_files.filePath("art.bmp");
    WriteInPlace(bmp.toStdString(), b);
    EXPECT_TRUE(RunCommandIfEnabled(std::make_unique<CLoadImageCommand>(*play, std::vector<SImageLoad>{{"hover", bmp}})));
    const std::string written = ImageFile(*play, "hover");
    EXPECT_EQ(FilePixel(written, 0, 0), MakeColor(255, 0, 255)) << "hidden";
    EXPECT_EQ(FilePixel(written, 32, 5), MakeColor(100, 100, 100)) << "half black over the grey body";
    EXPECT_EQ(FilePixel(written, 40, 5), MakeColor(255, 0, 0));
    // A BMP that cannot be read says why.
    b[30] = 4;
    WriteInPlace(bmp.toStdString(), b);
    CModalDriver driver;
    CModalDriver::Box failure;
    driver.Answer(QMessageBox::Ok, &failure);
    EXPECT_FALSE(RunCommandIfEnabled(std::make_unique<CLoadImageCommand>(*play, std::vector<SImageLoad>{{"hover", bmp}})));
    EXPECT_EQ(failure.text, "Unable to load image \"" + QDir::toNativeSeparators(bmp) + "\".\nJPEG compression is not supported.");
}

TEST_F(ImageWorkflowTest, LoadingImagesIsOneStepThatUndoTakesBackFileByFile)
{
    Open();
    CSkinControl* play = PlacePlayAndSave();
    const std::string normal = ImageFile(*play, "normal");
    const std::string pressed = ImageFile(*play, "pressed");
    DeleteOneFile(pressed);
    LetSettle();
    const int reloads = Watcher().ReloadCount();
    const std::vector<std::uint8_t> before = ReadWholeFile(normal);
    const QString red = WritePng("red.png", [](int, int) { return QColor(255, 0, 0); });
    const QString blue = WritePng("blue.png", [](int, int) { return QColor(0, 0, 255); });
    QUndoStack& stack = CProjectDocument::Instance()->UndoStack();

    EXPECT_TRUE(RunCommand(std::make_unique<CLoadImageCommand>(
        *play, std::vector<SImageLoad>{{"normal", red}, {"pressed", blue}})));
    EXPECT_EQ(stack.undoText().toStdString(), "Load image play normal, pressed");
    EXPECT_TRUE(ImageIs(*play, "normal", MakeColor(255, 0, 0)));

    stack.undo();
    EXPECT_EQ(ReadWholeFile(normal), before);
    EXPECT_FALSE(FileExists(pressed)) << "a file that was not there is removed again";
    EXPECT_FALSE(ImageIs(*play, "normal", MakeColor(255, 0, 0))) << "shown at once";
    stack.redo();
    EXPECT_EQ(FilePixel(pressed, 5, 5), MakeColor(0, 0, 255));
    EXPECT_TRUE(ImageIs(*play, "normal", MakeColor(255, 0, 0)));

    // The body too; undo and redo are the designer's own writes.
    const QString body = WritePng("body.png", [](int, int) { return QColor(9, 9, 9); }, 320, 240);
    EXPECT_TRUE(RunCommand(std::make_unique<CLoadBodyBitmapCommand>(m_mode, body)));
    EXPECT_EQ(m_mode->BodyBitmap().Width(), 320);
    stack.undo();
    EXPECT_EQ(m_mode->BodyBitmap().Width(), 400);
    EXPECT_EQ(Editor()->Mapping().ToViewX(400) - Editor()->Mapping().ToViewX(0), 400);
    LetSettle();
    EXPECT_EQ(Watcher().ReloadCount(), reloads);
}

TEST_F(ImageWorkflowTest, AModeRenamedSinceTheSaveTakesNoImagesUntilSaved)
{
    Open();
    CSkinControl* play = PlacePlayAndSave();
    ASSERT_TRUE(RunCommand(std::make_unique<CRenameModeCommand>("Normal", "Wide")));
    const QString png = WritePng("red.png", [](int, int) { return QColor(255, 0, 0); });
    CModalDriver driver;
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    // Written under the new name, the files would stand in the way of the save's rename.
    EXPECT_FALSE(RunCommand(std::make_unique<CLoadImageCommand>(*play, std::vector<SImageLoad>{{"normal", png}})));
    EXPECT_THAT(box.text.toStdString(), ::testing::HasSubstr("Save the project before changing the images of skin mode \"Wide\""));
    EXPECT_FALSE(FileExists(m_mode->ImageFolder()));
    Save();
    EXPECT_TRUE(RunCommand(std::make_unique<CLoadImageCommand>(*play, std::vector<SImageLoad>{{"normal", png}})));
    EXPECT_TRUE(ImageIs(*play, "normal", MakeColor(255, 0, 0)));
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("; ").toStdString();
}

TEST_F(ImageWorkflowTest, DroppedFilesNamedAfterStatesFillThoseStates)
{
    Open();
    CSkinControl* play = Place("play", {10, 10, 74, 50});
    const ColorRef colours[] = {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255)};
    QList<QUrl> urls;
    int n = 0;
    for (const char* state : {"normal", "hover", "pressed"}) {
        const ColorRef c = colours[n++];
        urls << QUrl::fromLocalFile(WritePng(QString::fromLatin1(state) + ".png", [c](int, int) {
            return QColor(int(ColorRed(c)), int(ColorGreen(c)), int(ColorBlue(c)));
        }));
    }
    CModalDriver driver; // nothing is asked: a box would be a fault, and would not hang the test
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(At(30, 30), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(Notice().toStdString(), "Drop to load the image into play");
    QDropEvent drop(QPointF(At(30, 30)), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(Notice().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return play->GetImage("pressed") != nullptr; }, 1000));
    n = 0;
    for (const char* state : {"normal", "hover", "pressed"})
        EXPECT_EQ(FilePixel(ImageFile(*play, state), 5, 5), colours[n++]) << state;
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("; ").toStdString();
    // What is no image is not taken.
    QMimeData text;
    text.setText("normal.png");
    QDragEnterEvent refused(At(30, 30), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(Viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(ImageWorkflowTest, DroppedFilesGoToTheirStatesOrTheCurrentOne)
{
    const std::array<std::string_view, 3> states = {"normal", "hover", "pressed"};
    struct Case {
        QStringList files;
        std::vector<std::pair<std::string, QString>> loads;
        QStringList unmatched;
    } cases[] = {
        {{"/a/art.png"}, {{"hover", "/a/art.png"}}, {}},
        {{"/a/Pressed.PNG"}, {{"pressed", "/a/Pressed.PNG"}}, {}},
        {{"/a/normal.png", "/a/art.png", "/a/hover.gif"},
         {{"normal", "/a/normal.png"}, {"hover", "/a/hover.gif"}},
         {"art.png"}},
        {{"/a/x.png", "/a/y.png"}, {}, {"x.png", "y.png"}},
    };
    for (const Case& c : cases) {
        QStringList unmatched;
        std::vector<std::pair<std::string, QString>> got;
        for (const SImageLoad& load : AssignDroppedFiles(states, "hover", c.files, unmatched))
            got.emplace_back(load.state, load.file);
        EXPECT_EQ(got, c.loads) << c.files.join(' ').toStdString();
        EXPECT_EQ(unmatched, c.unmatched) << c.files.join(' ').toStdString();
    }
}

TEST_F(ImageWorkflowTest, AFileDroppedOnTheBodyReplacesItAfterAsking)
{
    Open();
    Place("play", {10, 10, 74, 50});
    const QString png = WritePng("body.png", [](int x, int) { return x < 10 ? QColor(0, 0, 0, 0) : QColor(0, 0, 255, 51); }, 300, 200);
    auto* handler = Viewport()->parent()->findChild<CImageDropHandler*>();
    ASSERT_NE(handler, nullptr);

    CModalDriver driver;
    CModalDriver::Box asked;
    driver.Answer(QMessageBox::No, &asked);
    handler->Drop({png}, At(200, 200));
    EXPECT_EQ(asked.text.toStdString(), "Replace the body bitmap of skin mode \"Normal\" with \"body.png\"?");
    EXPECT_EQ(m_mode->BodyBitmap().Width(), 400);

    driver.Answer(QMessageBox::Yes);
    handler->Drop({png}, At(200, 200));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(m_mode->BodyBitmap().Width(), 300);
    EXPECT_EQ(m_mode->BodyBitmap().GetPixel(0, 0), MakeColor(255, 0, 255));
    EXPECT_EQ(m_mode->BodyBitmap().GetPixel(50, 50), MakeColor(0, 0, 51)) << "partly transparent: onto black";
}

TEST_F(ImageWorkflowTest, RightPressOnAModeLabelOffersToLoadItsBodyBitmap)
{
    Open();
    CSkinTreeItem* item = Tree()->SelectedItem();
    ASSERT_TRUE(item && item->ItemKind() == CSkinTreeItem::Mode);
    QStringList captions;
    OnNextPopup([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                captions << a->text();
    });
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, Tree()->LabelRect(item).center());
    EXPECT_EQ(captions, QStringList({"&Load body bitmap...", "Re&name skin mode", "Remo&ve skin mode"}));
}

TEST_F(ImageWorkflowTest, EditImageStartsTheProgramOfTheOptionsWithTheFile)
{
    Open();
    CSkinControl* play = PlacePlayAndSave();
    Click(At(30, 30));
    ASSERT_EQ(Selected(), play);
    // A stand-in editor that writes down its arguments.
    const QString script = BuiltFile(AURALIS_RECORD_ARGUMENTS_EXE);
    const QString record = m_files.filePath("arguments.txt");
    qputenv("AURALIS_RECORD_ARGUMENTS", record.toUtf8());

    CModalDriver driver;
    driver.OnDialog<COptionsDialog>([&](COptionsDialog* dialog) {
        dialog->ImageEditorField()->setText("  " + script + " ");
        dialog->accept();
    });
    EXPECT_TRUE(RunCommand(CreateCommand(ID_EDIT_OPTIONS)));
    EXPECT_EQ(CSettings::OpenStore()->value("ImageEditor").toString(), script);

    EXPECT_TRUE(RunCommandIfEnabled(std::make_unique<CEditImageCommand>()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record) && QFileInfo(record).size() > 0; }, 5000));
    QFile got(record);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(got.readAll()).trimmed().toStdString(), ImageFile(*play, "normal"));

    // A program that does not start is named, with the file.
    CSettings::Instance().SetString(CSettings::kImageEditor, "/nonexistent/painter");
    CModalDriver::Box box;
    driver.Answer(QMessageBox::Ok, &box);
    EXPECT_FALSE(RunCommandIfEnabled(std::make_unique<CEditImageCommand>()));
    EXPECT_THAT(box.text.toStdString(), ::testing::HasSubstr("\"/nonexistent/painter\""));
    EXPECT_THAT(box.text.toStdString(), ::testing::HasSubstr(ImageFile(*play, "normal")));
    EXPECT_TRUE(driver.Unexpected().isEmpty()) << driver.Unexpected().join("; ").toStdString();
}

} // namespace
