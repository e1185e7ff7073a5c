/*
 * Checks how the find bar and the current match are kept apart: whether the match has cells in the
 * bar's rectangle, which edge the bar then takes, and how far the view scrolls back to clear it.
 * Each test runs a table of spans through one function and prints the case's name on failure. A
 * span holds start line, start column, end line, exclusive end column and match id, with lines
 * counted from the oldest history line.
 */
#include "pane_state/find_reveal.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin::pane_state {
namespace {

// An 80 × 24 grid on the live screen after 100 history lines; the bar lies over the top 2 rows
// of the rightmost 40 columns.
constexpr std::uint64_t kHistory = 100;
constexpr FindViewport kLive{kHistory, 24, 80};
constexpr FindBarCover kCover{2, 40};

FindState current_match(std::vector<MatchSpan> spans) {
  return FindState{.current = 0, .query = "x", .matches = std::move(spans)};
}

TEST(FindReveal, OnlyAMatchWithCellsInTheBarsRectangleIsUnderIt) {
  struct Case {
    std::string what;
    std::vector<MatchSpan> spans;
    bool under_top;
    bool under_bottom;
    FindViewport view = kLive;
  };
  const Case cases[] = {
      {"top row under the bar", {{100, 50, 100, 56, 0}}, true, false},
      {"top row left of the bar", {{100, 10, 100, 16, 0}}, false, false},
      {"its last cell in the bar's first column", {{100, 35, 100, 41, 0}}, true, false},
      {"ending just before the bar's first column", {{100, 34, 100, 40, 0}}, false, false},
      {"second row under the bar", {{101, 70, 101, 80, 0}}, true, false},
      {"third row, below the bar", {{102, 70, 102, 80, 0}}, false, false},
      {"last row at the right", {{123, 70, 123, 80, 0}}, false, true},
      {"in the history, not shown", {{99, 70, 99, 80, 0}}, false, false},
      {"over two rows, the second under the bar", {{99, 70, 99, 80, 0}, {100, 0, 100, 60, 0}}, true, false},
      {"wholly under the bar at either edge of a 2-row grid",
       {{100, 60, 100, 62, 0}},
       true,
       true,
       FindViewport{kHistory, 2, 80}},
  };
  for (const Case& c : cases) {
    const FindState find = current_match(c.spans);
    EXPECT_EQ(current_match_under_bar(find, c.view, kCover, FindBarEdge::top), c.under_top) << c.what;
    EXPECT_EQ(current_match_under_bar(find, c.view, kCover, FindBarEdge::bottom), c.under_bottom) << c.what;
  }
}

TEST(FindReveal, TheBarLeavesTheTopOnlyForACurrentMatchItWouldHide) {
  struct Case {
    std::string what;
    FindState find;
    FindViewport view;
    FindBarEdge edge;
  };
  const Case cases[] = {
      {"a match under the bar at the top", current_match({{100, 50, 100, 56, 0}}), kLive,
       FindBarEdge::bottom},
      {"a match on the top row left of the bar", current_match({{100, 10, 100, 16, 0}}), kLive,
       FindBarEdge::top},
      {"a match further down", current_match({{110, 50, 110, 56, 0}}), kLive, FindBarEdge::top},
      {"a grid too short for the bar to miss it anywhere", current_match({{100, 60, 100, 62, 0}}),
       FindViewport{kHistory, 2, 80}, FindBarEdge::top},
      {"no current match", FindState{.query = "x", .matches = {{100, 50, 100, 56, 0}}}, kLive,
       FindBarEdge::top},
      {"scrolled back: the match's line is the top row", current_match({{90, 50, 90, 56, 0}}),
       FindViewport{90, 24, 80}, FindBarEdge::bottom},
  };
  for (const Case& c : cases) EXPECT_EQ(find_bar_edge(c.find, c.view, kCover), c.edge) << c.what;
}

TEST(FindReveal, TheViewScrollsPastTheBarOnlyForAMatchInItsColumns) {
  struct Case {
    std::string what;
    std::vector<MatchSpan> spans;
    std::uint64_t history;
    std::uint32_t offset;
  };
  const Case cases[] = {
      {"live top row under the bar: two rows back", {{100, 50, 100, 56, 0}}, kHistory, 2},
      {"live top row left of the bar: stays live", {{100, 10, 100, 16, 0}}, kHistory, 0},
      {"history under the bar's columns: shown below it", {{40, 70, 40, 75, 0}}, kHistory, 62},
      {"history left of the bar: shown on the top row", {{40, 0, 40, 5, 0}}, kHistory, 60},
      {"over two rows, the second in the bar's columns",
       {{40, 0, 40, 80, 0}, {41, 0, 41, 3, 0}},
       kHistory,
       62},
      {"live top row under the bar, one history line", {{1, 50, 1, 56, 0}}, 1, 1},
      {"live top row under the bar, no history", {{0, 50, 0, 56, 0}}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scroll_offset_for_match(current_match(c.spans), c.history, 80, kCover), c.offset) << c.what;
  }
}

}  // namespace
}  // namespace velbrin::pane_state
