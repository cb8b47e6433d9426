#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Plain file-system helpers of the designer. Paths are UTF-8 strings. Every failure
// raises CMyException with a two-line message: the first line names the path(s), the
// second is "System error %d in <call> (%s)" with the system error code (errno on
// POSIX, GetLastError on Windows: every file call here is a Win32 call there) and
// SystemErrorText of it.

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// Codes of the system's error space (errno on POSIX, Win32 codes on Windows) for the
// failures that the core finds itself, so that their texts come from the same space as
// the codes of the calls that failed.
namespace SystemError {
#ifdef _WIN32
constexpr int Pick(int win32, int) { return win32; }
#else
constexpr int Pick(int, int posix) { return posix; }
#endif
// Pick(Win32 code, POSIX code); the comments name them as each system does.
inline constexpr int kFileNotFound = Pick(2, 2);        // ERROR_FILE_NOT_FOUND      ENOENT
inline constexpr int kPathNotFound = Pick(3, 2);        // ERROR_PATH_NOT_FOUND      ENOENT
inline constexpr int kAccessDenied = Pick(5, 13);       // ERROR_ACCESS_DENIED       EACCES
inline constexpr int kNotEnoughMemory = Pick(8, 12);    // ERROR_NOT_ENOUGH_MEMORY   ENOMEM
inline constexpr int kInvalidData = Pick(13, 22);       // ERROR_INVALID_DATA        EINVAL
inline constexpr int kWriteFault = Pick(29, 5);         // ERROR_WRITE_FAULT         EIO
inline constexpr int kInvalidParameter = Pick(87, 22);  // ERROR_INVALID_PARAMETER   EINVAL
inline constexpr int kAlreadyExists = Pick(183, 17);    // ERROR_ALREADY_EXISTS      EEXIST
inline constexpr int kBadImage = Pick(193, 8);          // ERROR_BAD_EXE_FORMAT      ENOEXEC
inline constexpr int kFileTooLarge = Pick(223, 27);     // ERROR_FILE_TOO_LARGE      EFBIG
inline constexpr int kIsDirectory = Pick(267, 21);      // ERROR_DIRECTORY           EISDIR
inline constexpr int kNotRegularFile = Pick(222, 19);   // ERROR_BAD_FILE_TYPE       ENODEV
} // namespace SystemError

// The one conversion between the core's UTF-8 path strings and std::filesystem paths
// (whose narrow strings are in the ANSI code page on Windows, which cannot hold every
// name).
std::filesystem::path PathFromUtf8(std::string_view path);
std::string Utf8FromPath(const std::filesystem::path& path);

// True for the names that Windows opens as a device instead of a file, whatever
// follows a dot and in any case ("CON", "nul.txt", "com1.bmp", "LPT9 ").
bool IsWindowsDeviceName(std::string_view name);

// base + one separator + name, after removing blanks (space, tab) and separators from
// both ends of name. An empty trimmed name gives base unchanged; an empty base gives the
// trimmed name. A base ending in a separator still gets one more ("C:\" + "x" = "C:\\x").
std::string JoinPath(std::string_view base, std::string_view name);

// The name exactly as JoinPath appends it and the file system stores it: without blanks
// and separators at its ends (on Windows also without the trailing dots and blanks the
// system drops). Ids that become folder names are unique when these forms differ
// (compare them with EqualsNoCase: the file systems of the users fold case).
std::string FolderNameOf(std::string_view name);

// True when JoinPath(base, name) names an entry directly inside base: the folder name
// is not empty, not "." or "..", and holds no '/' or '\' on any platform. Ids from
// files must pass this before they become folder names.
bool IsSafeFolderName(std::string_view name);

// A link (on Windows also a junction) on the way from root down to path, root excluded,
// that leads outside root: where it is, and where it leads (empty when it leads nowhere).
// Nothing when there is none; parts of path that do not exist yet do not count (they are
// made as real folders). For the folders a save is about to write into: reading through
// links is fine, writing through one into someone else's folder is not.
struct LinkOutside {
    std::string link;
    std::string target;
};
std::optional<LinkOutside> FindLinkLeadingOutside(const std::string& root, const std::string& path);

// --- Leftovers of runs that were killed
// The hidden temporary files of WriteFileAtomically (".NAME.tmp" and 18 hex digits) and
// the hidden folders an import builds a project in (".NAME.auralis-import-" and hex
// digits) are this program's own. A run that is killed leaves them behind; the next run
// that writes into that folder removes them.
bool IsOwnTemporaryName(std::string_view name);
bool IsImportFolderName(std::string_view name);
// A new hidden folder name in location for building the project `name` in.
std::string ImportFolderFor(const std::string& location, std::string_view name);
// Marks the folder hidden on Windows (the dot does that elsewhere), and back.
void HideFolder(const std::string& path);
void ShowFolder(const std::string& path);
// Removes, directly in folder, the temporary files and import folders above that are
// older than this process (younger ones may belong to a run still at work). Links and
// entries of another kind are never touched. Best effort: never fails.
void SweepLeftovers(const std::string& folder) noexcept;

// A path typed by the user or returned by a dialog: blanks removed at both ends and
// separators at the end. A root keeps its separator ("/" stays "/", "C:\" stays "C:\").
std::string MakePath(std::string_view text);

// True when a file or a folder of that path exists. Never fails.
bool FileExists(const std::string& path);

// Creates the folder (one level; the parent must exist) unless something of that path
// already exists, even a file. Fails with "Unable to create directory ...".
void EnsureDirectory(const std::string& path);

