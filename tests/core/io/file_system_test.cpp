#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/my_exception.h"
#include "io/file_batch.h"
#include "io/file_read_ahead.h"
#include "io/file_system.h"
#include "core/system_error_line.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

template <typename F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const CMyException& e) {
        return e.Text();
    }
    return "(no error)";
}

#ifndef _WIN32
// The error of writing 100 bytes while the file-size limit stops a write after 4.
// Runs `write` with files limited to 4 bytes; what it leaves in `error`.
void WithSmallFileSizeLimit(const std::function<void()>& write)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    write();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

std::string WriteWithSmallFileSizeLimit(const std::string& path)
{
    std::string error;
    WithSmallFileSizeLimit([&] { error = ErrorOf([&] { WriteFileAtomically(path, std::string(100, 'x')); }); });
    return error;
}
#endif


using namespace SystemError;

} // namespace

// JoinPath strips blanks and separators from both ends of the name, then puts one separator
// between base and name. If either side ends up empty, no separator is added.
TEST(FileSystem, JoinPathTrimsTheNameOnly)
{
    struct Case { const char* base; const char* name; const char* joined; };
#ifdef _WIN32
    const Case cases[] = {
        {"C:\\proj", "bitmaps", "C:\\proj\\bitmaps"},
        {"C:\\proj", " \\sub\\ ", "C:\\proj\\sub"},
        {"C:\\proj", " /sub/ ", "C:\\proj\\sub"}, // both separators of the system
        {"", "x", "x"},
        {"C:\\proj", "", "C:\\proj"},
        {"C:\\", "x", "C:\\\\x"}, // the base is never touched
        {"C:\\proj", "a b", "C:\\proj\\a b"},
    };
#else
    // Blanks and separators are trimmed in any mixture: "\t/ x /\t" loses tab, slash and blank on
    // both sides and leaves "x". A name of " / " trims to nothing, so the result is the bare base.
    // Blanks inside a name, as in "a b", stay.
    const Case cases[] = {
        {"/proj", "bitmaps", "/proj/bitmaps"},
        {"/proj", " /sub/ ", "/proj/sub"},
        {"/proj", "\t/ x /\t", "/proj/x"},
        {"", "x", "x"},
        {"/proj", "", "/proj"},
        {"/proj", " / ", "/proj"},
        {"/", "x", "//x"},        // the base is never touched
        {"/proj", "a b", "/proj/a b"},
    };
#endif
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.base, c.name), c.joined) << c.base << " + " << c.name;
}

// An id from outside becomes a folder name in two steps: FolderNameOf trims it, and
// IsSafeFolderName judges what the trimmed form would reach.
TEST(FileSystem, FolderNamesOfIds)
{
    EXPECT_EQ(FolderNameOf(" Normal "), "Normal");
    EXPECT_EQ(FolderNameOf("/Normal/"), "Normal");
    // Both functions must trim alike. Otherwise a name checked in one form would be joined in
    // another and point to a different folder.
    EXPECT_EQ(JoinPath("/p", " Wide"), JoinPath("/p", FolderNameOf(" Wide")));

    // Ids that would leave the bitmaps folder or land on it.
    for (const char* id : {".", "..", " .. ", "/../", "", "   ", "a/b", "a\\b", "../x"})
        EXPECT_FALSE(IsSafeFolderName(id)) << '"' << id << '"';
    // Dots are harmless as part of a longer name; only a name that is nothing but "." or ".."
    // after trimming is refused. " Wide " passes because its blanks are trimmed first.
    for (const char* id : {"Normal", " Wide ", ".x", "a..b"})
        EXPECT_TRUE(IsSafeFolderName(id)) << '"' << id << '"';

    // The match ignores case, a trailing blank and everything from the first dot on: "PRN.a.b"
    // counts as PRN and "Lpt9.bmp" as LPT9.
    for (const char* name : {"CON", "nul.txt", "com1", "Lpt9.bmp", "aux ", "PRN.a.b", "CONOUT$"})
        EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
    // The whole stem has to match. "com10" has a digit too many, "com" has none, and "xcon" and
    // "console" merely contain a device name.
    for (const char* name : {"console", "com10", "nul_", "xcon", "com"})
        EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}

