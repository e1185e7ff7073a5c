// Where two lists of quads, drawn in order, can give different pixels: a key changes a cell or two
// of a row, and only their columns are to be painted again.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "atlas/glyph_atlas.h"
#include "gpu/cpu_cells.h"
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
  std::vector<Case> cases = {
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
  // A letter typed over another in the middle of a long row, the block cursor moving on.
  std::vector<Quad> row_before = {quad(240, 12, 0.2f, 0)}, row_after = {quad(252, 12, 0.2f, 0)};
  for (int32_t column = 0; column < 40; ++column) {
    row_before.push_back(quad(12 * column, 12, column == 20 ? 0.7f : 0.8f));
    row_after.push_back(quad(12 * column, 12, 0.8f));
  }
  row_before.push_back(quad(240, 12, 0.1f));
  row_after.push_back(quad(252, 12, 0.1f));
  cases.push_back({"a letter typed over another in a long row", row_before, row_after, {240, 264}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(differing_columns(c.before, c.after), c.expected);
    EXPECT_EQ(differing_columns(c.after, c.before), c.expected);
  }
}

// The row two lists of translucent backgrounds paint, where their order shows.
std::vector<uint32_t> painted(const std::vector<Quad>& quads, const atlas::GlyphAtlas& atlas) {
  constexpr uint32_t kWidth = 120;
  std::vector<uint32_t> words(std::size_t{kWidth} * 20);
  const CpuRows rows{.first_row = words.data(), .stride = kWidth, .width = kWidth, .first = 0, .end = 20};
  TintBlends tints;
  EXPECT_TRUE(
      paint_cells(quads, cell::initial_uniforms(), {0.1f, 0.1f, 0.1f, 1.0f}, atlas, true, rows, tints));
  return words;
}

// Short lists and long ones, with quads repeated, moved, added and dropped: outside the columns
// given, both lists paint the same pixels.
TEST(DifferingColumns, OutsideTheColumnsBothListsPaintTheSame) {
  const atlas::GlyphAtlas atlas = std::move(*atlas::GlyphAtlas::create(16, 16));
  std::mt19937 random(7);
  std::vector<Quad> pool;
  for (int i = 0; i < 8; ++i) {
    Quad q = quad(static_cast<int32_t>(random() % 90), 4 + static_cast<uint32_t>(random() % 26),
                  static_cast<float>(random() % 4) / 4.0f, cell::SHADING_BACKGROUND);
    q.color[3] = 0.5f;
    pool.push_back(q);
  }
  // Quads at one place that differ otherwise, as a letter typed over another.
  for (size_t i = 0; i < 8; ++i) {
    pool.push_back(pool[i]);
    pool.back().color[0] += 0.25f;
  }
  const auto any = [&] { return pool[random() % pool.size()]; };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const size_t length = round % 4 == 0 ? 60 + random() % 40 : random() % 12;
    std::vector<Quad> before;
    for (size_t i = 0; i < length; ++i) before.push_back(any());
    std::vector<Quad> after = before;
    for (int edit = 0, edits = 1 + static_cast<int>(random() % 3); edit < edits; ++edit) {
      const size_t at = after.empty() ? 0 : random() % after.size();
      switch (random() % 4) {
        case 0:
          if (!after.empty()) after[at] = any();
          break;
        case 1:
          after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), any());
          break;
        case 2:
          if (!after.empty()) after.erase(after.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        default:
          if (at + 1 < after.size()) std::swap(after[at], after[at + 1]);
      }
    }
    const QuadColumns columns = differing_columns(before, after);
    EXPECT_EQ(differing_columns(after, before), columns);
    const std::vector<uint32_t> a = painted(before, atlas), b = painted(after, atlas);
    for (size_t i = 0; i < a.size(); ++i) {
      const auto x = static_cast<int64_t>(i % 120);
      if (x >= columns.left && x < columns.right) continue;
      ASSERT_EQ(a[i], b[i]) << "column " << x << " outside " << columns.left << "-" << columns.right;
    }
  }
}

TEST(DifferingColumns, JoinedColumnsReachBothAndIgnoreAnEmptyOne) {
  EXPECT_EQ(joined({10, 20}, {30, 40}), (QuadColumns{10, 40}));
  EXPECT_EQ(joined({}, {30, 40}), (QuadColumns{30, 40}));
  EXPECT_EQ(joined({10, 20}, {}), (QuadColumns{10, 20}));
}

}  // namespace
}  // namespace velbrin::gpu
