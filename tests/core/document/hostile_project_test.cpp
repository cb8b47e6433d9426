// Projects and skin files made to hurt: links leading out of the project, pipes in
// place of files, sizes no skin file should hold.
#include "model_fixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <set>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef FormatMessage // the message table's helper, not the Win32 call
#else
#include <fcntl.h>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/messages.h"
#include "container/skin_file.h"
#include "document/skin.h"
#include "document/skin_check.h"
#include "document/skin_file_model.h"
#include "document/skin_project.h"
#include "io/file_system.h"

namespace {

using ::testing::HasSubstr;

class HostileProjectTest : public ModelTest
{
protected:
    // Project "P": mode "Normal" with main_menu and play, saved once so that every
    // default image is there.
    void SetUp() override
    {
        ModelTest::SetUp();
        MakeProject();
    }
    void MakeProject()
    {
        fs::remove_all(Path("P"));
        WriteBmp(Path("P/bitmaps/Normal/body.bmp"), 200, 100);
        WriteProjectFile("<button id=\"main_menu\" rect=\"0,0,30,20\" locked=\"false\"/>"
                         "<button id=\"play\" rect=\"40,10,30,20\" locked=\"false\"/>");
        CSkin::LoadProject(Path("P"), "P.ausp")->Save(Path("P"), "P.ausp");
    }
    void WriteProjectFile(const std::string& controls, const std::string& moreModes = "")
    {
        WriteText(Path("P/P.ausp"), "<skin id=\"Blue\"><description/><copyright/><skinmode id=\"Normal\">" + controls +
                                        "</skinmode>" + moreModes + "</skin>");
    }
    // Every file and folder below `folder` with the contents of each file.
    std::map<std::string, std::string> Tree(const std::string& folder) const
    {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(PathFromUtf8(folder)))
            tree[Utf8FromPath(e.path())] = e.is_regular_file() ? ReadText(Utf8FromPath(e.path())) : "";
        return tree;
    }
    // The message of the whole compile (save, then compile) of the project.
    std::string SaveAndCompile()
    {
        return MessageOf([&] {
            CSkinProject project;
            project.PrepareOpen(Path("P/P.ausp"));
            project.CommitOpen(true, false);
            project.SaveAndCompile();
        });
    }
    static std::vector<std::string> CheckErrors(const std::string& project)
    {
        return CheckProject(project).errors;
    }
};

