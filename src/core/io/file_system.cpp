#include "io/file_system.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include "base/messages.h"
#include "base/text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef FormatMessage // the message table's helper, not the Win32 call
#else
#include <fcntl.h>
#include <stdio.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBlanks = " \t";

fs::path ToFs(const std::string& path)
{
    return PathFromUtf8(path);
}

std::string FromFs(const fs::path& path)
{
    return Utf8FromPath(path);
}

// Blanks and separators, stripped from both ends of a name that is joined to a path.
std::string TrimName(std::string_view name)
{
    std::string chars(kBlanks);
    chars += kPathSeparators;
    return Trim(name, chars);
}

// --- Thin wrappers over the system's file handles. Every call reports the system's own
// error code (GetLastError on Windows, errno on POSIX), never one of another space.
struct FileInfo {
    bool folder = false;
    bool regular = false; // a file with contents on disk: no pipe, device or socket
    std::uint64_t size = 0;
    std::uint64_t time = 0; // last write, in the system's own steps
};

#ifdef _WIN32
using Handle = HANDLE;
const Handle kNoHandle = INVALID_HANDLE_VALUE;
int LastError() { return static_cast<int>(GetLastError()); }
std::wstring Wide(const std::string& path) { return ToFs(path).wstring(); }
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Folders open too, so that reading one fails at the folder check with its own code.
Handle OpenForRead(const std::string& path)
{
    return CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
Handle OpenNew(const std::string& path)
{
    return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}
Handle OpenForFlush(const std::string& path)
{
    return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
}
constexpr int kNameTaken = ERROR_FILE_EXISTS; // what OpenNew fails with when the name is taken
bool QueryFile(Handle h, FileInfo& info)
{
    BY_HANDLE_FILE_INFORMATION data;
    if (!GetFileInformationByHandle(h, &data))
        return false;
    info.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.regular = !info.folder && GetFileType(h) == FILE_TYPE_DISK;
    info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // 100 ns steps: a change a few milliseconds after the last one is seen.
    info.time = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                data.ftLastWriteTime.dwLowDateTime;
    return true;
}
long long ReadSome(Handle h, void* buf, size_t n)
{
    DWORD done = 0;
    return ReadFile(h, buf, static_cast<DWORD>(std::min<size_t>(n, 1u << 30)), &done, nullptr) ? done : -1;
}
long long WriteSome(Handle h, const void* buf, size_t n)
{
    DWORD done = 0;
    return WriteFile(h, buf, static_cast<DWORD>(std::min<size_t>(n, 1u << 30)), &done, nullptr) ? done : -1;
}
bool SyncHandle(Handle h) { return FlushFileBuffers(h) != 0; }
bool CloseNative(Handle h) { return CloseHandle(h) != 0; }
#else
using Handle = int;
constexpr Handle kNoHandle = -1;
int LastError() { return errno; }
// Without blocking: opening a FIFO for reading waits for a writer otherwise. What was
// opened is looked at (QueryFile) before a byte is read.
Handle OpenForRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }
Handle OpenNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
Handle OpenForFlush(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC); }
constexpr int kNameTaken = EEXIST;
bool QueryFile(Handle fd, FileInfo& info)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    info.folder = S_ISDIR(st.st_mode);
    info.regular = S_ISREG(st.st_mode);
    info.size = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
    info.time = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    return true;
}
long long ReadSome(Handle fd, void* buf, size_t n)
{
    for (;;) {
        const long long r = ::read(fd, buf, n);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}
long long WriteSome(Handle fd, const void* buf, size_t n)
{
    for (;;) {
        const long long r = ::write(fd, buf, n);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}
bool SyncHandle(Handle fd) { return ::fsync(fd) == 0; }
bool CloseNative(Handle fd) { return ::close(fd) == 0; }
#endif

// Closes a handle on every path out of a function.
class HandleGuard
{
public:
    explicit HandleGuard(Handle h) : m_h(h) {}
    ~HandleGuard() { if (m_h != kNoHandle) CloseNative(m_h); }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    Handle Get() const { return m_h; }
    bool Valid() const { return m_h != kNoHandle; }
    Handle Release() { const Handle h = m_h; m_h = kNoHandle; return h; }

private:
    Handle m_h;
};

std::string TempNameFor(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const fs::path target = ToFs(path);
    const unsigned long long stamp =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp%08x%04x%06llx", seed, counter.fetch_add(1) & 0xFFFFu,
                  stamp & 0xFFFFFFull);
    // The ASCII start of the target's name says whose it is, short enough to leave room
    // under the system's limit on name lengths.
    std::string name = ".";
    for (const char8_t c : target.filename().u8string()) {
        if (c >= 0x80 || name.size() > 64)
            break;
        name += static_cast<char>(c);
    }
    name += suffix;
    fs::path temp = target;
    temp.replace_filename(ToFs(name));
    return FromFs(temp);
}

// The system's time now, in the steps of QueryFile's last-write times.
std::uint64_t SystemTimeNow()
{
#ifdef _WIN32
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
#else
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(now.tv_nsec);
#endif
}

// When this process began, near enough: what the program made before it is an
// earlier run's.
const std::uint64_t kProcessStart = SystemTimeNow();

constexpr std::string_view kImportMark = ".auralis-import-";

bool IsHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void SyncParentFolder(const std::string& path)
{
#ifndef _WIN32
    // Makes the rename itself durable; a failure here loses nothing that was promised.
    const std::string parent = FromFs(ToFs(path).parent_path());
    const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)path;
#endif
}

