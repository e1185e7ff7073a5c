/*
 * Runs parallel_for over small index ranges and checks that it covers each index and spreads the
 * work over threads.
 */
#include "base/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velbrin {
namespace {

TEST(ParallelFor, EveryItemRunsExactlyOnceForAnyThreadCount) {
  for (const std::size_t threads : {0u, 1u, 3u, 8u, 64u}) {
    for (const std::size_t count : {0u, 1u, 7u, 1000u}) {
      // One counter per item tells a skipped item (0) from a repeated one (2).
      std::vector<std::atomic<int>> runs(count);
      parallel_for(count, threads, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(runs[i].load(), 1) << threads << " " << count << " " << i;
    }
  }
}

TEST(ParallelFor, UsesSeveralThreadsWhenAllowed) {
  std::mutex lock;
  std::vector<std::thread::id> seen;
  parallel_for(64, 4, [&](std::size_t) {
    // Without the sleep, one thread might finish all 64 items before another starts. The lock
    // guards `seen`.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard guard(lock);
    if (std::find(seen.begin(), seen.end(), std::this_thread::get_id()) == seen.end())
      seen.push_back(std::this_thread::get_id());
  });
  EXPECT_GT(seen.size(), 1u);
  EXPECT_LE(seen.size(), 4u);
}

}  // namespace
}  // namespace velbrin
