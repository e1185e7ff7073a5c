/*
 * Runs window_is_drawn over all four combinations of minimized and covered, expecting true only
 * when both are false; the failure text prints the two flags as digits.
 */
#include <gtest/gtest.h>

#include "runtime/drawn_window.h"

namespace velbrin::runtime {
namespace {

TEST(WindowIsDrawn, OnlyAWindowSomeoneCanSee) {
  struct Case {
    bool minimized, covered, drawn;
  };
  for (const Case c :
       {Case{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}}) {
    WindowState window;
    window.minimized = c.minimized;
    window.covered = c.covered;
    EXPECT_EQ(window_is_drawn(window), c.drawn) << c.minimized << c.covered;
  }
}

}  // namespace
}  // namespace velbrin::runtime