// What RenameNew returns when the file system cannot refuse to replace a file.
constexpr int kCannotRefuse = -1;

// Gives the temporary file the target's name only when nothing has that name: 0,
// SystemError::kAlreadyExists when something has, kCannotRefuse, or the system's code.
int RenameNew(const std::string& temp, const std::string& target)
{
#if defined(_WIN32)
    if (MoveFileExW(Wide(temp).c_str(), Wide(target).c_str(), 0))
        return 0;
    const DWORD code = GetLastError();
    return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? SystemError::kAlreadyExists : static_cast<int>(code);
#elif defined(__linux__)
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? kCannotRefuse : errno;
#else
    (void)temp;
    (void)target;
    return kCannotRefuse;
#endif
}

// Flushes a closed file to disk: 0 or the system's error code.
int SyncFile(const std::string& path)
{
    const HandleGuard h(OpenForFlush(path));
    if (!h.Valid())
        return LastError();
    return SyncHandle(h.Get()) ? 0 : LastError();
}

#ifdef _WIN32
struct FolderEntry {
    std::string name;
    bool folder = false;
    bool link = false;
};
// The entries of a folder (without "." and ".."): 0 or the system's error code.
int ListFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileExW((Wide(folder) + L"\\*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return LastError();
    int code = 0;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        entries.push_back({FromFs(fs::path(name)), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    } while (FindNextFileW(find, &data));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        code = LastError();
    FindClose(find);
    return code;
}
#endif

// `made` receives, in order, every file, link and folder the copy creates (not those it
// replaces), so that a failed copy can take them away again.
void CopyFolderTree(const std::string& source, const std::string& target, std::vector<std::string>& made)
{
    if (!FileExists(target)) {
        EnsureDirectory(target);
        made.push_back(target);
    }
    const auto copyFile = [&](const std::string& from, const std::string& to) {
        const bool existed = FileExists(to);
        CopyOneFile(from, to);
        if (!existed)
            made.push_back(to);
    };
#ifdef _WIN32
    std::vector<FolderEntry> entries;
    if (const int code = ListFolder(source, entries); code != 0)
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, code, SystemErrorText(code));
    for (const FolderEntry& entry : entries) {
        const std::string from = source + kPathSeparator + entry.name;
        const std::string to = target + kPathSeparator + entry.name;
        // A linked folder (a junction or a link) is not descended into, so that it
        // cannot loop; making links needs rights a user may not have, so it is left out.
        if (entry.folder && !entry.link)
            CopyFolderTree(from, to, made);
        else if (!entry.folder)
            copyFile(from, to);
    }
#else
    std::error_code ec;
    fs::directory_iterator it(ToFs(source), ec);
    if (ec)
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, ec.value(), SystemErrorText(ec.value()));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // The entry's own name, untrimmed: JoinPath would strip blanks at its ends and
        // copy another file, or none, in its place.
        const std::string name = FromFs(it->path().filename());
        const std::string from = source + kPathSeparator + name;
        const std::string to = target + kPathSeparator + name;
        // Only real folders are descended into, so a link to a parent cannot loop; a link
        // to a folder is copied as a link.
        std::error_code typeError;
        const fs::file_status own = it->symlink_status(typeError);
        if (own.type() == fs::file_type::directory) {
            CopyFolderTree(from, to, made);
        } else if (fs::is_symlink(own) && fs::is_directory(it->status(typeError))) {
            std::error_code linkError;
            const fs::path link = ToFs(to);
            if (fs::is_symlink(fs::symlink_status(link, linkError)))
                fs::remove(link, linkError);
            fs::copy_symlink(ToFs(from), link, linkError);
            if (linkError)
                ThrowMessage(IDS_COPY_FILE_FAILED, from, to, linkError.value(), SystemErrorText(linkError.value()));
            made.push_back(to);
        } else {
            copyFile(from, to);
        }
    }
    if (ec)
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, ec.value(), SystemErrorText(ec.value()));
#endif
}

