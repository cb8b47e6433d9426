#pragma once

#include <cstddef>
#include <functional>

// Calls `work(i)` for every i below `count`, spread over up to `most` threads, the
// calling one included, and returns when every call is done. Fewer threads run
// when the system has none to give. `work` must not throw: callers keep each
// index's outcome and report them in index order, as a plain loop would.
void ForEachOnFewThreads(std::size_t count, std::size_t most, const std::function<void(std::size_t)>& work);

// Up to four threads, fewer on a smaller machine.
std::size_t FewThreads();
