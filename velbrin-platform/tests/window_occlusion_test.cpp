/*
 * Checks the per-window occlusion record, which is shared by the whole process and keyed by window
 * handle. A value stays until it is replaced or forgotten, and a window without an entry reads as
 * 0. The tests cover the plain sequence, a reader racing a writer, and the flag derived from the
 * value.
 */
#include "os/window_occlusion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace velbrin::os {
namespace {

TEST(WindowOcclusionTest, RecordsReplacesAndForgets) {
  // Each test uses handles of its own, because entries live outside the test and would otherwise
  // carry over.
  constexpr NativeWindowHandle kWindow = 0x5a0001;
  constexpr NativeWindowHandle kOther = 0x5a0002;
  EXPECT_EQ(window_occlusion(kWindow), 0);
  record_window_occlusion(kWindow, 1);
  record_window_occlusion(kOther, 2);
  EXPECT_EQ(window_occlusion(kWindow), 1);
  EXPECT_EQ(window_occlusion(kOther), 2);
  record_window_occlusion(kWindow, 3);
  EXPECT_EQ(window_occlusion(kWindow), 3);
  forget_window_occlusion(kWindow);
  EXPECT_EQ(window_occlusion(kWindow), 0);
  EXPECT_EQ(window_occlusion(kOther), 2);
  forget_window_occlusion(kOther);
  forget_window_occlusion(kOther);  // forgetting twice is harmless
  EXPECT_EQ(window_occlusion(kOther), 0);
}

TEST(WindowOcclusionTest, ReadersOnOtherThreadsSeeOnlyRecordedValues) {
  constexpr NativeWindowHandle kWindow = 0x5b0001;
  std::atomic<bool> done{false};
  std::atomic<bool> unexpected{false};
  std::thread reader([&] {
    while (!done) {
      const std::uint8_t v = window_occlusion(kWindow);
      // The writer switches between recording 1 and forgetting, so 1 and the no-entry value 0 are
      // the two valid readings.
      if (v != 0 && v != 1) unexpected = true;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    record_window_occlusion(kWindow, 1);
    forget_window_occlusion(kWindow);
  }
  // The reader loops until this is set, so it must come before the join or the join would never
  // return.
  done = true;
  reader.join();
  EXPECT_FALSE(unexpected);
}

TEST(WindowOcclusionTest, TheFlagIsSetForEveryRecordedCoverAndClearOtherwise) {
  constexpr NativeWindowHandle kWindow = 0x5c0001;
  struct Case {
    std::optional<std::uint8_t> recorded;
    bool flag;
  };
  // The case without a value must come first, while the window has no entry; each later case
  // overwrites the one before.
  for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, true}}) {
    if (c.recorded) record_window_occlusion(kWindow, *c.recorded);
    EXPECT_EQ(window_flag_lookup(kWindow), c.flag) << "recorded " << (c.recorded ? int(*c.recorded) : -1);
    EXPECT_FALSE(window_flag_lookup(kWindow + 1)) << "another window's entry leaked";
  }
  forget_window_occlusion(kWindow);
  EXPECT_FALSE(window_flag_lookup(kWindow));
}

}  // namespace
}  // namespace velbrin::os