#ifndef _WIN32
[[maybe_unused]] const char* StrErrorResult(int result, const char* buffer) { return result == 0 ? buffer : ""; }
[[maybe_unused]] const char* StrErrorResult(const char* result, const char*) { return result ? result : ""; }
#endif

} // namespace

fs::path PathFromUtf8(std::string_view path)
{
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8FromPath(const fs::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

bool IsWindowsDeviceName(std::string_view name)
{
    static constexpr std::string_view devices[] = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9",
        "conin$", "conout$"};
    const std::string stem = ToLowerAscii(Trim(name.substr(0, name.find('.')), " "));
    for (const std::string_view device : devices)
        if (stem == device)
            return true;
    return false;
}

std::string JoinPath(std::string_view base, std::string_view name)
{
    const std::string trimmed = TrimName(name);
    if (trimmed.empty())
        return std::string(base);
    std::string out(base);
    if (!out.empty())
        out += kPathSeparator;
    out += trimmed;
    return out;
}

std::string FolderNameOf(std::string_view name)
{
#ifdef _WIN32
    // The system drops trailing dots and blanks of a file name.
    std::string chars(kBlanks);
    chars += kPathSeparators;
    chars += '.';
    return TrimLeft(TrimRight(name, chars), std::string(kBlanks) + std::string(kPathSeparators));
#else
    return TrimName(name);
#endif
}

namespace {

// The path with every link of it resolved; nothing when that cannot be told.
std::optional<std::string> ResolvedPath(const std::string& path)
{
#ifdef _WIN32
    const HANDLE h = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring buffer(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    if (n == 0 || n >= buffer.size())
        return std::nullopt;
    buffer.resize(n);
    // The system answers "\\?\C:\..." or "\\?\UNC\server\share\...".
    if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0)
        buffer = L"\\\\" + buffer.substr(8);
    else if (buffer.rfind(L"\\\\?\\", 0) == 0)
        buffer = buffer.substr(4);
    return FromFs(fs::path(buffer));
#else
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::string out(real);
    std::free(real);
    return out;
#endif
}

// A symbolic link, or on Windows any reparse point (links and junctions alike).
bool IsLink(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
#endif
}

bool IsSameOrBelow(const std::string& inner, const std::string& outer)
{
    if (inner.size() < outer.size())
        return false;
#ifdef _WIN32
    const bool prefix = EqualsNoCase(std::string_view(inner).substr(0, outer.size()), outer);
#else
    const bool prefix = inner.compare(0, outer.size(), outer) == 0;
#endif
    return prefix && (inner.size() == outer.size() || kPathSeparators.find(inner[outer.size()]) != std::string_view::npos ||
                      (!outer.empty() && kPathSeparators.find(outer.back()) != std::string_view::npos));
}

} // namespace

std::optional<LinkOutside> FindLinkLeadingOutside(const std::string& root, const std::string& path)
{
    if (!IsSameOrBelow(path, root))
        return std::nullopt;
    std::optional<std::string> realRoot; // resolved only once a link turns up
    std::string at = root;
    std::size_t pos = root.size();
    while (pos < path.size()) {
        const std::size_t start = path.find_first_not_of(kPathSeparators, pos);
        if (start == std::string::npos)
            break;
        std::size_t end = path.find_first_of(kPathSeparators, start);
        if (end == std::string::npos)
            end = path.size();
        at = path.substr(0, end);
        pos = end;
        if (!IsLink(at)) {
            if (!FileExists(at))
                break; // what is missing from here on is made as real folders, inside
            continue;
        }
        if (!realRoot) {
            realRoot = ResolvedPath(root);
            if (!realRoot)
                return std::nullopt;
        }
        const std::optional<std::string> target = ResolvedPath(at);
        if (!target)
            return LinkOutside{at, ""}; // dangling: where it leads is not the project's
        if (!IsSameOrBelow(*target, *realRoot))
            return LinkOutside{at, *target};
    }
    return std::nullopt;
}

bool IsOwnTemporaryName(std::string_view name)
{
    // "." + the start of the target's name + ".tmp" + 18 hex digits, as TempNameFor makes them.
    constexpr std::size_t kDigits = 18;
    const std::size_t tmp = name.size() >= kDigits + 4 ? name.size() - kDigits - 4 : std::string_view::npos;
    return name.size() >= kDigits + 5 && name[0] == '.' && tmp != std::string_view::npos &&
           name.substr(tmp, 4) == ".tmp" && IsHex(name.substr(tmp + 4));
}

bool IsImportFolderName(std::string_view name)
{
    const std::size_t mark = name.rfind(kImportMark);
    return name.size() > 1 && name[0] == '.' && mark != std::string_view::npos && mark >= 1 &&
           name.size() > mark + kImportMark.size() && IsHex(name.substr(mark + kImportMark.size()));
}

std::string ImportFolderFor(const std::string& location, std::string_view name)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08x%04x", seed, counter.fetch_add(1) & 0xFFFFu);
    // The ASCII start of the name says whose it is, short enough to stay under the
    // system's limit on name lengths whatever the name.
    std::string start;
    for (const char c : FolderNameOf(name)) {
        if (static_cast<unsigned char>(c) >= 0x80 || start.size() >= 64)
            break;
        start += c;
    }
    return JoinPath(location, "." + start + std::string(kImportMark) + suffix);
}