// MakePath trims outer blanks and trailing separators but stops at a root, since "/" without its
// slash would be an empty path. Unlike the name given to JoinPath, a leading separator is kept,
// because it makes the path absolute.
TEST(FileSystem, MakePathKeepsRoots)
{
    struct Case { const char* text; const char* path; };
#ifdef _WIN32
    const Case cases[] = {
        {"  C:\\Skins\\  ", "C:\\Skins"},
        {"C:\\", "C:\\"},
        {"\\\\server\\share\\", "\\\\server\\share"},
        {"relative\\dir/", "relative\\dir"},
        {"", ""},
    };
#else
    // Several trailing slashes go together, so "/home//" becomes "/home", while " // " shrinks to
    // the single slash of the root.
    const Case cases[] = {
        {"  /home/me/Skins/  ", "/home/me/Skins"},
        {"/home//", "/home"},
        {"/", "/"},
        {" // ", "/"},
        {"relative/dir", "relative/dir"},
        {"", ""},
    };
#endif
    for (const Case& c : cases)
        EXPECT_EQ(MakePath(c.text), c.path) << c.text;
}

TEST(FileSystem, EnsureDirectory)
{
    TempFolder folder;
    const std::string dir = folder / "bitmaps";
    EnsureDirectory(dir);
    EXPECT_TRUE(fs::is_directory(dir));
    EnsureDirectory(dir); // exists: nothing to do

    const std::string file = folder / "file";
    TempFolder::Write(file, "x");
    EnsureDirectory(file); // even a file of that name is accepted
    EXPECT_TRUE(fs::is_regular_file(file));

    // Only the last level is created. With the parent missing the call fails, and the check below
    // makes sure that "missing" was not made on the way.
    const std::string deep = folder / "missing/child";
    EXPECT_EQ(ErrorOf([&] { EnsureDirectory(deep); }),
              "Unable to create directory \"" + deep + "\".\n" + SystemErrorLine(kPathNotFound, "CreateDirectory"));
    EXPECT_FALSE(FileExists(folder / "missing"));
    EXPECT_TRUE(FileExists(dir));
    EXPECT_TRUE(FileExists(file));
    // An empty path names nothing, so it does not exist; it is not taken as the current folder.
    EXPECT_FALSE(FileExists(""));
}

TEST(FileSystem, CopyOneFileReplacesAndKeepsTheTime)
{
    TempFolder folder;
    const std::string a = folder / "a.bmp", b = folder / "b.bmp";
    TempFolder::Write(a, "new");
    // Longer than the new contents, so a copy that overwrote without truncating would leave a tail
    // and fail the comparison.
    TempFolder::Write(b, "old and longer");
    // Thirty hours back is far from the present, so a copy stamped with the current time cannot
    // pass for one that kept the source's time.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(a, past);
    CopyOneFile(a, b);
    EXPECT_EQ(TempFolder::Read(b), "new");
    EXPECT_EQ(GetLastWriteTime(b), GetLastWriteTime(a));

    const std::string missing = folder / "missing.bmp";
    EXPECT_EQ(ErrorOf([&] { CopyOneFile(missing, b); }),
              "Unable to copy file \"" + missing + "\" to \"" + b + "\".\n" + SystemErrorLine(kFileNotFound, "CopyFile"));
    // The source was missing, so the target must not have been emptied or removed before the
    // failure was noticed.
    EXPECT_EQ(TempFolder::Read(b), "new");
    EXPECT_NE(ErrorOf([&] { CopyOneFile(folder.Path(), b); }), "(no error)"); // a folder is not a file
    // The same file spelled another way. Comparing the two path strings would not notice it, and
    // opening the target for truncation would destroy the source.
    EXPECT_NE(ErrorOf([&] { CopyOneFile(b, folder / "./b.bmp"); }), "(no error)");
    EXPECT_EQ(TempFolder::Read(b), "new"); // a copy onto itself loses nothing
}

