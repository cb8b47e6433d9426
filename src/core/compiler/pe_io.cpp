/*
 * Reads whole files into memory and replaces files through a temporary one. ReplaceFileAtomically
 * writes beside the target and renames only after a successful flush and close, so a failed write
 * leaves the old file in place. Failures return false with a system error code in `error`, which
 * LoaderErrorText turns into text.
 */
#include "compiler/pe_io.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string TemporaryName(const std::string& path)
{
    // The counter separates calls within one process, the random seed separates processes.
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    return path + ".tmp" + std::to_string(seed) + "-" + std::to_string(counter++);
}

} // namespace

std::string LoaderErrorText(int code)
{
    return std::strerror(code);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, int& error)
{
    errno = 0;
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = errno ? errno : EIO;
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > SIZE_MAX / 2) {
        error = ec ? ec.value() : EFBIG;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (size != 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        error = std::ferror(f.get()) && errno ? errno : EIO;
        return false;
    }
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::function<void(const PieceWriter& write)>& produce,
    int& error)
{
    const std::string temp = TemporaryName(path);
    errno = 0;
    std::FILE* raw = std::fopen(temp.c_str(), "wbx");
    if (!raw) {
        error = errno ? errno : EIO;
        return false;
    }
    FilePtr f(raw);
    bool ok = true;
    const auto removeTemp = [&] {
        // Closes first, since Windows may refuse to remove an open file; after release() this does
        // nothing.
        f.reset();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
    };
    try {
        produce([&](std::span<const std::uint8_t> piece) {
            // After the first failure later pieces are skipped, which preserves its error code.
            if (ok && !piece.empty() && std::fwrite(piece.data(), 1, piece.size(), f.get()) != piece.size()) {
                ok = false;
                error = errno ? errno : EIO;
            }
        });
    } catch (...) {
        // Exceptions from `produce` reach the caller, but only after the temporary file is
        // removed.
        removeTemp();
        throw;
    }
    if (ok && std::fflush(f.get()) != 0) {
        ok = false;
        error = errno ? errno : EIO;
    }
    // release() gives up ownership so that FileCloser cannot close the file twice; fclose itself
    // can still report a late write error.
    if (ok && std::fclose(f.release()) != 0) {
        ok = false;
        error = errno ? errno : EIO;
    }
    if (!ok) {
        removeTemp();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = ec.value();
        removeTemp();
        return false;
    }
    return true;
}