void HideFolder(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(Wide(path).c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#else
    (void)path; // its name begins with a dot
#endif
}

void ShowFolder(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
        SetFileAttributesW(Wide(path).c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
#else
    (void)path;
#endif
}

void SweepLeftovers(const std::string& folder) noexcept
{
    try {
        std::error_code ec;
        for (fs::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = FromFs(it->path().filename());
            const bool temporary = IsOwnTemporaryName(name);
            if (!temporary && !IsImportFolderName(name))
                continue;
            std::error_code typeError;
            const fs::file_status own = it->symlink_status(typeError);
            if (typeError || (temporary ? !fs::is_regular_file(own) : !fs::is_directory(own)))
                continue; // never a link, never anything of another kind
            // The system's own time stamp, to the step (the library's is whole seconds on
            // some systems, which would make this run's files look older than it).
            const HandleGuard h(OpenForRead(FromFs(it->path())));
            FileInfo info;
            if (!h.Valid() || !QueryFile(h.Get(), info) || info.time >= kProcessStart)
                continue; // this run's own, or another run's still at work
            std::error_code removeError;
            if (temporary)
                fs::remove(it->path(), removeError);
            else
                fs::remove_all(it->path(), removeError);
        }
    } catch (...) {
    }
}

bool IsSafeFolderName(std::string_view name)
{
    const std::string folder = FolderNameOf(name);
    return !folder.empty() && folder != "." && folder != ".." && folder.find_first_of("/\\") == std::string::npos;
}

std::string MakePath(std::string_view text)
{
    const std::string trimmed = Trim(text, kBlanks);
    std::string out = TrimRight(trimmed, kPathSeparators);
    if (out.size() < trimmed.size()) {
        // Keep the separator of a root: "/" alone, or "C:\" on Windows.
        if (out.empty() || (out.size() == 2 && out[1] == ':'))
            out += trimmed[out.size()];
    }
    return out;
}

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
#ifdef _WIN32
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    std::error_code ec;
    return fs::exists(ToFs(path), ec);
#endif
}

void EnsureDirectory(const std::string& path)
{
    if (FileExists(path))
        return;
    int code = SystemError::kPathNotFound;
#ifdef _WIN32
    if (!path.empty())
        code = CreateDirectoryW(Wide(path).c_str(), nullptr) ? 0 : LastError();
#else
    if (!path.empty())
        code = ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
#endif
    if (code != 0)
        ThrowMessage(IDS_CREATE_DIRECTORY_FAILED, path, code, SystemErrorText(code));
}

void CopyOneFile(const std::string& source, const std::string& target)
{
    if (source.empty() || target.empty())
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, SystemError::kFileNotFound,
                     SystemErrorText(SystemError::kFileNotFound));
#ifdef _WIN32
    // CopyFile keeps the last-write time itself.
    if (!CopyFileW(Wide(source).c_str(), Wide(target).c_str(), FALSE)) {
        const int code = LastError();
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, code, SystemErrorText(code));
    }