TEST(FileSystem, CopyFolderCopiesTheTreeAndReplacesFiles)
{
    TempFolder folder;
    const std::string source = folder / "Proj";
    fs::create_directories(source + "/bitmaps/Normal/exit");
    fs::create_directories(source + "/bitmaps/Wide");
    TempFolder::Write(source + "/Proj.ausp", "<skin/>");
    TempFolder::Write(source + "/.hidden", "h");
    TempFolder::Write(source + "/ notes ", "blanks"); // names are copied as they are, never trimmed
    // Stands beside " notes " on purpose: if names were trimmed on the way, both would land on one
    // file and one of the texts would be lost.
    TempFolder::Write(source + "/notes", "plain");
    fs::create_directories(source + "/ spaced dir");
    TempFolder::Write(source + "/ spaced dir/f", "f");
    TempFolder::Write(source + "/bitmaps/Normal/body.bmp", "body");
    TempFolder::Write(source + "/bitmaps/Normal/exit/normal.bmp", "n");

    const std::string target = folder / "Copy";
    // The target already holds part of the tree, so the copy has to merge: "stale" is replaced,
    // while "other", which has no counterpart in the source, survives.
    fs::create_directories(target + "/bitmaps/Normal");
    TempFolder::Write(target + "/bitmaps/Normal/body.bmp", "stale");
    TempFolder::Write(target + "/other", "stays");

    CopyFolder(source, target);
    EXPECT_EQ(TempFolder::Read(target + "/Proj.ausp"), "<skin/>");
    EXPECT_EQ(TempFolder::Read(target + "/.hidden"), "h");
    EXPECT_EQ(TempFolder::Read(target + "/ notes "), "blanks");
    EXPECT_EQ(TempFolder::Read(target + "/notes"), "plain");
    EXPECT_EQ(TempFolder::Read(target + "/ spaced dir/f"), "f");
    EXPECT_EQ(TempFolder::Read(target + "/bitmaps/Normal/body.bmp"), "body");
    EXPECT_EQ(TempFolder::Read(target + "/bitmaps/Normal/exit/normal.bmp"), "n");
    EXPECT_EQ(TempFolder::Read(target + "/other"), "stays");
    // Now every folder and file exists in the target, so existing folders must be accepted and
    // existing files replaced.
    CopyFolder(source, target); // again, over the copy
    EXPECT_EQ(TempFolder::Read(target + "/bitmaps/Normal/exit/normal.bmp"), "n");

    // Into itself, the copy would never end.
    const std::string inside = source + "/bitmaps/Normal/copy";
    EXPECT_EQ(ErrorOf([&] { CopyFolder(source, inside); }),
              "Unable to copy file \"" + source + "\" to \"" + inside + "\".\n" + SystemErrorLine(kInvalidParameter, "CopyFile"));
    // The refusal comes before the target folder is created, so the source tree is unchanged.
    EXPECT_FALSE(FileExists(inside));
    EXPECT_NE(ErrorOf([&] { CopyFolder(source, source); }), "(no error)");

    const std::string missing = folder / "none";
    // A missing source folder is reported as a path not found, whereas CopyOneFile reports a
    // missing source as a file not found.
    EXPECT_EQ(ErrorOf([&] { CopyFolder(missing, folder / "t"); }),
              "Unable to copy file \"" + missing + "\" to \"" + (folder / "t") + "\".\n" + SystemErrorLine(kPathNotFound, "CopyFile"));
}

