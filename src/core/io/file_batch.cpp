#include "io/file_batch.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "base/few_threads.h"

// A few writers are enough to keep the file system busy; more only contend.
CFileBatch::CFileBatch(Written written) : m_written(std::move(written)), m_maxThreads(FewThreads()) {}

CFileBatch::~CFileBatch()
{
    Finish();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void CFileBatch::Add(std::string path, std::span<const std::uint8_t> head, std::span<const std::uint8_t> body,
                     bool report)
{
    Job job;
    job.path = std::move(path);
    job.headSize = std::min(head.size(), job.head.size());
    std::memcpy(job.head.data(), head.data(), job.headSize);
    job.body = body;
    job.report = report;
    {
        std::lock_guard lock(m_mutex);
        job.index = m_queued++;
        m_jobs.push_back(std::move(job));
        if (m_threads.size() < m_maxThreads) {
            try {
                m_threads.emplace_back(&CFileBatch::Work, this);
            } catch (const std::system_error&) {
                // No thread to be had: the ones there are (or Finish) do the work.
            }
        }
    }
    m_wake.notify_one();
}

void CFileBatch::Write(const Job& job)
{
    const std::span<const std::uint8_t> pieces[] = {std::span<const std::uint8_t>(job.head.data(), job.headSize),
                                                     job.body};
    FileError error;
    if (TryWriteNewFile(job.path, pieces, error)) {
        if (job.report && m_written) {
            // A mutex of its own keeps the callbacks one at a time without holding up the queue.
            std::lock_guard written(m_writtenMutex);
            m_written();
        }
        return;
    }
    std::lock_guard lock(m_mutex);
    // Jobs can end out of order, so the lowest index wins: if job 5 fails before job 2, job 2 is
    // reported.
    if (!m_failure || job.index < m_failure->first)
        m_failure = std::pair{job.index, Failure{job.path, error}};
}

void CFileBatch::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        const Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Raised under the lock that took the job, so Finish never sees an empty queue and no busy
        // worker during a write.
        ++m_busy;
        lock.unlock();
        Write(job);
        lock.lock();
        --m_busy;
        if (m_jobs.empty() && m_busy == 0)
            m_idle.notify_all();
    }
}

std::optional<CFileBatch::Failure> CFileBatch::Finish()
{
    std::unique_lock lock(m_mutex);
    // Without a thread of its own the batch is written here.
    while (m_threads.empty() && !m_jobs.empty()) {
        const Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        Write(job);
        lock.lock();
    }
    m_idle.wait(lock, [&] { return m_jobs.empty() && m_busy == 0; });
    std::optional<Failure> failure;
    if (m_failure)
        failure = std::move(m_failure->second);
    m_failure.reset();
    return failure;
}
