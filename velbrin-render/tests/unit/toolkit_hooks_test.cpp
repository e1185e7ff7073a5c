#include "gpu/toolkit_hooks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace velbrin::gpu {
namespace {

std::uint8_t covered(std::uint64_t) { return 1; }
std::uint8_t visible(std::uint64_t) { return 0; }

TEST(SetOnceSlotTest, KeepsTheFirstCallback) {
  SetOnceSlot<WindowOcclusionCallback> slot;
  EXPECT_EQ(slot.get(), nullptr);
  EXPECT_FALSE(slot.fill(nullptr));
  EXPECT_EQ(slot.get(), nullptr);
  EXPECT_TRUE(slot.fill(&covered));
  EXPECT_FALSE(slot.fill(&visible));
  EXPECT_FALSE(slot.fill(&covered));
  ASSERT_EQ(slot.get(), &covered);
  EXPECT_EQ(slot.get()(7), 1);
}

TEST(SetOnceSlotTest, ConcurrentFillsLetExactlyOneWin) {
  SetOnceSlot<WindowOcclusionCallback> slot;
  std::atomic<int> wins{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] { wins += slot.fill(i % 2 ? &covered : &visible) ? 1 : 0; });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wins.load(), 1);
  EXPECT_NE(slot.get(), nullptr);
}

void record_fallback(std::uint64_t, std::uint64_t, std::uint64_t) {}

TEST(SetOnceSlotTest, ProcessSlotsAreSingleInstances) {
  EXPECT_EQ(&window_occlusion_slot(), &window_occlusion_slot());
  EXPECT_TRUE(portable_fallback_slot().fill(&record_fallback));
  EXPECT_FALSE(portable_fallback_slot().fill(&record_fallback));
  EXPECT_EQ(portable_fallback_slot().get(), &record_fallback);
}

}  // namespace
}  // namespace velbrin::gpu
