#include "io/file_system.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/messages.h"
#include "base/text.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef FormatMessage // the message table's helper, not the Win32 call
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBlanks = " \t";

fs::path ToFs(const std::string& path)
{
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string FromFs(const fs::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

// Blanks and separators, stripped from both ends of a name that is joined to a path.
std::string TrimName(std::string_view name)
{
    std::string chars(kBlanks);
    chars += kPathSeparators;
    return Trim(name, chars);
}

// --- Thin wrappers over the C runtime's descriptors, the same on both systems.
#ifdef _WIN32
using StatBuf = struct _stat64;
int OpenForRead(const std::string& path) { return _wopen(ToFs(path).c_str(), _O_RDONLY | _O_BINARY); }
int OpenNew(const std::string& path) { return _wopen(ToFs(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE); }
int StatFd(int fd, StatBuf& st) { return _fstat64(fd, &st); }
long long ReadFd(int fd, void* buf, size_t n) { return _read(fd, buf, static_cast<unsigned>(n > 0x40000000 ? 0x40000000 : n)); }
long long WriteFd(int fd, const void* buf, size_t n) { return _write(fd, buf, static_cast<unsigned>(n > 0x40000000 ? 0x40000000 : n)); }
int SyncFd(int fd) { return _commit(fd); }
int CloseFd(int fd) { return _close(fd); }
bool IsDirMode(const StatBuf& st) { return (st.st_mode & _S_IFDIR) != 0; }
constexpr int kTooLarge = EFBIG;
#else
using StatBuf = struct stat;
int OpenForRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
int OpenNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
int StatFd(int fd, StatBuf& st) { return ::fstat(fd, &st); }
long long ReadFd(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
long long WriteFd(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int SyncFd(int fd) { return ::fsync(fd); }
int CloseFd(int fd) { return ::close(fd); }
bool IsDirMode(const StatBuf& st) { return S_ISDIR(st.st_mode); }
constexpr int kTooLarge = EFBIG;
#endif

// Closes a descriptor on every path out of a function.
class FdGuard
{
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() { if (m_fd >= 0) CloseFd(m_fd); }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return m_fd; }
    int Release() { const int fd = m_fd; m_fd = -1; return fd; }

private:
    int m_fd;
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

// Replaces the target by the temporary file. Leaves the target alone on failure.
int RenameOver(const std::string& temp, const std::string& target)
{
#ifdef _WIN32
    std::error_code ec;
    fs::rename(ToFs(temp), ToFs(target), ec);
    return ec ? ec.value() : 0;
#else
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
#endif
}

// What RenameNew returns when the file system cannot refuse to replace a file.
constexpr int kCannotRefuse = -1;

// Gives the temporary file the target's name only when nothing has that name: 0, EEXIST
// when something has, kCannotRefuse, or the system's error code.
int RenameNew(const std::string& temp, const std::string& target)
{
#if defined(_WIN32)
    if (MoveFileExW(ToFs(temp).c_str(), ToFs(target).c_str(), 0))
        return 0;
    const DWORD code = GetLastError();
    return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? EEXIST : static_cast<int>(code);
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
#ifdef _WIN32
    const int fd = _wopen(ToFs(path).c_str(), _O_WRONLY | _O_BINARY);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
#endif
    if (fd < 0)
        return errno;
    const int code = SyncFd(fd) == 0 ? 0 : errno;
    CloseFd(fd);
    return code;
}

void CopyFolderTree(const std::string& source, const std::string& target)
{
    EnsureDirectory(target);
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
            CopyFolderTree(from, to);
        } else if (fs::is_symlink(own) && fs::is_directory(it->status(typeError))) {
            std::error_code linkError;
            const fs::path link = ToFs(to);
            if (fs::is_symlink(fs::symlink_status(link, linkError)))
                fs::remove(link, linkError);
            fs::copy_symlink(ToFs(from), link, linkError);
            if (linkError)
                ThrowMessage(IDS_COPY_FILE_FAILED, from, to, linkError.value(), SystemErrorText(linkError.value()));
        } else {
            CopyOneFile(from, to);
        }
    }
    if (ec)
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, ec.value(), SystemErrorText(ec.value()));
}

#ifndef _WIN32
[[maybe_unused]] const char* StrErrorResult(int result, const char* buffer) { return result == 0 ? buffer : ""; }
[[maybe_unused]] const char* StrErrorResult(const char* result, const char*) { return result ? result : ""; }
#endif

} // namespace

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
    std::error_code ec;
    return fs::exists(ToFs(path), ec);
}

void EnsureDirectory(const std::string& path)
{
    if (FileExists(path))
        return;
    std::error_code ec;
    if (path.empty())
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        fs::create_directory(ToFs(path), ec);
    if (ec)
        ThrowMessage(IDS_CREATE_DIRECTORY_FAILED, path, ec.value(), SystemErrorText(ec.value()));
}

