/*
 * Checks glyph_for_line, which fits a glyph's image to a line drawn at single, double width or
 * double height, given the cell's height in pixels. image_of builds a small picture from letters
 * and letters_of turns a result back into letters, so a table row can state both as short strings.
 * Each row runs through one parameterized test that compares size, offsets and pixels, or expects
 * no image. A last test feeds an image whose height claims more pixels than it holds.
 */
#include "cell_frame/line_glyph.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin::cell_frame {
namespace {

// An image whose pixels are letters, one byte standing for each 4-byte pixel, row by row.
GlyphImage image_of(std::uint16_t width, std::int32_t left, std::int32_t top, const std::string& letters) {
  // The height follows from the letters: "abcd" at width 2 gives 2 rows. The width must not be
  // zero and should divide the count, since a remainder is dropped.
  GlyphImage image;
  image.width = width;
  image.height = static_cast<std::uint16_t>(letters.size() / width);
  image.left = left;
  image.top = top;
  for (const char letter : letters)
    image.pixels.insert(image.pixels.end(), 4, static_cast<std::uint8_t>(letter));
  return image;
}

std::string letters_of(const GlyphImage& image) {
  std::string letters;
  // One byte of each 4-byte pixel is enough, because image_of writes the same byte four times.
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) letters += static_cast<char>(image.pixels[i]);
  return letters;
}

struct LineGlyphCase {
  std::string name;
  GlyphImage image;
  vt::LineSize size;
  // When false, no image is expected and the fields below are not compared.
  bool drawn;
  std::uint16_t width;
  std::int32_t left;
  std::int32_t top;
  std::string letters;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const LineGlyphCase& c, std::ostream* os) { *os << c.name; }

class LineGlyphTable : public ::testing::TestWithParam<LineGlyphCase> {};

// Rows of a 10-pixel-tall cell.
TEST_P(LineGlyphTable, DoublesThePixelsAndKeepsTheRowsHalf) {
  const LineGlyphCase& c = GetParam();
  const auto drawn = glyph_for_line(c.image, c.size, 10);
  ASSERT_EQ(drawn.has_value(), c.drawn);
  if (!drawn) return;
  EXPECT_EQ(drawn->width, c.width);
  // The table holds no height: "aaaabbbb" at width 2 means 4 rows.
  EXPECT_EQ(drawn->height, c.letters.size() / c.width);
  EXPECT_EQ(drawn->left, c.left);
  EXPECT_EQ(drawn->top, c.top);
  EXPECT_EQ(letters_of(*drawn), c.letters);
}

using vt::LineSize;

INSTANTIATE_TEST_SUITE_P(
    LineGlyphs, LineGlyphTable,
    ::testing::Values(LineGlyphCase{"single_is_unchanged", image_of(2, 1, 3, "abcd"), LineSize::Single, true,
                                    2, 1, 3, "abcd"},
                      LineGlyphCase{"double_width_stretches_across", image_of(2, 1, 3, "abcd"),
                                    LineSize::DoubleWidth, true, 4, 2, 3, "aabbccdd"},
                      // Rows 3..4 become 6..9 of the pair: all in the upper row.
                      LineGlyphCase{"top_half_holds_a_glyph_high_in_the_cell", image_of(1, 0, 3, "ab"),
                                    LineSize::DoubleHeightTop, true, 2, 0, 6, "aaaabbbb"},
                      LineGlyphCase{"bottom_half_of_a_glyph_high_in_the_cell_is_empty",
                                    image_of(1, 0, 3, "ab"), LineSize::DoubleHeightBottom, false, 0, 0, 0,
                                    ""},
                      // Rows 4..6 become 8..13 of the pair: 8, 9 above the seam, 10..13 below it.
                      LineGlyphCase{"top_half_cut_at_the_seam", image_of(1, 0, 4, "xyz"),
                                    LineSize::DoubleHeightTop, true, 2, 0, 8, "xxxx"},
                      LineGlyphCase{"bottom_half_cut_at_the_seam", image_of(1, 0, 4, "xyz"),
                                    LineSize::DoubleHeightBottom, true, 2, 0, 0, "yyyyzzzz"},
                      // An accent above the cell's top edge is cut there.
                      LineGlyphCase{"above_the_cell_is_cut", image_of(1, 0, -1, "pq"),
                                    LineSize::DoubleHeightTop, true, 2, 0, 0, "qqqq"},
                      LineGlyphCase{"negative_left_is_doubled", image_of(1, -2, 0, "m"),
                                    LineSize::DoubleWidth, true, 2, -4, 0, "mm"}),
    [](const ::testing::TestParamInfo<LineGlyphCase>& info) { return info.param.name; });

// Two letters give 8 bytes, while a height of 5 at width 2 would need 40.
TEST(LineGlyph, AnImageShorterThanItsSizeIsNotRead) {
  GlyphImage image = image_of(2, 0, 0, "ab");
  image.height = 5;
  EXPECT_FALSE(glyph_for_line(image, LineSize::DoubleWidth, 10));
}

}  // namespace
}  // namespace velbrin::cell_frame