TEST(FileSystem, CopyFolderCopiesLinksToFoldersAsLinks)
{
#ifdef _WIN32
    GTEST_SKIP() << "making links needs rights that users on Windows seldom have; linked folders are left out there";
#else
    TempFolder folder;
    const std::string source = folder / "Proj";
    fs::create_directories(source + "/bitmaps/Wide");
    // The link points to a folder above itself. A copy that followed it would enter bitmaps, then
    // Wide, then loop, and start again.
    fs::create_directory_symlink(source + "/bitmaps", source + "/bitmaps/Wide/loop"); // must not loop
    const std::string target = folder / "Copy";
    CopyFolder(source, target);
    // The link text is copied unchanged, so the copied link still points into the source tree and
    // not to the bitmaps folder of the copy.
    EXPECT_EQ(fs::read_symlink(target + "/bitmaps/Wide/loop"), fs::path(source + "/bitmaps"));
    // The second pass meets a link that already exists. It must neither fail on it nor turn it
    // into a real folder.
    CopyFolder(source, target); // again, over the copy
    EXPECT_TRUE(fs::is_symlink(target + "/bitmaps/Wide/loop"));
#endif
}

TEST(FileSystem, MoveOrRenameNeverReplaces)
{
    TempFolder folder;
    const std::string a = folder / "Normal", b = folder / "Wide";
    fs::create_directories(a);
    // Left empty deliberately: POSIX rename() replaces an empty folder without complaint, so the
    // refusal below cannot come from the target having contents.
    fs::create_directories(b);
    TempFolder::Write(a + "/body.bmp", "a");
    EXPECT_EQ(ErrorOf([&] { MoveOrRename(a, b); }),
              "Unable to move/rename file \"" + a + "\" to \"" + b + "\".\n" + SystemErrorLine(kAlreadyExists, "MoveFile"));
    EXPECT_EQ(TempFolder::Read(a + "/body.bmp"), "a");
    EXPECT_TRUE(fs::is_directory(b));

    const std::string f = folder / "f", g = folder / "g";
    TempFolder::Write(f, "f");
    TempFolder::Write(g, "g");
    // The same rule for files, where a plain POSIX rename() would silently overwrite g.
    EXPECT_NE(ErrorOf([&] { MoveOrRename(f, g); }), "(no error)");
    EXPECT_EQ(TempFolder::Read(g), "g");

    const std::string c = folder / "Compact";
    // With a free target name the folder moves together with its contents.
    MoveOrRename(a, c);
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(TempFolder::Read(c + "/body.bmp"), "a");
}

TEST(FileSystem, DeleteOneFile)
{
    TempFolder folder;
    const std::string f = folder / "skin.dll";
    TempFolder::Write(f, "x");
    DeleteOneFile(f);
    EXPECT_FALSE(FileExists(f));
    EXPECT_EQ(ErrorOf([&] { DeleteOneFile(f); }),
              "Unable to delete file \"" + f + "\".\n" + SystemErrorLine(kFileNotFound, "DeleteFile"));
    // Folders are refused. This one no longer holds anything the test wrote, so a removal that
    // accepts empty folders would have deleted it.
    EXPECT_NE(ErrorOf([&] { DeleteOneFile(folder.Path()); }), "(no error)");
    EXPECT_TRUE(FileExists(folder.Path()));
}