#else
    // Read and written here, so that the error reported is the first one as it happened
    // (a full disk says so), and a copy that fails leaves no half file it made.
    const auto fail = [&](int code) {
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, code, SystemErrorText(code));
    };
    const HandleGuard in(OpenForRead(source));
    if (!in.Valid())
        fail(errno);
    struct stat st;
    if (::fstat(in.Get(), &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        fail(S_ISDIR(st.st_mode) ? EISDIR : SystemError::kNotRegularFile);
    struct stat old;
    const bool existed = ::lstat(target.c_str(), &old) == 0;
    // A copy onto itself would empty the file before reading it.
    struct stat same;
    if (existed && ::stat(target.c_str(), &same) == 0 && same.st_dev == st.st_dev && same.st_ino == st.st_ino)
        fail(EEXIST);
    HandleGuard out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777));
    if (!out.Valid())
        fail(errno);
    int code = 0;
    std::vector<std::uint8_t> buffer(1 << 20);
    for (;;) {
        const long long n = ReadSome(in.Get(), buffer.data(), buffer.size());
        if (n < 0) {
            code = errno;
            break;
        }
        if (n == 0)
            break;
        for (long long done = 0; done < n && code == 0;) {
            const long long w = WriteSome(out.Get(), buffer.data() + done, static_cast<size_t>(n - done));
            if (w <= 0)
                code = w < 0 ? errno : SystemError::kWriteFault;
            else
                done += w;
        }
        if (code != 0)
            break;
    }
    // The copy keeps the source's last-write time, so images copied with a project are
    // not taken for changed ones.
    if (code == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.Get(), times);
    }
    if (!CloseNative(out.Release()) && code == 0)
        code = errno;
    if (code != 0) {
        if (!existed)
            ::unlink(target.c_str());
        fail(code);
    }
#endif
}

void CopyFolder(const std::string& source, const std::string& target)
{
    std::error_code ec;
    const fs::path from = fs::weakly_canonical(fs::absolute(ToFs(source), ec), ec);
    std::error_code ec2;
    const fs::path to = fs::weakly_canonical(fs::absolute(ToFs(target), ec2), ec2);
    if (!ec && !ec2) {
        const fs::path rel = to.lexically_relative(from);
        if (!rel.empty() && *rel.begin() != "..")
            ThrowMessage(IDS_COPY_FILE_FAILED, source, target, SystemError::kInvalidParameter,
                         SystemErrorText(SystemError::kInvalidParameter));
    }
    std::vector<std::string> made;
    try {
        CopyFolderTree(source, target, made);
    } catch (...) {
        // Only what this copy made goes, newest first; what was there before stays.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            std::error_code ignored;
            fs::remove(ToFs(*it), ignored); // a folder only when it is empty by now
        }
        throw;
    }
}

void MoveOrRename(const std::string& source, const std::string& target)
{
    int code = 0;
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        code = errno;
        if (code == EINVAL || code == ENOSYS) {
            // The file system cannot refuse to replace by itself: ask first.
            struct stat st;
            if (::lstat(target.c_str(), &st) == 0)
                code = EEXIST;
            else
                code = ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
        }
    }