#ifndef _WIN32
// Runs `f` and gives up after a while: what used to block forever on a FIFO. The FIFO
// is then opened for writing, which lets the blocked reader go on.
std::string WithoutBlocking(const std::string& fifo, const std::function<std::string()>& f)
{
    auto result = std::async(std::launch::async, f);
    if (result.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return result.get();
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    result.wait();
    return "(blocked on the FIFO)";
}
#endif

TEST_F(HostileProjectTest, LinksLeadingOutsideAreReadButNeverWrittenThrough)
{
#ifdef _WIN32
    GTEST_SKIP() << "making links needs rights that users on Windows seldom have";
#else
    // Each case moves one folder of the project out and leaves a link in its place, then
    // takes away a default image that a save would write there.
    const char* cases[] = {"P/bitmaps", "P/bitmaps/Normal", "P/bitmaps/Normal/play"};
    for (const char* linked : cases) {
        SCOPED_TRACE(linked);
        fs::remove_all(Path("outside"));
        MakeProject();
        fs::create_directories(Path("outside"));
        fs::rename(Path(linked), Path("outside/target"));
        fs::create_directory_symlink(Path("outside/target"), Path(linked));
        fs::remove(Path("P/bitmaps/Normal/play/hover.bmp"));
        const auto before = Tree(Path("outside"));
        const std::string refusal = FormatMessage(IDS_LINK_LEADS_OUTSIDE, Path(linked), Path("outside/target"), Path("P"));

        // Reading through the link is fine: the project opens with its body bitmap.
        std::unique_ptr<CSkin> skin = CSkin::LoadProject(Path("P"), "P.ausp");
        EXPECT_EQ(skin->FindMode("Normal")->BodyBitmap().Width(), 200);
        EXPECT_THAT(CheckErrors(Path("P/P.ausp")), ::testing::ElementsAre(refusal));
        EXPECT_EQ(MessageOf([&] { skin->Save(Path("P"), "P.ausp"); }), refusal);
        EXPECT_THAT(SaveAndCompile(), HasSubstr(refusal));
        EXPECT_EQ(Tree(Path("outside")), before) << "nothing written through the link";
        EXPECT_FALSE(fs::exists(Path("P/Blue.dll")));
    }

    // A link that stays inside the project is the project's own folder.
    MakeProject();
    fs::rename(Path("P/bitmaps/Normal/play"), Path("P/play-images"));
    fs::create_directory_symlink(Path("P/play-images"), Path("P/bitmaps/Normal/play"));
    fs::remove(Path("P/play-images/hover.bmp"));
    EXPECT_TRUE(CheckErrors(Path("P/P.ausp")).empty());
    EXPECT_EQ(SaveAndCompile(), "");
    EXPECT_TRUE(fs::exists(Path("P/play-images/hover.bmp")));
#endif
}

TEST_F(HostileProjectTest, CheckWritesNothingAnywhere)
{
    fs::remove(Path("P/bitmaps/Normal/play/hover.bmp"));
    const auto before = Tree(Path("P"));
    const auto temp = [] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
            if (e.path().filename().string().rfind("auralis-check-", 0) == 0)
                names.insert(e.path().filename().string());
        return names;
    };
    const auto tempBefore = temp();
    const CSkinCheckReport report = CheckProject(Path("P/P.ausp"));
    EXPECT_TRUE(report.errors.empty());
    EXPECT_THAT(report.warnings,
                ::testing::ElementsAre(FormatMessage(IDS_CHECK_IMAGE_MISSING, Path("P/bitmaps/Normal/play/hover.bmp"))));
    EXPECT_EQ(Tree(Path("P")), before);
    EXPECT_EQ(temp(), tempBefore) << "no copy of the project";
}

