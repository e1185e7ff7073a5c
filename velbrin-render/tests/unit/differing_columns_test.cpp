// Where two lists of quads, drawn in order, can give different pixels: a key changes a cell or two
// of a row, and only their columns are to be painted again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/pane_entry.h"

namespace velbrin::gpu {
namespace {

Quad quad(int32_t x, uint32_t width, float red, uint32_t kind = 1) {
  return Quad{{x, 0}, {width, 20}, {}, {red, 0.5f, 0.5f, 1.0f}, {0, kind}};
}

TEST(DifferingColumns, ReachOnlyTheQuadsOneListHasAndTheOtherLacks) {
  const Quad cursor_before = quad(72, 12, 0.2f, 0), cursor_after = quad(84, 12, 0.2f, 0);
  const Quad first = quad(0, 12, 0.8f), second = quad(12, 12, 0.8f), typed = quad(72, 12, 0.8f);
  const Quad under = quad(10, 20, 0.1f), over = quad(20, 20, 0.9f);
  struct Case {
    std::string what;
    std::vector<Quad> before, after;
    QuadColumns expected;
  };
  const std::vector<Case> cases = {
      {"the same quads", {first, second}, {first, second}, {}},
      {"the cursor's background moved early in the list and a glyph added late in it",
       {cursor_before, first, second},
       {cursor_after, first, second, typed},
       {72, 96}},
      {"a glyph rubbed out between two kept", {first, second, typed}, {first, typed}, {12, 24}},
      {"one glyph's colour changed", {first, second, typed}, {first, quad(12, 12, 0.3f), typed}, {12, 24}},
      {"a first glyph on an empty row", {}, {quad(5, 7, 0.8f)}, {5, 12}},
      {"the same glyph once less", {first, first}, {first}, {0, 12}},
      // The same two overlapping quads drawn the other way round blend to other pixels.
      {"overlapping quads drawn in the other order", {under, over}, {over, under}, {10, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(differing_columns(c.before, c.after), c.expected);
    EXPECT_EQ(differing_columns(c.after, c.before), c.expected);
  }
}

TEST(DifferingColumns, JoinedColumnsReachBothAndIgnoreAnEmptyOne) {
  EXPECT_EQ(joined({10, 20}, {30, 40}), (QuadColumns{10, 40}));
  EXPECT_EQ(joined({}, {30, 40}), (QuadColumns{30, 40}));
  EXPECT_EQ(joined({10, 20}, {}), (QuadColumns{10, 20}));
}

}  // namespace
}  // namespace velbrin::gpu
