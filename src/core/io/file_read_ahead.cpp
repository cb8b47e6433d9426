#include "io/file_read_ahead.h"

#include <algorithm>

#include "base/few_threads.h"

CFileReadAhead::CFileReadAhead(std::vector<std::string> paths, std::uint64_t maxBytes) : m_maxBytes(maxBytes)
{
    m_entries.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        m_entries[i].path = std::move(paths[i]);
    // A few readers keep the file system busy; more only contend for it.
    const std::size_t readers = std::min(FewThreads(), m_entries.size());
    try {
        for (std::size_t i = 0; i < readers; ++i)
            m_threads.emplace_back([this] { Work(); });
    } catch (...) {
        // Fewer readers, or none: Take then reads nothing ahead and the caller reads.
        if (m_threads.empty())
            m_outOfStep = true;
    }
}

CFileReadAhead::~CFileReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    for (std::thread& t : m_threads)
        t.join();
}

bool CFileReadAhead::Read(std::size_t index)
{
    Entry& e = m_entries[index];
    FileError error;
    CFileBytes bytes;
    const bool ok = TryReadWholeFile(e.path, bytes, error, m_maxBytes);
    std::lock_guard lock(m_mutex);
    e.state = ok ? State::read : State::failed;
    if (ok)
        e.bytes = std::move(bytes);
    return ok;
}

void CFileReadAhead::Work()
{
    for (;;) {
        std::size_t index;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop || m_outOfStep || m_next >= m_entries.size())
                return;
            index = m_next++;
            m_entries[index].state = State::reading;
        }
        Read(index);
        m_done.notify_all();
    }
}

std::optional<CFileBytes> CFileReadAhead::Take(const std::string& path)
{
    std::unique_lock lock(m_mutex);
    if (m_outOfStep || m_taken >= m_entries.size() || m_entries[m_taken].path != path) {
        // The caller walks another way than the list: it reads for itself from here on.
        m_outOfStep = true;
        return std::nullopt;
    }
    Entry& e = m_entries[m_taken++];
    if (e.state == State::waiting) {
        // Not reached by the readers yet: read here rather than wait.
        e.state = State::reading;
        if (m_next < m_taken)
            m_next = m_taken;
        lock.unlock();
        if (!Read(static_cast<std::size_t>(&e - m_entries.data())))
            return std::nullopt;
        lock.lock();
    }
    m_done.wait(lock, [&] { return e.state == State::read || e.state == State::failed; });
    if (e.state == State::failed)
        return std::nullopt;
    std::optional<CFileBytes> bytes(std::move(e.bytes));
    e.bytes.clear();
    return bytes;
}
