/*
 * Checks how the tab strip picks a new scroll offset, and how find and input method states
 * compare. The scroll tests pass a request with a target span or a pending delta, then the visible
 * width, the content width and the current offset. An empty result means that no scrolling is
 * needed.
 */
#include "tab_strip/tab_strip_scroll.h"

#include <gtest/gtest.h>

#include "pane_state/pane_records.h"

namespace velbrin::tab_strip {
namespace {

TEST(TabStripKeepInView, NarrowContentStaysAtZero) {
  TabStripScrollRequest request{.target = TabSpan{10, 60}, .pending_delta = 40};
  // The 200 wide content fits in the 300 wide strip, so the offset stays 0 despite both the target
  // and the delta.
  EXPECT_EQ(tab_strip_keep_in_view(request, 300, 200, 0), std::nullopt);
  EXPECT_FLOAT_EQ(request.new_offset, 0);
  EXPECT_FALSE(request.changed);

  TabStripScrollRequest stale;
  EXPECT_EQ(tab_strip_keep_in_view(stale, 300, 200, 35), 0.0f) << "a stale offset is brought back";
}

TEST(TabStripKeepInView, TargetTabIsBroughtIntoView) {
  struct Case {
    TabSpan target;
    float current;
    std::optional<float> scrolled;
  };
  // With 300 visible of 1000, the span 420 to 500 needs offset 500 - 300 = 200. The span 900 to
  // 1020 would need 720, but the largest offset is 1000 - 300 = 700.
  const Case cases[] = {
      {{100, 180}, 150, 100.0f},        // partly hidden on the left: align its start
      {{420, 500}, 100, 200.0f},        // partly hidden on the right: align its end
      {{250, 650}, 100, 250.0f},        // wider than the strip: align its start
      {{150, 250}, 100, std::nullopt},  // already in view
      {{900, 1020}, 0, 700.0f},         // limited by the content's end
  };
  for (const auto& test : cases) {
    TabStripScrollRequest request{.target = test.target};
    EXPECT_EQ(tab_strip_keep_in_view(request, 300, 1000, test.current), test.scrolled) << test.target.start;
  }
}

TEST(TabStripKeepInView, DeltaIsClampedAndRounded) {
  // 10 + 40.4 is 50.4, which rounds to 50. Below, 10 - 500 is held at 0, and 10.3 rounds back to
  // the current 10, so nothing changes.
  TabStripScrollRequest request{.pending_delta = 40.4f};
  EXPECT_EQ(tab_strip_keep_in_view(request, 300, 1000, 10), 50.0f);
  TabStripScrollRequest back{.pending_delta = -500};
  EXPECT_EQ(tab_strip_keep_in_view(back, 300, 1000, 10), 0.0f);
  TabStripScrollRequest tiny{.pending_delta = 0.3f};
  EXPECT_EQ(tab_strip_keep_in_view(tiny, 300, 1000, 10), std::nullopt);
  EXPECT_FALSE(tiny.changed);
}

TEST(FrameRequestParts, FindStatesDifferingOnlyInTheCurrentMatchAreNotEqual) {
  pane_state::FindState left;
  left.query = "x";
  left.matches = {{1, 2, 1, 3, 0}, {4, 0, 4, 1, 1}};
  left.current = 0;
  auto right = left;
  EXPECT_EQ(left, right);
  right.current = 1;
  EXPECT_NE(left, right);
  // Starting again from left makes the error text the single difference.
  right = left;
  right.error = "";
  EXPECT_NE(left, right) << "an empty error text is not the same as none";
  pane_state::ImePreedit preedit{"ab", 1, 2, 3, 0};
  auto other = preedit;
  other.caret = 2;
  EXPECT_NE(preedit, other);
}

}  // namespace
}  // namespace velbrin::tab_strip