#elif defined(_WIN32)
    // Without MOVEFILE_REPLACE_EXISTING the system refuses an existing target itself.
    if (!MoveFileExW(Wide(source).c_str(), Wide(target).c_str(), MOVEFILE_COPY_ALLOWED))
        code = LastError();
#else
    std::error_code ec;
    const fs::path from = ToFs(source);
    const fs::path to = ToFs(target);
    if (fs::exists(fs::symlink_status(to, ec)))
        ec = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(from, to, ec);
    code = ec ? ec.value() : 0;
#endif
    if (code != 0)
        ThrowMessage(IDS_MOVE_FILE_FAILED, source, target, code, SystemErrorText(code));
}

void RemoveCreatedFolder(const std::string& path) noexcept
{
    try {
        std::error_code ec;
        fs::remove_all(ToFs(path), ec);
    } catch (...) {
    }
}

void DeleteOneFile(const std::string& path)
{
    int code = 0;
#ifdef _WIN32
    if (!DeleteFileW(Wide(path).c_str()))
        code = LastError();
#else
    if (::unlink(path.c_str()) != 0)
        code = errno;
#endif
    if (code != 0)
        ThrowMessage(IDS_DELETE_FILE_FAILED, path, code, SystemErrorText(code));
}

FullPath GetFullPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code ec;
    fs::path full = fs::absolute(ToFs(path), ec);
    if (ec)
        full = ToFs(path);
    full = full.lexically_normal();
#ifdef _WIN32
    full.make_preferred();
#endif
    return {FromFs(full), FromFs(full.filename())};
}

std::uint64_t GetLastWriteTime(const std::string& path)
{
#ifdef _WIN32
    if (IsWindowsDeviceName(FromFs(ToFs(path).filename())))
        return 0; // a device, not a file: never opened
#endif
    const HandleGuard h(OpenForRead(path));
    FileInfo info;
    if (!h.Valid() || !QueryFile(h.Get(), info) || !info.regular)
        return 0;
    return info.time;
}

void ThrowNotRegularFile(const std::string& path)
{
    ThrowMessage(IDS_NOT_A_REGULAR_FILE, path);
}

int RenameOver(const std::string& source, const std::string& target)
{
#ifdef _WIN32
    if (MoveFileExW(Wide(source).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return LastError();
#else
    return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
#endif
}

std::string SystemErrorText(int code)
{
    std::string text;
#ifdef _WIN32
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n != 0 && buffer)
        text = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), n));
    if (buffer)
        LocalFree(buffer);
    // Some texts leave a place for the name of what failed ("%1 is not a valid Win32
    // application."); the message's first line names it already.
    for (char digit = '1'; digit <= '9'; ++digit)
        text = ReplaceAll(text, std::string{'%', digit}, "the file");
#else
    char buffer[512] = {};
    // Both variants of strerror_r: the GNU one returns the text, the POSIX one fills the buffer.
    text = StrErrorResult(strerror_r(code, buffer, sizeof buffer), buffer);
    if (text.rfind("Unknown error", 0) == 0)
        text.clear(); // the system has no text of its own for this code
#endif
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    text = Trim(text, " ");
    // Line breaks become single blanks.
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    return out;
}

// --- Whole-file reading and writing

