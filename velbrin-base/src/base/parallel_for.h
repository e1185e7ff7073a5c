#pragma once

// Spreads independent work items over a few threads, for reads of many small files where the
// waiting, not the computing, dominates.

#include <cstddef>
#include <functional>

namespace velbrin {

// Runs `work(i)` for every i in [0, count) on up to `max_threads` threads, the calling one among
// them, and returns when every item is done. Items run in no particular order.
void parallel_for(std::size_t count, std::size_t max_threads, const std::function<void(std::size_t)>& work);

}  // namespace velbrin