// Copies a file, replacing an existing target, keeping its last-write time.
// Fails with "Unable to copy file ... to ...".
void CopyOneFile(const std::string& source, const std::string& target);

// Copies the folder tree source into target (created when missing), replacing files of
// the same names. Real folders are descended into; a link to a folder is copied as a
// link (never followed, so it cannot loop), a link to a file as the file. The first
// failure stops the copy with the first error as it happened, and takes away every file
// and folder the copy made (never one that was there before, even when it was replaced).
// A target inside the source is refused (the copy would never end).
void CopyFolder(const std::string& source, const std::string& target);

// Moves or renames a file or folder. Fails, leaving both in place, when the target
// exists. Fails with "Unable to move/rename file ... to ...".
void MoveOrRename(const std::string& source, const std::string& target);

// Deletes a file (never a folder). Fails with "Unable to delete file ...".
void DeleteOneFile(const std::string& path);

// Removes a folder tree this program created (links inside are removed, never
// followed). Best effort, for undoing a failed operation: never fails.
void RemoveCreatedFolder(const std::string& path) noexcept;

struct FullPath {
    std::string path;     // absolute, "." and ".." resolved by name
    std::string fileName; // its last component; empty when path ends in a separator
};
// The absolute form of a path and its file name part. Never fails (an empty path
// gives empty parts).
FullPath GetFullPath(const std::string& path);

// The last-write time of a file as a 64-bit number (nanoseconds since 1970 here); 0 when
// the file cannot be opened for reading or is no regular file (a folder, a pipe, a
// device). Only compared for equality. Never blocks.
std::uint64_t GetLastWriteTime(const std::string& path);

// The system's text for an error code on one line; empty when the system has none.
std::string SystemErrorText(int code);

// Renames a file over another, replacing it (a file only, never a folder): 0 or the
// system's error code, with the target as it was.
int RenameOver(const std::string& source, const std::string& target);

// --- Whole-file reading and writing

// Where a non-throwing file operation failed: the system error code and the Windows
// name of the call ("CreateFile", "ReadFile", "WriteFile", "MoveFileEx"), so that a
// caller can put both into a message of its own.
struct FileError {
    int code = 0;
    const char* call = "";
    // Not read because it is no regular file (a FIFO, a device, a socket; on Windows also a
    // device name such as "con.bmp"): callers say so with ThrowNotRegularFile.
    bool notRegular = false;
};

// "Unable to read ...\nIt is not a regular file ...".
[[noreturn]] void ThrowNotRegularFile(const std::string& path);

// Reads a whole file of at most maxBytes bytes. A larger file fails with
// SystemError::kFileTooLarge in "ReadFile" before anything is allocated, a folder with
// SystemError::kIsDirectory. Only regular files are read: the file is opened without
// blocking and looked at first, and anything else fails with `notRegular` set.
inline constexpr std::uint64_t kDefaultMaxFileBytes = 256ull << 20;
bool TryReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileError& error,
                      std::uint64_t maxBytes = kDefaultMaxFileBytes);

// The bytes of a file in a block that is never zeroed first: tens of megabytes of images
// are then written once, by the read.
class CFileBytes
{
public:
    CFileBytes() = default;
    CFileBytes(CFileBytes&& other) noexcept
        : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    CFileBytes& operator=(CFileBytes&& other) noexcept
    {
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        return *this;
    }
    std::uint8_t* data() noexcept { return m_data.get(); }
    const std::uint8_t* data() const noexcept { return m_data.get(); }
    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    std::uint8_t& operator[](std::size_t i) noexcept { return m_data[i]; }
    // Growing keeps the bytes held; new ones are undefined until written.
    void resize(std::size_t n);
    void clear() noexcept;
    operator std::span<std::uint8_t>() noexcept { return {m_data.get(), m_size}; }
    operator std::span<const std::uint8_t>() const noexcept { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
bool TryReadWholeFile(const std::string& path, CFileBytes& bytes, FileError& error,
                      std::uint64_t maxBytes = kDefaultMaxFileBytes);

// As above; fails with "Unable to read file \"%s\".\nSystem error %d in ReadFile (%s)"
// (or "... in CreateFile (%s)" when the file cannot be opened).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kDefaultMaxFileBytes);

// Replaces (or creates) the file at path with bytes so that it is never seen half
// written: the bytes go to a temporary file in the same folder, which is renamed to the
// target. On any failure the temporary file is removed and an old file stays whole.
// Durability follows what is at stake:
// - replacing a file (anything of that name, even a folder or a link): the temporary
//   file is flushed to disk before the rename and the folder after it, so that even a
//   system crash leaves the old file or the new one. The new file keeps the old one's
//   permissions.
// - creating a file: there is no old contents to protect, so nothing is flushed (a
//   project import writes a thousand images). The rename refuses to replace; should a
//   file of that name appear meanwhile, it is replaced as above. The new file gets the
//   usual permissions of a new file.
bool TryWriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, FileError& error);
// Same, writing the pieces one after the other (a file assembled from parts held elsewhere).
bool TryWriteFileAtomically(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces,
                            FileError& error);
// A file that is not there yet, written in place: no temporary name and no rename, for
// the many files of a folder just made (an import), which nothing else can be reading.
// A write that fails removes what it wrote; when something of that name exists,
// TryWriteFileAtomically writes it instead.
bool TryWriteNewFile(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces, FileError& error);

// As above; fails with "Unable to write file \"%s\".\nSystem error %d in <call> (%s)"
// where the call is CreateFile, WriteFile or MoveFileEx.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteFileAtomically(const std::string& path, std::string_view text);