TEST_F(HostileProjectTest, PipesInPlaceOfFilesAreRefusedWithoutBlocking)
{
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs are POSIX's; on Windows device names such as con.bmp are refused the same way";
#else
    struct Case {
        const char* fifo; // what becomes a FIFO
        std::function<std::string()> run;
    };
    const Case cases[] = {
        {"P/P.ausp", [this] { return MessageOf([&] { CSkin::LoadProject(Path("P"), "P.ausp"); }); }},
        {"P/bitmaps/Normal/body.bmp",
         [this] { return MessageOf([&] { CheckProject(Path("P/P.ausp")); }); }},
        {"P/bitmaps/Normal/play/hover.bmp",
         [this] {
             const CSkinCheckReport report = CheckProject(Path("P/P.ausp"));
             return report.errors.empty() ? std::string() : report.errors[0];
         }},
        {"P/bitmaps/Normal/play/hover.bmp", [this] { return SaveAndCompile(); }},
        {"P/bitmaps/Normal/play/hover.bmp",
         [this] {
             // An image that turns into a FIFO while the project is open: the refresh
             // reports it and goes on.
             CSkinProject project;
             project.PrepareOpen(Path("P/P.ausp"));
             const std::vector<std::string> failures = project.CommitOpen(true);
             return failures.empty() ? std::string() : failures[0];
         }},
        {"skin.dll", [this] { return MessageOf([&] { CSkinFileModel::Load(Path("skin.dll")); }); }},
        {"skin.dll",
         [this] { return MessageOf([&] { CSkin::ImportSkinFile(Path("N"), Path("skin.dll")); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        const std::string fifo = Path(c.fifo);
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string message = WithoutBlocking(fifo, c.run);
        EXPECT_THAT(message, HasSubstr(FormatMessage(IDS_NOT_A_REGULAR_FILE, fifo)));
        fs::remove(fifo);
        MakeProject();
    }
    EXPECT_FALSE(fs::exists(Path("N"))) << "a refused import makes no project folder";

    // A device is no file either.
    EXPECT_THAT(MessageOf([] { CSkinFileModel::Load("/dev/zero"); }),
                HasSubstr(FormatMessage(IDS_NOT_A_REGULAR_FILE, "/dev/zero")));
#endif
}

TEST_F(HostileProjectTest, SkinsOverThePixelBudgetAreRefusedBeforeAnythingIsWritten)
{
    const auto budget = static_cast<long long>(CSkin::kMaxImportPixels);
    struct Case {
        std::string controls;
        std::string moreModes;
        std::string message;
    };
    const Case cases[] = {
        // One rectangle of 10000 x 10000: four images of a gigabyte each.
        {"<button id=\"main_menu\" rect=\"0,0,30,20\"/><button id=\"play\" rect=\"0,0,10000,10000\"/>", "",
         FormatMessage(IDS_SKIN_TOO_MANY_PIXELS_CONTROL, "play", "Normal", 10000, 10000, budget)},
        // Each image within the budget, the three of main_menu together past it.
        {"<button id=\"main_menu\" rect=\"0,0,4700,4700\"/>", "",
         FormatMessage(IDS_SKIN_TOO_MANY_PIXELS_CONTROL, "main_menu", "Normal", 4700, 4700, budget)},
        // A slider counts its thumb images at the thumb's size.
        {"<button id=\"main_menu\" rect=\"0,0,30,20\"/>"
         "<slider id=\"volume\" rect=\"0,0,8000,4000\" thumb_width=\"8000\" thumb_height=\"1\"/>",
         "", FormatMessage(IDS_SKIN_TOO_MANY_PIXELS_CONTROL, "volume", "Normal", 8000, 4000, budget)},
        // The body of a second mode, within the budget alone.
        {"<button id=\"main_menu\" rect=\"0,0,30,20\"/>", "<skinmode id=\"Wide\"/>",
         FormatMessage(IDS_SKIN_TOO_MANY_PIXELS_BODY, "Wide", 8000, 7999, budget)},
    };
    // A few bytes of RLE that claim 8000 x 7999 pixels.
    std::vector<std::uint8_t> dib = ClaimingRle8Dib(8000, 7999);
    std::string bigBody = "BM" + std::string(12, '\0');
    const std::size_t fileSize = 14 + dib.size();
    for (int i = 0; i < 4; ++i)
        bigBody[2 + i] = static_cast<char>(fileSize >> (8 * i));
    bigBody[10] = static_cast<char>(14 + 40 + 4);
    bigBody.append(dib.begin(), dib.end());
    WriteText(Path("P/bitmaps/Wide/body.bmp"), bigBody);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WriteProjectFile(c.controls, c.moreModes);
        const auto before = Tree(Path("P"));
        std::unique_ptr<CSkin> skin = CSkin::LoadProject(Path("P"), "P.ausp");
        EXPECT_GT(skin->CountPixels(), CSkin::kMaxImportPixels);
        EXPECT_EQ(MessageOf([&] { skin->Save(Path("P"), "P.ausp"); }), c.message);
        EXPECT_EQ(MessageOf([&] { skin->Compile(Path("P"), "Blue.dll"); }), c.message);
        EXPECT_THAT(CheckErrors(Path("P/P.ausp")), ::testing::ElementsAre(c.message));
        EXPECT_EQ(SaveAndCompile(), FormatMessage(IDS_UNABLE_TO_SAVE_PROJECT, c.message));
        EXPECT_EQ(Tree(Path("P")), before) << "nothing written";
    }

    // Within the budget, counted as the compile and the import count: the body and each
    // placed image once for each use.
    WriteProjectFile("<button id=\"main_menu\" rect=\"0,0,30,20\"/>"
                     "<slider id=\"volume\" rect=\"0,0,100,20\" thumb_width=\"8\" thumb_height=\"12\"/>");
    EXPECT_EQ(CSkin::LoadProject(Path("P"), "P.ausp")->CountPixels(),
              200u * 100 + 3 * 30 * 20 + 3 * 8 * 12 + 2 * 100 * 20);
}

} // namespace

namespace {

// Gives a file or folder a last-write time from before this process began.
void MakeOld(const std::string& path)
{
#ifdef _WIN32
    // The library cannot set a folder's time there; the system can.
    const HANDLE h = CreateFileW(PathFromUtf8(path).wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    t.QuadPart -= 2ull * 3600 * 10000000; // two hours in 100 ns steps
    const FILETIME old{t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
    CloseHandle(h);
#else
    fs::last_write_time(PathFromUtf8(path), fs::file_time_type::clock::now() - std::chrono::hours(2));
#endif
}

TEST_F(HostileProjectTest, KilledImportLeavesNothingVisibleAndTheNextImportSweepsIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "killing a child process at a random moment needs fork";
#else
    // A skin file of a few hundred images, so that a kill lands in the middle.
    CSkinFile file;
    file.OpenForWriting(Path("many.dll"));
    std::string xml = "<skin id=\"m\"><skinmode id=\"a\" body=\"a_body\"><button id=\"main_menu\" pos=\"0,0\">"
                      "<image id=\"normal\" file=\"i0\"/></button>";
    CSkinBitmap image;
    image.CreateFilled(64, 64, MakeColor(1, 2, 3));
    file.AddBitmap("a_body", image);
    for (int i = 0; i < 400; ++i) {
        xml += "<bitmap id=\"level_" + std::to_string(i) + "\"><image id=\"disabled\" file=\"i" + std::to_string(i) + "\"/></bitmap>";
        // Built by appending: g++ 12 at -O3 warns wrongly about "i" + std::to_string(i).
        std::string name = "i";
        name += std::to_string(i);
        file.AddBitmap(name, image);
    }
    file.SetString(0, xml + "</skinmode></skin>");
    file.Close();
    fs::create_directories(Path("loc"));

    int killed = 0;
    for (int delayMs = 0; delayMs < 40; delayMs += 2) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                CSkinProject project;
                project.PrepareNew(Path("loc"), "N", Path("many.dll"), {}, true);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        // Either the whole project is there, project file and all, or nothing is.
        if (fs::exists(Path("loc/N"))) {
            EXPECT_TRUE(fs::exists(Path("loc/N/N.ausp"))) << "a project without its project file after " << delayMs << " ms";
            fs::remove_all(Path("loc/N"));
        }
    }
    EXPECT_GT(killed, 0);

    // What the kills left is hidden; the next import (in a later run: the leftovers are
    // older than it) takes it away, and the name is free.
    std::vector<std::string> leftovers;
    for (const auto& e : fs::directory_iterator(PathFromUtf8(Path("loc")))) {
        EXPECT_TRUE(IsImportFolderName(Utf8FromPath(e.path().filename()))) << e.path();
        leftovers.push_back(Utf8FromPath(e.path()));
        MakeOld(Utf8FromPath(e.path()));
    }
    CSkinProject project;
    project.PrepareNew(Path("loc"), "N", Path("many.dll"), {}, true);
    EXPECT_TRUE(fs::exists(Path("loc/N/N.ausp")));
    for (const std::string& leftover : leftovers)
        EXPECT_FALSE(fs::exists(PathFromUtf8(leftover))) << leftover;

    // Names of any script and length build the same way.
    for (const std::string& name : {std::string("\xC3\x9C" "ber \xE6\x97\xA5\xE6\x9C\xAC"), std::string(240, 'x')}) {
        CSkinProject other;
        other.PrepareNew(Path("loc"), name, Path("many.dll"), {}, true);
        EXPECT_TRUE(fs::exists(PathFromUtf8(Path("loc/" + name + "/" + name + ".ausp")))) << name;
    }
    for (const auto& e : fs::directory_iterator(PathFromUtf8(Path("loc"))))
        EXPECT_FALSE(IsImportFolderName(Utf8FromPath(e.path().filename()))) << e.path();
#endif
}

TEST_F(HostileProjectTest, SavesAndCompilesSweepOnlyTheirOwnLeftoversOfEarlierRuns)
{
    struct Case {
        const char* name;
        bool folder;
        bool old;
        bool swept;
    };
    const Case cases[] = {
        {".Blue.dll.tmp0123456789abcdef01", false, true, true},   // a killed compile's skin file
        {".P.ausp.tmp0123456789abcdef01", false, true, true},     // a killed save's project file
        {"..tmpabcdef0123456789ab", false, true, true},         // of a name that does not start in ASCII
        {".P.auralis-import-00ff00ff0001", true, true, true},     // a killed import beside it
        {"..auralis-import-00ff00ff0002", true, true, true},      // of a name that does not start in ASCII
        {".Blue.dll.tmp0123456789abcdef01x", false, true, false}, // not a name the program makes
        {"Blue.dll.tmp0123456789abcdef01", false, true, false},   // nor this: not hidden
        {".Blue.dll.tmp0123456789ABCDEF05", false, true, false},  // the program writes lower-case hex
        {".Blue.dll.tmp0123456789abcdef02", true, true, false},   // a folder of that name is not its own
        {".Blue.dll.tmp0123456789abcdef03", false, false, false}, // this run's own, or another's at work
    };
    for (const Case& c : cases) {
        const std::string path = Path(std::string("P/") + c.name);
        if (c.folder)
            fs::create_directories(PathFromUtf8(path + "/x"));
        else
            WriteText(path, "left");
        if (c.old)
            MakeOld(path);
    }
#ifndef _WIN32
    fs::create_symlink(Path("P/P.ausp"), Path("P/.P.ausp.tmp0123456789abcdef04"));
#endif
    std::unique_ptr<CSkin> skin = CSkin::LoadProject(Path("P"), "P.ausp");
    skin->Save(Path("P"), "P.ausp");
    skin->Compile(Path("P"), "Blue.dll");
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(PathFromUtf8(Path(std::string("P/") + c.name))), !c.swept) << c.name;
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(Path("P/.P.ausp.tmp0123456789abcdef04")));
#endif
}

} // namespace

namespace {

#ifndef _WIN32
// Runs `f` with files limited to 4 bytes (a write past that fails with EFBIG).
void WithSmallFileSizeLimit(const std::function<void()>& f)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    f();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}
#endif

TEST_F(HostileProjectTest, SaveAsOntoAFullDiskSaysSoAndTakesBackWhatItCopied)
{
#ifdef _WIN32
    GTEST_SKIP() << "small file systems and file-size limits are made with POSIX calls here";
#else
    const auto saveAs = [&](const std::string& location) {
        CSkinProject project;
        project.PrepareOpen(Path("P/P.ausp"));
        project.CommitOpen(true, false);
        project.SetModified();
        std::string message = MessageOf([&] { project.SaveAs(location, "Q"); });
        EXPECT_EQ(project.Folder(), Path("P")) << "the project stays where it was";
        return message;
    };
    // Where it is allowed (as root), a file system of 64 KB: the body bitmap alone fills it.
    fs::create_directories(Path("small"));
    if (::mount("tmpfs", Path("small").c_str(), "tmpfs", 0, "size=64k") == 0) {
        const std::string message = saveAs(Path("small"));
        ::umount2(Path("small").c_str(), MNT_DETACH);
        EXPECT_THAT(message, HasSubstr("\nSystem error " + std::to_string(ENOSPC) + " in CopyFile (" +
                                       SystemErrorText(ENOSPC) + ")"));
    }
    EXPECT_FALSE(fs::exists(Path("small/Q")));

    // Anywhere, a file-size limit stops the first write.
    std::string message;
    WithSmallFileSizeLimit([&] { message = saveAs(Root()); });
    EXPECT_THAT(message, HasSubstr("\nSystem error " + std::to_string(EFBIG) + " in CopyFile (" +
                                   SystemErrorText(EFBIG) + ")"));
    EXPECT_FALSE(fs::exists(Path("Q"))) << "nothing of the failed copy stays";

    // Into a folder that was there, only what the copy made goes.
    WriteText(Path("Mine/bitmaps/notes.txt"), "mine");
    WithSmallFileSizeLimit([&] { message = MessageOf([&] { CopyFolder(Path("P"), Path("Mine")); }); });
    EXPECT_THAT(message, HasSubstr(SystemErrorText(EFBIG)));
    EXPECT_EQ(ReadText(Path("Mine/bitmaps/notes.txt")), "mine");
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(PathFromUtf8(Path("Mine"))))
        left.push_back(Utf8FromPath(e.path()));
    EXPECT_THAT(left, ::testing::UnorderedElementsAre(Path("Mine/bitmaps"), Path("Mine/bitmaps/notes.txt")));
#endif
}

} // namespace
