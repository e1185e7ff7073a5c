#include <gtest/gtest.h>

#include "screen_check.h"
#include "vt/screen.h"

namespace velbrin::vt {
namespace {

TEST(TerminalScreen, NewScreenStartsInTheInitialState) {
  const TerminalScreen screen = new_terminal_screen(80, 24);
  EXPECT_EQ(screen.change_counter, 1u);
  EXPECT_EQ(screen.title_counter, 0u);
  EXPECT_TRUE(screen.cursor_visible);
  EXPECT_TRUE(screen.autowrap);
  EXPECT_TRUE(screen.alternate_scroll);
  EXPECT_TRUE(screen.keep_alternate_scrollback);
  EXPECT_EQ(screen.cursor_style, CursorStyle::BlinkingBar);
  EXPECT_EQ(screen.primary.bottom, 23);
  EXPECT_EQ(screen.palette[1], (Rgb{0xCD, 0x31, 0x31}));
  EXPECT_TRUE(screen_invariant_violations(screen).empty());
}

}  // namespace
}  // namespace velbrin::vt
