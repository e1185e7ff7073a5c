/*
 * Threads draw indexes from one shared counter, so a slow item holds up only its own thread.
 */
#include "base/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace velbrin {

void parallel_for(std::size_t count, std::size_t max_threads, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto drain = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) work(i);
  };
  // The caller works too: 10 items on 4 threads need 3 helpers, and 0 items need none.
  const std::size_t helpers = std::min(count, std::max<std::size_t>(max_threads, 1)) - (count > 0 ? 1 : 0);
  std::vector<std::jthread> threads;
  threads.reserve(helpers);
  for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(drain);
  drain();
}

}  // namespace velbrin