namespace {

// The read of TryReadWholeFile into a vector or into a block never zeroed.
template <class Bytes>
bool ReadWholeFileInto(const std::string& path, Bytes& bytes, FileError& error, std::uint64_t maxBytes)
{
    bytes.clear();
#ifdef _WIN32
    // "con.bmp" opens the console, "com1.bmp" a serial port: such names are never opened.
    if (IsWindowsDeviceName(FromFs(ToFs(path).filename()))) {
        error = {SystemError::kNotRegularFile, "CreateFile", true};
        return false;
    }
#endif
    const HandleGuard h(OpenForRead(path));
    if (!h.Valid()) {
        error = {LastError(), "CreateFile"};
        return false;
    }
    FileInfo info;
    if (!QueryFile(h.Get(), info)) {
        error = {LastError(), "ReadFile"};
        return false;
    }
    if (info.folder) {
        error = {SystemError::kIsDirectory, "ReadFile"};
        return false;
    }
    if (!info.regular) {
        error = {SystemError::kNotRegularFile, "CreateFile", true};
        return false;
    }
    if (info.size > maxBytes) {
        error = {SystemError::kFileTooLarge, "ReadFile"};
        return false;
    }
    bytes.resize(static_cast<size_t>(info.size));
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // The file may have grown since it was measured. A probe tells, before the
            // buffer grows (which would copy it, and double it, for every whole file).
            std::uint8_t probe;
            const long long n = ReadSome(h.Get(), &probe, 1);
            if (n == 0)
                break;
            if (n < 0 || bytes.size() >= maxBytes) {
                error = {n < 0 ? LastError() : SystemError::kFileTooLarge, "ReadFile"};
                bytes.clear();
                return false;
            }
            bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(maxBytes, bytes.size() + 65536)));
            bytes[done++] = probe;
            continue;
        }
        const long long n = ReadSome(h.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            error = {LastError(), "ReadFile"};
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

} // namespace

bool TryReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileError& error, std::uint64_t maxBytes)
{
    return ReadWholeFileInto(path, bytes, error, maxBytes);
}

void CFileBytes::resize(std::size_t n)
{
    if (n > m_capacity) {
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(n);
        if (m_size != 0)
            std::memcpy(grown.get(), m_data.get(), m_size);
        m_data = std::move(grown);
        m_capacity = n;
    }
    m_size = n;
}

void CFileBytes::clear() noexcept
{
    m_data.reset();
    m_size = 0;
    m_capacity = 0;
}

bool TryReadWholeFile(const std::string& path, CFileBytes& bytes, FileError& error, std::uint64_t maxBytes)
{
    return ReadWholeFileInto(path, bytes, error, maxBytes);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::uint64_t maxBytes)
{
    std::vector<std::uint8_t> bytes;
    FileError error;
    if (!TryReadWholeFile(path, bytes, error, maxBytes)) {
        if (error.notRegular)
            ThrowNotRegularFile(path);
        if (std::strcmp(error.call, "CreateFile") == 0)
            ThrowMessage(IDS_READ_FILE_OPEN_FAILED, path, error.code, SystemErrorText(error.code));
        ThrowMessage(IDS_READ_FILE_FAILED, path, error.code, SystemErrorText(error.code));
    }
    return bytes;
}

namespace {

// Writes the pieces one after the other; 0, or the error code of the write that failed.
int WritePieces(Handle fd, std::span<const std::span<const std::uint8_t>> pieces)
{
#ifndef _WIN32
    // The kernel gathers them: no piece is copied on the way (a skin file is tens of
    // megabytes in a thousand pieces).
    std::vector<iovec> parts;
    parts.reserve(pieces.size());
    for (const std::span<const std::uint8_t> bytes : pieces)
        if (!bytes.empty())
            parts.push_back({const_cast<std::uint8_t*>(bytes.data()), bytes.size()});
    constexpr std::size_t kMaxParts = IOV_MAX;
    for (std::size_t at = 0; at < parts.size();) {
        const ssize_t n = ::writev(fd, parts.data() + at, static_cast<int>(std::min(kMaxParts, parts.size() - at)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? LastError() : SystemError::kWriteFault;
        for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
            iovec& part = parts[at];
            if (left >= part.iov_len) {
                left -= part.iov_len;
                ++at;
            } else {
                part.iov_base = static_cast<std::uint8_t*>(part.iov_base) + left;
                part.iov_len -= left;
                left = 0;
            }
        }
    }
    return 0;
#else
    const auto writeAll = [&](std::span<const std::uint8_t> bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const long long n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return n < 0 ? LastError() : SystemError::kWriteFault;
            done += static_cast<size_t>(n);
        }
        return 0;
    };
    // Small pieces are gathered so that a file of many parts costs few system calls.
    constexpr size_t kStage = 1 << 20;
    std::vector<std::uint8_t> stage;
    for (const std::span<const std::uint8_t> bytes : pieces) {
        const bool direct = bytes.size() >= kStage / 4;
        if (direct || stage.size() + bytes.size() > kStage) {
            if (const int code = writeAll(stage); code != 0)
                return code;
            stage.clear();
        }
        if (direct) {
            if (const int code = writeAll(bytes); code != 0)
                return code;
        } else {
            if (stage.capacity() == 0)
                stage.reserve(std::min(kStage, bytes.size() * 2 + 4096));
            stage.insert(stage.end(), bytes.begin(), bytes.end());
        }
    }
    return writeAll(stage);
#endif
}

} // namespace