TEST(FileSystem, FullPathTimeAndErrorText)
{
    TempFolder folder;
    // Neither "a" nor the file exists, so the ".." has to be resolved in the text of the path,
    // without asking the disk.
    const FullPath full = GetFullPath(folder / "a/../Proj.ausp");
    EXPECT_EQ(full.path, folder / "Proj.ausp");
    EXPECT_EQ(full.fileName, "Proj.ausp");
    // A relative name is completed with the current folder, while an empty one stays empty instead
    // of turning into that folder.
    const FullPath relative = GetFullPath("x.ausp");
    EXPECT_EQ(relative.path, (fs::current_path() / "x.ausp").string());
    EXPECT_EQ(GetFullPath("").path, "");

    const std::string f = folder / "body.bmp";
    // Zero means that there is no file time: for a missing file here and for a folder in the next
    // check. A real file must therefore never give 0.
    EXPECT_EQ(GetLastWriteTime(f), 0u);
    EXPECT_EQ(GetLastWriteTime(folder.Path()), 0u);
    TempFolder::Write(f, "1");
    const std::uint64_t first = GetLastWriteTime(f);
    EXPECT_NE(first, 0u);
    // Setting the time by hand makes the difference visible without waiting, even where file times
    // are coarse.
    fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(2));
    const std::uint64_t second = GetLastWriteTime(f);
    EXPECT_NE(second, first);
    // A change a moment after the last one is seen (a Refresh right after a save).
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    TempFolder::Write(f, "2");
    // Different, not later: the write sets the present time, which lies before the one pushed two
    // seconds ahead above. A caller should compare for inequality.
    EXPECT_NE(GetLastWriteTime(f), second);
    EXPECT_NE(GetLastWriteTime(f), 0u);

#ifdef _WIN32
    // The texts are the system's own, which differ between Windows versions and Wine.
    for (const int code : {kFileNotFound, kAlreadyExists, kInvalidData, kBadImage}) {
        const std::string text = SystemErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find_first_of("\r\n%"), std::string::npos) << text; // one line, no unfilled place
    }
    EXPECT_NE(SystemErrorText(kAlreadyExists), SystemErrorText(17)); // not EEXIST's number taken as a Win32 code
#else
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
#endif
    // A code the system has no text for gives an empty string, not an invented message.
    EXPECT_EQ(SystemErrorText(987654), "");
}

TEST(FileSystem, AtomicWriteReplacesOrLeavesTheOldFileWhole)
{
    TempFolder folder;
    const std::string path = folder / "Proj.ausp";
    // Longer than its replacement, so remains of the old contents would show up in the comparison.
    TempFolder::Write(path, "old contents");
    WriteFileAtomically(path, std::string_view("new"));
    EXPECT_EQ(TempFolder::Read(path), "new");

    // The target is a folder: the rename fails and the folder stays as it was.
#ifdef _WIN32
    const int kReplaceFolderError = kAccessDenied;
#else
    const int kReplaceFolderError = EISDIR;
#endif
    const std::string dir = folder / "dir";
    // The subfolder makes the target non-empty and gives the later check something that would be
    // lost if the folder were replaced.
    fs::create_directories(dir + "/inside");
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(dir, std::string_view("x")); }),
              "Unable to write file \"" + dir + "\".\n" + SystemErrorLine(kReplaceFolderError, "MoveFileEx"));
    EXPECT_TRUE(fs::is_directory(dir + "/inside"));

    // The name has 254 bytes, while common file systems allow 255. A temporary name built by
    // adding a suffix to it would be refused, so it has to be formed another way.
    const std::string longName = folder / (std::string(250, 'n') + ".dll"); // no room for a longer temporary name
    WriteFileAtomically(longName, std::string_view("x"));
    EXPECT_EQ(TempFolder::Read(longName), "x");
    // Removed so that the listing at the end holds just the names that are expected to remain.
    fs::remove(longName);

    // Here the first step fails, creating a file in a folder that does not exist, so the message
    // names CreateFile and not the rename.
    const std::string nowhere = folder / "missing/Proj.ausp";
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(nowhere, std::string_view("x")); }),
              "Unable to write file \"" + nowhere + "\".\n" + SystemErrorLine(kPathNotFound, "CreateFile"));

    // No temporary file is ever left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. Sorting by bytes puts the capital "P" before the
    // small "d", which is the order expected below.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Proj.ausp", "dir"}));
}

