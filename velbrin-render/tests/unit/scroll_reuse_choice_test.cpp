#include "retained_scroll/scroll_reuse_choice.h"

#include <vector>

#include <gtest/gtest.h>

namespace velbrin::retained_scroll {
namespace {

TEST(ScrollRetainedMode, OnlyExactZeroAndOneAreSwitches) {
  EXPECT_EQ(scroll_retained_mode_from("0"), ScrollRetainedMode::Off);
  EXPECT_EQ(scroll_retained_mode_from("1"), ScrollRetainedMode::Always);
  for (const char* other : {"", "true", " 1", "1 ", "00", "\xff"}) {
    EXPECT_EQ(scroll_retained_mode_from(other), ScrollRetainedMode::Auto) << other;
  }
  EXPECT_EQ(scroll_retained_mode_from(std::nullopt), ScrollRetainedMode::Auto);
}

TEST(ScrollReuseWanted, SwitchesOverrideTheRule) {
  EXPECT_FALSE(scroll_reuse_wanted(ScrollRetainedMode::Off, 4000, 4000, 40, 40, 40));
  EXPECT_TRUE(scroll_reuse_wanted(ScrollRetainedMode::Always, 100, 100, 40, 0, 0));
}

TEST(ScrollReuseWanted, AutomaticRuleNeedsALargeFullPaneAndMostRowsReused) {
  struct Case {
    std::uint32_t width, height;
    std::size_t rows, content, reused;
    bool wanted;
  };
  const Case cases[] = {
      {1999, 2000, 40, 40, 40, false},  // 3,998,000 pixels
      {2000, 2000, 40, 40, 40, true},   // 4,000,000 pixels
      {2000, 2000, 40, 19, 19, false},  // fewer than half the rows hold content
      {2000, 2000, 40, 20, 15, true},   // three quarters reusable
      {2000, 2000, 40, 20, 14, false}, {65535, 65535, 40, 40, 30, true},  // the area needs 64 bits
  };
  for (const auto& test : cases) {
    EXPECT_EQ(scroll_reuse_wanted(ScrollRetainedMode::Auto, test.width, test.height, test.rows, test.content,
                                  test.reused),
              test.wanted)
        << test.width << "x" << test.height << " " << test.content << "/" << test.reused;
  }
}

struct Plan {
  std::size_t reused_rows_with_content = 0;
  int row_delta = 0;
};

TEST(ChooseScrollReuse, CountsRowsWithContentInEitherFrame) {
  using Rows = std::vector<std::vector<int>>;
  Rows previous(40), current(40);
  for (int row = 0; row < 10; ++row) previous[row] = {1};
  for (int row = 10; row < 20; ++row) current[row] = {1};
  EXPECT_EQ(rows_with_content(previous, current, 40), 20u);
  EXPECT_EQ(rows_with_content(previous, current, 15), 15u);
  // Only meaningful in the automatic mode, which tests run in unless the variable is set.
  if (scroll_retained_mode() != ScrollRetainedMode::Auto) GTEST_SKIP() << "VELBRIN_SCROLL_RETAINED is set";
  const auto chosen = choose_scroll_reuse(Plan{15, -3}, 2000, 2000, 40, previous, current);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->row_delta, -3);
  EXPECT_FALSE(choose_scroll_reuse(Plan{14, -3}, 2000, 2000, 40, previous, current).has_value());
}

}  // namespace
}  // namespace velbrin::retained_scroll
