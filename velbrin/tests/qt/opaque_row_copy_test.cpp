#include "app_qt/opaque_row_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app_qt/byte_order.h"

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

// A row read back red first, swapped as it is compared and copied, leaves the picture and the
// columns that swapping it first and then copying it leaves: odd widths, changes at a block's edges,
// a change that only the swap shows (red and blue exchanged) and one only the alpha makes.
TEST(OpaqueRowCopy, ARowSwappedAsItIsCopiedIsTheRowSwappedThenCopied) {
  struct Case {
    std::size_t width;
    std::vector<std::size_t> changed;
  };
  for (const Case& c : {Case{1, {}}, Case{1, {0}}, Case{15, {7}}, Case{17, {0, 16}}, Case{33, {15, 16}},
                        Case{47, {}}, Case{47, {46}}, Case{1001, {3, 512, 999}}}) {
    SCOPED_TRACE(testing::Message() << c.width << " wide");
    // What the picture shows, and the same drawn again red first but at the changed pixels.
    std::vector<std::uint32_t> shown(c.width);
    for (std::size_t x = 0; x < c.width; ++x)
      shown[x] = 0xff000000u | static_cast<std::uint32_t>(x * 0x010305);
    std::vector<std::uint32_t> read(c.width);
    for (std::size_t x = 0; x < c.width; ++x) read[x] = red_blue_swapped(shown[x]) & 0x00ffffffu;
    for (const std::size_t x : c.changed) read[x] = shown[x] & 0x00ffffffu;  // red and blue exchanged
    std::vector<std::uint32_t> swapped = read;
    red_blue_swap(swapped);
    std::vector<std::uint32_t> two_passes = shown, one_pass = shown;
    const RowColumns expected = copy_opaque_changes(swapped, two_passes);
    EXPECT_EQ(copy_opaque_changes(read, one_pass, DrawnOrder::red_first), expected);
    EXPECT_EQ(one_pass, two_passes);
    // Only the pixels whose red and blue differ change.
    for (const std::size_t x : c.changed) {
      if (((shown[x] >> 16) & 0xff) == (shown[x] & 0xff)) continue;
      EXPECT_LE(expected.first, x);
      EXPECT_GT(expected.end, x);
    }
  }
}

TEST(OpaqueRowCopy, AnEmptyRowCopiesNothing) {
  std::vector<std::uint32_t> none;
  EXPECT_EQ(copy_opaque_changes(none, none), RowColumns{});
}

}  // namespace
}  // namespace velbrin::app_qt