void CopyOneFile(const std::string& source, const std::string& target)
{
    std::error_code ec;
    const fs::path from = ToFs(source);
    const fs::path to = ToFs(target);
    if (source.empty() || target.empty())
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        ThrowMessage(IDS_COPY_FILE_FAILED, source, target, ec.value(), SystemErrorText(ec.value()));
    // The copy keeps the source's last-write time, so images copied with a project are
    // not taken for changed ones.
    std::error_code timeError;
    const auto time = fs::last_write_time(from, timeError);
    if (!timeError)
        fs::last_write_time(to, time, timeError);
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
            ThrowMessage(IDS_COPY_FILE_FAILED, source, target, EINVAL, SystemErrorText(EINVAL));
    }
    CopyFolderTree(source, target);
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
    std::error_code ec;
    const fs::path p = ToFs(path);
    const auto status = fs::symlink_status(p, ec);
    if (!fs::exists(status))
        code = ERROR_FILE_NOT_FOUND;
    else if (fs::is_directory(status))
        code = ERROR_ACCESS_DENIED;
    else if (!fs::remove(p, ec) || ec)
        code = ec ? ec.value() : ERROR_FILE_NOT_FOUND;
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
    const FdGuard fd(OpenForRead(path));
    if (fd.Get() < 0)
        return 0;
#ifdef _WIN32
    StatBuf st;
    if (StatFd(fd.Get(), st) != 0 || IsDirMode(st))
        return 0;
    std::error_code ec;
    const auto time = fs::last_write_time(ToFs(path), ec);
    return ec ? 0 : static_cast<std::uint64_t>(time.time_since_epoch().count());
#else
    StatBuf st;
    if (StatFd(fd.Get(), st) != 0 || IsDirMode(st))
        return 0;
    return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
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

bool TryReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileError& error, std::uint64_t maxBytes)
{
    bytes.clear();
    const FdGuard fd(OpenForRead(path));
    if (fd.Get() < 0) {
        error = {errno, "CreateFile"};
        return false;
    }
    StatBuf st;
    if (StatFd(fd.Get(), st) != 0) {
        error = {errno, "ReadFile"};
        return false;
    }
    if (IsDirMode(st)) {
        error = {EISDIR, "ReadFile"};
        return false;
    }
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        error = {kTooLarge, "ReadFile"};
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // The file may have grown since it was measured. A probe tells, before the
            // buffer grows (which would copy it, and double it, for every whole file).
            std::uint8_t probe;
            const long long n = ReadFd(fd.Get(), &probe, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
                break;
            if (n < 0 || bytes.size() >= maxBytes) {
                error = {n < 0 ? errno : kTooLarge, "ReadFile"};
                bytes.clear();
                return false;
            }
            bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(maxBytes, bytes.size() + 65536)));
            bytes[done++] = probe;
            continue;
        }
        const long long n = ReadFd(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = {errno, "ReadFile"};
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

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::uint64_t maxBytes)
{
    std::vector<std::uint8_t> bytes;
    FileError error;
    if (!TryReadWholeFile(path, bytes, error, maxBytes)) {
        if (std::strcmp(error.call, "CreateFile") == 0)
            ThrowMessage(IDS_READ_FILE_OPEN_FAILED, path, error.code, SystemErrorText(error.code));
        ThrowMessage(IDS_READ_FILE_FAILED, path, error.code, SystemErrorText(error.code));
    }
    return bytes;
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
    std::error_code statError;
    const bool replacing = fs::symlink_status(ToFs(path), statError).type() != fs::file_type::not_found;
#else
    struct stat old;
    const bool replacing = ::lstat(path.c_str(), &old) == 0 || errno != ENOENT;
#endif

    std::string temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = TempNameFor(path);
        raw = OpenNew(temp);
        if (raw < 0 && errno != EEXIST)
            break;
    }
    if (raw < 0) {
        error = {errno, "CreateFile"};
        return false;
    }
    FdGuard fd(raw);
    const auto removeTemp = [&] {
        std::error_code ignored;
        fs::remove(ToFs(temp), ignored);
    };
    const auto fail = [&](int code, const char* call) {
        if (fd.Get() >= 0)
            CloseFd(fd.Release());
        removeTemp();
        error = {code, call};
        return false;
    };

#ifndef _WIN32
    // A replaced file keeps its permissions.
    if (replacing && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.Get(), old.st_mode & 07777);
#endif

    int writeError = 0;
    const auto writeAll = [&](std::span<const std::uint8_t> bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const long long n = WriteFd(fd.Get(), bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                writeError = n < 0 ? errno : EIO;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    };
    // Small pieces are gathered so that a file of many parts costs few system calls.
    constexpr size_t kStage = 1 << 20;
    std::vector<std::uint8_t> stage;
    for (const std::span<const std::uint8_t> bytes : pieces) {
        const bool direct = bytes.size() >= kStage / 4;
        if (direct || stage.size() + bytes.size() > kStage) {
            if (!writeAll(stage))
                return fail(writeError, "WriteFile");
            stage.clear();
        }
        if (direct) {
            if (!writeAll(bytes))
                return fail(writeError, "WriteFile");
        } else {
            if (stage.capacity() == 0)
                stage.reserve(kStage);
            stage.insert(stage.end(), bytes.begin(), bytes.end());
        }
    }
    if (!writeAll(stage))
        return fail(writeError, "WriteFile");
    if (replacing && SyncFd(fd.Get()) != 0)
        return fail(errno, "WriteFile");
    if (CloseFd(fd.Release()) != 0)
        return fail(errno, "WriteFile");

    if (!replacing) {
        const int code = RenameNew(temp, path);
        if (code == 0)
            return true;
        if (code != EEXIST && code != kCannotRefuse)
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
