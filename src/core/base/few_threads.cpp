#include "base/few_threads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

std::size_t FewThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

void ForEachOnFewThreads(std::size_t count, std::size_t most, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i; (i = next++) < count;)
            work(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < std::min(most, count); ++t) {
        try {
            pool.emplace_back(run);
        } catch (const std::system_error&) {
            break; // no thread to be had: this one does the rest
        }
    }
    run();
    for (std::thread& t : pool)
        t.join();
}
