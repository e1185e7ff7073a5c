/*
 * Tests how a newly drawn frame is compared with the shown one to find the bands of rows that must
 * be presented. take_damage gets the drawn pixels with their size and row order, returns the bands
 * in top-left coordinates and brings the shown buffer up to date. Because it changes that buffer,
 * the tests check both the bands and the buffer afterwards. The helpers build frames that differ
 * from a plain background at chosen pixels.
 */
#include "native_pane/frame_damage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace velbrin::native_pane {

// This stays outside the unnamed namespace, in the namespace of DamageBand, because GoogleTest
// finds PrintTo by argument-dependent lookup. Without it a failure would print a band as raw
// bytes.
void PrintTo(const DamageBand& band, std::ostream* out) {
  *out << band.width << "x" << band.height << " at " << band.x << "," << band.y;
}

namespace {

constexpr std::uint32_t kWidth = 40;
constexpr std::uint32_t kHeight = 30;

struct Pixel {
  std::uint32_t x = 0, y = 0;  // from the top-left corner
};

// A frame that differs from the shown one at `changed`, stored as `bottom_up` says.
std::vector<std::uint32_t> drawn_with(const std::vector<Pixel>& changed, bool bottom_up) {
  std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xff101010u);
  for (const Pixel& pixel : changed) {
    // A bottom-up frame stores its last row first: y 3 of 30 rows lands in stored row 30 - 1 - 3 =
    // 26.
    const std::uint32_t row = bottom_up ? kHeight - 1 - pixel.y : pixel.y;
    pixels[row * kWidth + pixel.x] = 0xffe0e0e0u;
  }
  return pixels;
}

std::vector<Pixel> block(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  std::vector<Pixel> pixels;
  for (std::uint32_t row = y; row < y + height; ++row)
    for (std::uint32_t column = x; column < x + width; ++column) pixels.push_back({column, row});
  return pixels;
}

struct Case {
  const char* name;
  std::vector<Pixel> changed;
  std::vector<DamageBand> bands;
};

// A band spans from the leftmost to the rightmost change in its run of rows, unchanged columns
// included. Changes at x 5 in row 4 and x 30 in row 5 give one band 26 wide and 2 high. The
// corners of a cell give two bands, since rows 21 to 24 between them are unchanged.
TEST(FrameDamage, EachRunOfChangedRowsIsOneBandAsWideAsItsChanges) {
  const std::vector<Case> cases = {
      {"nothing changed", {}, {}},
      {"one pixel", {{7, 3}}, {{7, 3, 1, 1}}},
      {"a cursor cell", block(10, 20, 4, 6), {{10, 20, 4, 6}}},
      {"a cell's corners", {{10, 20}, {13, 20}, {10, 25}, {13, 25}}, {{10, 20, 4, 1}, {10, 25, 4, 1}}},
      {"a first and a last row",
       {{0, 0}, {kWidth - 1, kHeight - 1}},
       {{0, 0, 1, 1}, {kWidth - 1, kHeight - 1, 1, 1}}},
      {"adjacent rows widen the band", {{5, 4}, {30, 5}}, {{5, 4, 26, 2}}},
  };
  for (const bool bottom_up : {false, true}) {
    for (const Case& c : cases) {
      // The shown buffer is top-down whatever order the drawn frame has. It is rebuilt for each
      // case because take_damage writes into it.
      std::vector<std::uint32_t> shown = drawn_with({}, false);
      const std::vector<std::uint32_t> drawn = drawn_with(c.changed, bottom_up);
      EXPECT_EQ(take_damage({drawn, kWidth, kHeight, bottom_up}, shown), c.bands)
          << c.name << (bottom_up ? " (bottom-up)" : "");
      // What was shown is now the drawn frame, top-down.
      EXPECT_EQ(shown, drawn_with(c.changed, false)) << c.name;
      EXPECT_TRUE(take_damage({drawn, kWidth, kHeight, bottom_up}, shown).empty())
          << c.name << ": a frame presented once has nothing left to present";
    }
  }
}

// Every second row changes, which makes 15 separate runs. They come back as a single band from 0,0
// to the last change at 28,28, so 29 by 29, and the unchanged rows between are presented too.
TEST(FrameDamage, ManyRunsBecomeOneBandOverThemAll) {
  std::vector<Pixel> changed;
  for (std::uint32_t y = 0; y < kHeight; y += 2) changed.push_back({y, y});
  std::vector<std::uint32_t> shown = drawn_with({}, false);
  const std::vector<std::uint32_t> drawn = drawn_with(changed, false);
  EXPECT_EQ(take_damage({drawn, kWidth, kHeight, false}, shown),
            (std::vector<DamageBand>{{0, 0, kHeight - 1, kHeight - 1}}));
  EXPECT_EQ(shown, drawn);
}

TEST(FrameDamage, FramesOfAnotherSizeChangeNothing) {
  std::vector<std::uint32_t> shown = drawn_with({}, false);
  // One row short: 40 * 29 pixels are passed as a frame of 40 by 30. The mismatch gives no bands
  // and leaves the shown buffer alone.
  const std::vector<std::uint32_t> drawn(kWidth * (kHeight - 1), 1);
  EXPECT_TRUE(take_damage({drawn, kWidth, kHeight, false}, shown).empty());
  EXPECT_EQ(shown, drawn_with({}, false));
}

}  // namespace
}  // namespace velbrin::native_pane