// More pieces than one system call takes, of every small size and empty ones among them.
TEST(FileSystem, AtomicWriteOfManyPiecesKeepsThemInOrder)
{
    TempFolder folder;
    std::vector<std::vector<std::uint8_t>> parts;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        parts.emplace_back(static_cast<std::size_t>(i % 7), static_cast<std::uint8_t>('a' + i % 26));
        expected.append(parts.back().begin(), parts.back().end());
    }
    parts.emplace_back(std::size_t{1} << 20, std::uint8_t{'z'});
    expected.append(parts.back().begin(), parts.back().end());
    std::vector<std::span<const std::uint8_t>> pieces(parts.begin(), parts.end());
    FileError error;
    for (const std::string name : {"new.dll", "new.dll"}) { // created, then replaced
        ASSERT_TRUE(TryWriteFileAtomically(folder / name, pieces, error)) << error.code;
        EXPECT_EQ(TempFolder::Read(folder / name), expected);
    }
}

TEST(FileSystem, AtomicWriteKeepsPermissionsAndSurvivesAFailureHalfWay)
{
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and file-size limits are POSIX's";
#else
    TempFolder folder;
    const std::string path = folder / "Proj.ausp";
    TempFolder::Write(path, "old contents");
    ::chmod(path.c_str(), 0640);
    // The replacement is a new file under the old name, so the mode 0640 has to be carried over;
    // otherwise it would get the default of new files.
    WriteFileAtomically(path, std::string_view("new"));
    EXPECT_EQ(TempFolder::Read(path), "new");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));

    // A write that fails half-way: the file-size limit stops it after a few bytes.
    TempFolder::Write(path, "old contents");
    const std::string error = WriteWithSmallFileSizeLimit(path);
    EXPECT_EQ(error, "Unable to write file \"" + path + "\".\n" + SystemErrorLine(EFBIG, "WriteFile"));
    // The bytes written before the failure did not go into the target itself, so the old contents
    // are complete.
    EXPECT_EQ(TempFolder::Read(path), "old contents");
#endif
}

TEST(FileSystem, AtomicWriteOfANewFileNeverLeavesItHalfWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "file-size limits, permission bits and symbolic links are POSIX's";
#else
    TempFolder folder;
    const std::string path = folder / "normal.bmp";
    // There is no old file to protect this time, but the rule is the same: the name appears only
    // once all 100 bytes are written.
    const std::string error = WriteWithSmallFileSizeLimit(path);
    EXPECT_EQ(error, "Unable to write file \"" + path + "\".\n" + SystemErrorLine(EFBIG, "WriteFile"));
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "neither the file nor a temporary one";

    WriteFileAtomically(path, std::string(100, 'x'));
    EXPECT_EQ(TempFolder::Read(path), std::string(100, 'x'));
    // umask() can only be read by setting it, so the old value is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file gets the ordinary default and not the tighter mode that temporary files often
    // have. With a mask of 022 that is 0644.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0666 & ~mask));

    // A dangling link is something of that name: it is replaced like a file, not followed.
    const std::string link = folder / "hot.bmp";
    fs::create_symlink(folder / "nowhere.bmp", link);
    WriteFileAtomically(link, std::string_view("new"));
    // symlink_status looks at the name itself. Plain status would follow a link and could not tell
    // a link to a file from the file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(TempFolder::Read(link), "new");
    // Writing through the link would have created this file.
    EXPECT_FALSE(fs::exists(folder / "nowhere.bmp"));
#endif
}

// Files of a folder just made are written in place; a name already taken gets the
// atomic replacement, and a failed write leaves nothing behind.
TEST(FileSystem, NewFileIsWrittenInPlace)
{
    TempFolder folder;
    const std::string path = folder / "normal.bmp";
    const std::vector<std::uint8_t> head = {'B', 'M'}, tail(100, 'x');
    const std::span<const std::uint8_t> pieces[] = {head, tail};
    FileError error;
    ASSERT_TRUE(TryWriteNewFile(path, pieces, error));
    EXPECT_EQ(TempFolder::Read(path), "BM" + std::string(100, 'x'));

    const std::span<const std::uint8_t> again[] = {head};
    ASSERT_TRUE(TryWriteNewFile(path, again, error));
    EXPECT_EQ(TempFolder::Read(path), "BM");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

#ifndef _WIN32
    const std::string big = folder / "big.bmp";
    bool written = true;
    WithSmallFileSizeLimit([&] { written = TryWriteNewFile(big, pieces, error); });
    EXPECT_FALSE(written);
    EXPECT_EQ(error.code, kFileTooLarge);
    EXPECT_STREQ(error.call, "WriteFile");
    EXPECT_FALSE(fs::exists(big));
#endif

    EXPECT_FALSE(TryWriteNewFile(folder / "missing/x.bmp", pieces, error));
    EXPECT_EQ(error.code, kPathNotFound);
    EXPECT_STREQ(error.call, "CreateFile");
}

