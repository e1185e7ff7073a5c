#include "gpu/toolkit_hooks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velbrin::gpu {
namespace {

int calls = 0;
void first(std::uint64_t, std::uint64_t, std::uint64_t) { ++calls; }
void second(std::uint64_t, std::uint64_t, std::uint64_t) {}

TEST(SetOnceSlotTest, KeepsTheFirstCallback) {
  calls = 0;
  SetOnceSlot<PortableFallbackCallback> slot;
  EXPECT_EQ(slot.get(), nullptr);
  EXPECT_FALSE(slot.fill(nullptr));
  EXPECT_EQ(slot.get(), nullptr);
  EXPECT_TRUE(slot.fill(&first));
  EXPECT_FALSE(slot.fill(&second));
  EXPECT_FALSE(slot.fill(&first));
  ASSERT_EQ(slot.get(), &first);
  slot.get()(1, 2, 3);
  EXPECT_EQ(calls, 1);
}

TEST(SetOnceSlotTest, ConcurrentFillsLetExactlyOneWin) {
  SetOnceSlot<PortableFallbackCallback> slot;
  std::atomic<int> wins{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { wins += slot.fill(i % 2 ? &first : &second) ? 1 : 0; });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wins.load(), 1);
  EXPECT_NE(slot.get(), nullptr);
}

void record_fallback(std::uint64_t, std::uint64_t, std::uint64_t) {}

TEST(SetOnceSlotTest, ProcessSlotsAreSingleInstances) {
  EXPECT_EQ(&portable_fallback_slot(), &portable_fallback_slot());
  // The process's slot outlives the test: an earlier run in this process may have filled it.
  portable_fallback_slot().fill(&record_fallback);
  EXPECT_EQ(portable_fallback_slot().get(), &record_fallback);
  EXPECT_FALSE(portable_fallback_slot().fill(&second));
  EXPECT_EQ(portable_fallback_slot().get(), &record_fallback);
}

}  // namespace
}  // namespace velbrin::gpu