bool TryWriteNewFile(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces, FileError& error)
{
    const Handle raw = OpenNew(path);
    if (raw == kNoHandle) {
        const int openError = LastError();
        if (openError == kNameTaken)
            return TryWriteFileAtomically(path, pieces, error);
        error = {openError, "CreateFile"};
        return false;
    }
    HandleGuard fd(raw);
    int code = WritePieces(fd.Get(), pieces);
    if (!CloseNative(fd.Release()) && code == 0)
        code = LastError();
    if (code == 0)
        return true;
    // No file rather than half a file.
    std::error_code ignored;
    fs::remove(ToFs(path), ignored);
    error = {code, "WriteFile"};
    return false;
}

bool TryWriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, FileError& error)
{
    const std::span<const std::uint8_t> one[] = {bytes};
    return TryWriteFileAtomically(path, std::span<const std::span<const std::uint8_t>>(one), error);
}

bool TryWriteFileAtomically(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces,
                            FileError& error)
{
    // Only a replaced file has old contents worth the flushes to disk; anything of that
    // name, even a dangling link or a folder, counts as there.
#ifdef _WIN32
    const bool replacing = GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES ||
                           (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND);
#else
    struct stat old;
    const bool replacing = ::lstat(path.c_str(), &old) == 0 || errno != ENOENT;
#endif

    std::string temp;
    Handle raw = kNoHandle;
    int openError = 0;
    for (int attempt = 0; attempt < 100 && raw == kNoHandle; ++attempt) {
        temp = TempNameFor(path);
        raw = OpenNew(temp);
        openError = raw == kNoHandle ? LastError() : 0;
        if (raw == kNoHandle && openError != kNameTaken)
            break;
    }
    if (raw == kNoHandle) {
        error = {openError, "CreateFile"};
        return false;
    }
    HandleGuard fd(raw);
    const auto removeTemp = [&] {
        std::error_code ignored;
        fs::remove(ToFs(temp), ignored);
    };
    const auto fail = [&](int code, const char* call) {
        if (fd.Valid())
            CloseNative(fd.Release());
        removeTemp();
        error = {code, call};
        return false;
    };

#ifndef _WIN32
    // A replaced file keeps its permissions.
    if (replacing && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.Get(), old.st_mode & 07777);
#endif

    if (const int writeError = WritePieces(fd.Get(), pieces); writeError != 0)
        return fail(writeError, "WriteFile");
    if (replacing && !SyncHandle(fd.Get()))
        return fail(LastError(), "WriteFile");
    if (!CloseNative(fd.Release()))
        return fail(LastError(), "WriteFile");

    if (!replacing) {
        const int code = RenameNew(temp, path);
        if (code == 0)
            return true;
        if (code != SystemError::kAlreadyExists && code != kCannotRefuse)
            return fail(code, "MoveFileEx");
        // Something took the name meanwhile, or the file system cannot refuse to
        // replace: the file gets the care of a replacement.
        if (const int syncError = SyncFile(temp); syncError != 0)
            return fail(syncError, "WriteFile");
    }
    if (const int code = RenameOver(temp, path); code != 0)
        return fail(code, "MoveFileEx");
    SyncParentFolder(path);
    return true;
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    FileError error;
    if (TryWriteFileAtomically(path, bytes, error)) 
        return;
    const int id = std::strcmp(error.call, "CreateFile") == 0 ? IDS_WRITE_FILE_CREATE_FAILED
                   : std::strcmp(error.call, "MoveFileEx") == 0 ? IDS_WRITE_FILE_REPLACE_FAILED
                                                                : IDS_WRITE_FILE_FAILED;
    ThrowMessage(id, path, error.code, SystemErrorText(error.code));
}

void WriteFileAtomically(const std::string& path, std::string_view text)
{
    WriteFileAtomically(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