// The batch writes everything queued; Finish names the first file queued that failed.
TEST(FileSystem, FileBatchWritesAllAndReportsTheFirstFailure)
{
    TempFolder folder;
    const std::vector<std::uint8_t> head = {'B', 'M'}, body(1000, 'x');
    std::atomic<int> written{0};
    CFileBatch batch([&] { ++written; });
    for (int i = 0; i < 50; ++i)
        batch.Add(folder / std::string("f").append(std::to_string(i)).append(".bmp"), head, body, true);
    batch.Add(folder / "missing/a.bmp", head, body, true);
    batch.Add(folder / "missing/b.bmp", head, body, true);
    const std::optional<CFileBatch::Failure> failure = batch.Finish();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->path, folder / "missing/a.bmp");
    EXPECT_EQ(failure->error.code, kPathNotFound);
    EXPECT_EQ(written, 50);
    EXPECT_EQ(TempFolder::Read(folder / "f49.bmp"), "BM" + std::string(1000, 'x'));
    EXPECT_FALSE(batch.Finish().has_value()) << "a finished batch starts afresh";
}

TEST(FileSystem, ReadWholeFileIsBounded)
{
    TempFolder folder;
    const std::string path = folder / "body.bmp";
    // The length is given because the literal contains a zero byte, at which a string made from a
    // plain pointer would end.
    TempFolder::Write(path, std::string("BM\0\x01", 4));
    EXPECT_EQ(ReadWholeFile(path), (std::vector<std::uint8_t>{'B', 'M', 0, 1}));
    // The file has four bytes and the bound is three: too much data is an error, never a shortened
    // result.
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(path, 3); }),
              "Unable to read file \"" + path + "\".\n" + SystemErrorLine(kFileTooLarge, "ReadFile"));
    const std::string missing = folder / "none.bmp";
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(missing); }),
              "Unable to read file \"" + missing + "\".\n" + SystemErrorLine(kFileNotFound, "CreateFile"));
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(folder.Path()); }),
              "Unable to read file \"" + folder.Path() + "\".\n" + SystemErrorLine(kIsDirectory, "ReadFile"));
    FileError error;
    // Starts with one byte, so the last check proves that a failed read clears the buffer and
    // leaves no old data for the caller.
    std::vector<std::uint8_t> bytes{1};
    EXPECT_FALSE(TryReadWholeFile(missing, bytes, error));
    EXPECT_EQ(error.code, kFileNotFound);
    EXPECT_TRUE(bytes.empty());
}

TEST(FileSystem, ReadWholeFileReadsPastAWrongSize)
{
#ifdef _WIN32
    GTEST_SKIP() << "needs /proc, whose files give a size of 0";
#else
    FileError error;
    std::vector<std::uint8_t> bytes;
    // A file longer than its size says (the system's own files say 0) is read to its end,
    // within the bound.
    ASSERT_TRUE(TryReadWholeFile("/proc/self/status", bytes, error));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "Name:");
    EXPECT_FALSE(TryReadWholeFile("/proc/self/status", bytes, error, 16));
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_TRUE(bytes.empty());
    // The same into a block that grows by hand.
    CFileBytes block;
    ASSERT_TRUE(TryReadWholeFile("/proc/self/status", block, error));
    EXPECT_EQ(std::string(block.data(), block.data() + 5), "Name:");
    EXPECT_NE(std::string(block.data(), block.data() + block.size()).find("\nPid:"), std::string::npos);
    EXPECT_FALSE(TryReadWholeFile("/proc/self/status", block, error, 16));
    EXPECT_TRUE(block.empty());
