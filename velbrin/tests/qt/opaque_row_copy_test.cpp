#include "app_qt/opaque_row_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velbrin::app_qt {
namespace {

constexpr std::uint32_t kShown = 0xff102030u;

// A drawn row equal to the shown one except at `changed`, whose pixels are `colour`.
std::vector<std::uint32_t> drawn_row(std::size_t width, const std::vector<std::size_t>& changed,
                                     std::uint32_t colour) {
  std::vector<std::uint32_t> row(width, kShown);
  for (const std::size_t x : changed) row[x] = colour;
  return row;
}

TEST(OpaqueRowCopy, CopiesFromTheFirstChangedPixelToTheLastWhereverTheyLie) {
  struct Case {
    std::size_t width;
    std::vector<std::size_t> changed;
    RowColumns copied;
  };
  // Widths and places on both sides of the blocks the scan compares at once.
  for (const Case& c : {Case{1, {}, {}}, Case{1, {0}, {0, 1}}, Case{7, {3}, {3, 4}}, Case{16, {}, {}},
                        Case{16, {15}, {15, 16}}, Case{16, {0, 15}, {0, 16}}, Case{17, {16}, {16, 17}},
                        Case{40, {15, 16}, {15, 17}}, Case{40, {31}, {31, 32}}, Case{40, {32}, {32, 33}},
                        Case{100, {5, 90}, {5, 91}}, Case{100, {99}, {99, 100}}, Case{1000, {}, {}},
                        Case{1000, {0}, {0, 1}}, Case{1000, {511, 512}, {511, 513}}}) {
    const std::vector<std::uint32_t> drawn = drawn_row(c.width, c.changed, 0xff405060u);
    std::vector<std::uint32_t> shown(c.width, kShown);
    EXPECT_EQ(copy_opaque_changes(drawn, shown), c.copied) << c.width << " wide";
    EXPECT_EQ(shown, drawn) << c.width << " wide: the shown row is the drawn one";
  }
}

TEST(OpaqueRowCopy, TheShownRowIsOpaqueAndAnAlphaAloneIsNoChange) {
  std::vector<std::uint32_t> drawn(50, kShown & 0x00ffffffu);
  std::vector<std::uint32_t> shown(50, kShown);
  EXPECT_EQ(copy_opaque_changes(drawn, shown), RowColumns{}) << "only the alpha differs";
  drawn[20] = 0x80405060u;
  drawn[33] = 0x00405060u;
  EXPECT_EQ(copy_opaque_changes(drawn, shown), (RowColumns{20, 34}));
  for (std::size_t x = 0; x < shown.size(); ++x) EXPECT_EQ(shown[x], drawn[x] | 0xff000000u) << x;
}

TEST(OpaqueRowCopy, AnEmptyRowCopiesNothing) {
  std::vector<std::uint32_t> none;
  EXPECT_EQ(copy_opaque_changes(none, none), RowColumns{});
}

}  // namespace
}  // namespace velbrin::app_qt
