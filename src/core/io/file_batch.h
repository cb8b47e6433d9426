#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "io/file_system.h"

// New files written by a few threads at once: creating a thousand small files (an
// import) is mostly time in the file system, which serves several callers in
// parallel. Each file is a short head (copied; at most kMaxHead bytes) followed by bytes
// the caller keeps unchanged until Finish. Files are written with TryWriteNewFile.
class CFileBatch
{
public:
    static constexpr std::size_t kMaxHead = 64;
    // Called after each file written, on the thread that wrote it, one call at a time.
    using Written = std::function<void()>;

    explicit CFileBatch(Written written = {});
    ~CFileBatch(); // waits for what was queued; failures are dropped
    CFileBatch(const CFileBatch&) = delete;
    CFileBatch& operator=(const CFileBatch&) = delete;

    // `report`: call Written once this file is written.
    void Add(std::string path, std::span<const std::uint8_t> head, std::span<const std::uint8_t> body, bool report);

    // Waits until every file is written. The failure of the first file queued that
    // failed, with its path; none when all were written. The batch can be used again.
    struct Failure {
        std::string path;
        FileError error;
    };
    std::optional<Failure> Finish();

private:
    struct Job {
        std::size_t index = 0;
        std::string path;
        std::array<std::uint8_t, kMaxHead> head{};
        std::size_t headSize = 0;
        std::span<const std::uint8_t> body;
        bool report = false;
    };

    void Work();
    void Write(const Job& job);

    Written m_written;
    std::size_t m_maxThreads; // asked once: the count is read from a file on Linux
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::size_t m_busy = 0;
    std::size_t m_queued = 0;
    bool m_stop = false;
    std::optional<std::pair<std::size_t, Failure>> m_failure;
    std::mutex m_writtenMutex;
    std::vector<std::thread> m_threads;
};
