#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/file_system.h"

// Files read by a few threads ahead of the one that uses them, in the order given: a
// compile reads hundreds of small images, and the file system serves several readers at
// once. Only a whole, successful read is handed out; a file that failed, or that is asked
// for out of order, is read by the caller itself, so that failures and their messages stay
// those of reading one file after the other.
class CFileReadAhead
{
public:
    CFileReadAhead(std::vector<std::string> paths, std::uint64_t maxBytes);
    ~CFileReadAhead(); // stops the readers; what was not taken is dropped
    CFileReadAhead(const CFileReadAhead&) = delete;
    CFileReadAhead& operator=(const CFileReadAhead&) = delete;

    // The bytes of `path` when it is the next file of the list and was read whole;
    // waits for its read. Nothing otherwise (nor for any later call once out of step).
    std::optional<CFileBytes> Take(const std::string& path);

private:
    enum class State { waiting, reading, read, failed };
    struct Entry {
        std::string path;
        State state = State::waiting;
        CFileBytes bytes;
    };

    void Work();
    bool Read(std::size_t index);

    std::vector<Entry> m_entries;
    std::uint64_t m_maxBytes;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::size_t m_next = 0;  // the next entry a reader claims
    std::size_t m_taken = 0; // the next entry Take hands out
    bool m_stop = false;
    bool m_outOfStep = false;
    std::vector<std::thread> m_threads;
};