#endif
}

// Files read ahead come out whole and in the order asked; a file that failed, or any
// once the caller asks out of order, is left to the caller to read (and to report).
TEST(FileSystem, ReadAheadHandsOutWholeReadsInOrderOnly)
{
    TempFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        std::string name = "f";
        name += std::to_string(i); // appended: GCC 12 at -O3 warns wrongly about "f" + ...
        paths.push_back(folder / name);
        TempFolder::Write(paths.back(), std::string(static_cast<std::size_t>(100 + i), static_cast<char>('a' + i % 26)));
    }
    paths[5] = folder / "missing";
    paths[6] = folder.Path(); // a folder
    CFileReadAhead ahead(paths, 1000);
    for (int i = 0; i < 30; ++i) {
        const std::optional<CFileBytes> bytes = ahead.Take(paths[static_cast<std::size_t>(i)]);
        if (i == 5 || i == 6) {
            EXPECT_FALSE(bytes) << i;
            continue;
        }
        ASSERT_TRUE(bytes) << i;
        EXPECT_EQ(std::string(bytes->data(), bytes->data() + bytes->size()),
                  std::string(static_cast<std::size_t>(100 + i), static_cast<char>('a' + i % 26)));
    }
    EXPECT_FALSE(ahead.Take(paths[31])) << "asked out of order";
    EXPECT_FALSE(ahead.Take(paths[30])) << "out of step for good";
    CFileReadAhead bounded({paths[0]}, 50);
    EXPECT_FALSE(bounded.Take(paths[0])) << "past the bound";
}

// Folder and file names in any script: every call takes the wide-character path on
// Windows, so none of them falls back to the ANSI code page.
TEST(FileSystem, NamesInAnyScript)
{
    TempFolder folder;
    // The literal is split after \x9C because "b" and "e" are hexadecimal digits and would
    // otherwise be taken into the escape.
    const std::string dir = folder / "\xC3\x9C" "ber \xE6\x97\xA5\xE6\x9C\xAC"; // "Über 日本"
    EnsureDirectory(dir);
    // Asks the standard library instead of FileExists, so a wrong conversion shared by the tested
    // functions cannot hide itself.
    ASSERT_TRUE(fs::is_directory(PathFromUtf8(dir)));
    const std::string file = JoinPath(dir, "\xC3\xA9t\xC3\xA9.bmp"); // "été.bmp"
    WriteFileAtomically(file, std::string_view("bytes"));
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(ReadWholeFile(file), (std::vector<std::uint8_t>{'b', 'y', 't', 'e', 's'}));
    EXPECT_NE(GetLastWriteTime(file), 0u);

    const std::string copy = folder / "\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F"; // "Копия"
    CopyFolder(dir, copy);
    const std::string copied = JoinPath(copy, "\xC3\xA9t\xC3\xA9.bmp");
    EXPECT_EQ(ReadWholeFile(copied), ReadWholeFile(file));
    // A folder copy keeps the time of its files, as CopyOneFile does.
    EXPECT_EQ(GetLastWriteTime(copied), GetLastWriteTime(file));
    CopyOneFile(file, copied); // over an existing target
    const std::string moved = JoinPath(copy, "\xE2\x82\xAC.bmp"); // "€.bmp"
    MoveOrRename(copied, moved);
    EXPECT_FALSE(FileExists(copied));
    DeleteOneFile(moved);
    EXPECT_FALSE(FileExists(moved));
    EXPECT_EQ(GetFullPath(file).fileName, "\xC3\xA9t\xC3\xA9.bmp");
    // The conversion to a path and back must return the same bytes, as names go through both
    // directions.
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(dir)), dir);
}
