// Clusters the terminal font cannot draw alone, as the frame's lookup places them over the
// default font chain: a mark from another font sits over its letter, and pictures the emoji font
// does not join stand side by side; nothing leaves the cluster's cells.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cell_frame/glyph_lookup.h"

namespace velbrin::cell_frame {
namespace {

// Looks up whole clusters through a FrameGlyphLookup over the default font section and a 1024 by
// 1024 atlas, and checks how many placements come back, where they lie across the cells and which
// atlas images they use. Each test makes one DefaultFont and takes a new lookup for each table
// row, so the rows share a resolver and an atlas. The members initialise in declaration order,
// which lets cell_width read the resolver built above it. With no resolver cell_width is 0, but
// lookup() dereferences the resolver unchecked, so a test must assert it first.
struct DefaultFont {
  std::unique_ptr<raster::GlyphResolver> resolver =
      raster::build_glyph_resolver(fonts::default_font_section(), 1.0f);
  atlas::GlyphAtlas atlas = *atlas::GlyphAtlas::create(1024, 1024);
  std::int32_t cell_width =
      resolver ? static_cast<std::int32_t>(std::ceil(resolver->metrics().cell_width)) : 0;

  // The height is rounded up just as cell_width is, so the lookup works with a cell of whole
  // pixels.
  FrameGlyphLookup lookup() {
    const float height = std::ceil(resolver->metrics().cell_height);
    return {*resolver, atlas, resolver->pixel_size(), static_cast<float>(cell_width), height};
  }
};

// Compares the atlas rectangle and leaves out the position, so one image placed at two offsets
// still counts as the same.
bool same_image(const GlyphPlacement& a, const GlyphPlacement& b) {
  return a.atlas_x == b.atlas_x && a.atlas_y == b.atlas_y && a.width == b.width && a.height == b.height;
}

TEST(ClusterGlyphs, AMarkFromAnotherFontSitsOverItsLetterOnce) {
  DefaultFont font;
  ASSERT_TRUE(font.resolver);
  // If slot 0 could draw this mark, the rows below would no longer cover a mark from another font,
  // so the test stops here.
  ASSERT_NE(font.resolver->resolve_glyph_font(U'\u0316', fonts::FontStyle::Regular).font_slot, 0)
      << "the grave below comes from a fallback font";
  const struct {
    const char* name;
    std::u32string text;
    // Counts placements, not code points: z, acute and grave below are three code points but two
    // glyphs, because z with acute is one composed glyph. Unicode has no composed q with acute, so
    // that row keeps three.
    std::size_t glyphs;
  } cases[] = {
      {"one mark", U"a\u0316", 2},
      {"four marks", U"z\u0316\u0317\u0318\u0319", 5},
      {"a letter the face composes, then a mark of another", U"z\u0301\u0316", 2},
      {"a mark of another font, then one of its own", U"q\u0316\u0301", 3},
  };
  for (const auto& c : cases) {
    FrameGlyphLookup lookup = font.lookup();
    const auto placed = lookup.lookup_cluster(c.text, 1, 0);
    ASSERT_EQ(placed.size(), c.glyphs) << c.name << ": the letter and each mark";
    // The first placement matches itself, so the count is at least 1; a 2 would mean the letter
    // was drawn again along with a mark.
    std::size_t letters = 0;
    for (const GlyphPlacement& glyph : placed) {
      if (same_image(glyph, placed[0])) ++letters;
      EXPECT_GE(glyph.left, 0) << c.name;
      EXPECT_LE(glyph.left + static_cast<std::int32_t>(glyph.width), font.cell_width) << c.name;
    }
    EXPECT_EQ(letters, 1u) << c.name << ": the letter once";
  }
}

TEST(ClusterGlyphs, PicturesTheEmojiFontDoesNotJoinStandSideBySide) {
  DefaultFont font;
  ASSERT_TRUE(font.resolver);
  const std::u32string man = U"\U0001F468", woman = U"\U0001F469";
  const struct {
    const char* name;
    std::u32string text;
    std::uint8_t cells;
    std::size_t pictures;
    // The width of each picture's slot, in cells. Four cells for two people give 2 each, and two
    // cells give 1 each, where a third person is dropped. Six cells for two pictures still give 2,
    // not 3, so the last pair of cells stays empty.
    std::int32_t picture_cells;
    std::size_t marks;
  } cases[] = {
      {"two people, a cell pair each", man + U"\u200D" + woman, 4, 2, 2, 0},
      {"two people in one pair of cells", man + U"\u200D" + woman, 2, 2, 1, 0},
      {"a joined pair and a man", woman + U"\u200D\U0001F4BB\u200D" + man, 6, 2, 2, 0},
      {"three people in two cells: as many as fit", man + U"\u200D" + woman + U"\u200D" + man, 2, 2, 1, 0},
      {"a family the font joins", man + U"\u200D" + woman + U"\u200D\U0001F467", 6, 1, 2, 0},
      {"an emoji struck through", U"\U0001F600\u0336", 2, 1, 2, 1},
      {"an emoji and an acute", U"\U0001F600\u0301", 2, 1, 2, 1},
  };
  for (const auto& c : cases) {
    FrameGlyphLookup lookup = font.lookup();
    const auto placed = lookup.lookup_cluster(c.text, c.cells, 0);
    ASSERT_EQ(placed.size(), c.pictures + c.marks) << c.name;
    // The slot in pixels. With a cell 10 pixels wide and two cells per picture, the second picture
    // must lie between 20 and 40.
    const std::int32_t slot = c.picture_cells * font.cell_width;
    std::vector<GlyphPlacement> pictures;
    for (const GlyphPlacement& glyph : placed) {
      if (glyph.color) {
        pictures.push_back(glyph);
        continue;
      }
      // A mark the colour font lacks stays over the picture's cells.
      EXPECT_GE(glyph.left, 0) << c.name;
      EXPECT_LE(glyph.left + static_cast<std::int32_t>(glyph.width), slot) << c.name;
    }
    ASSERT_EQ(pictures.size(), c.pictures) << c.name;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
      const GlyphPlacement& picture = pictures[k];
      // A two-cell picture must be wider than one cell. For a one-cell slot the bound is 0, so
      // there any width above zero passes.
      EXPECT_GT(static_cast<std::int32_t>(picture.width), slot - font.cell_width)
          << c.name << ": fills its cells";
      // The index k stands for the slot, so the pictures must also come back in order from left to
      // right.
      EXPECT_GE(picture.left, static_cast<std::int32_t>(k) * slot) << c.name;
      EXPECT_LE(picture.left + static_cast<std::int32_t>(picture.width),
                static_cast<std::int32_t>(k + 1) * slot)
          << c.name;
    }
    // The people in these rows differ, so equal rectangles would mean that one picture was drawn
    // twice.
    if (pictures.size() == 2) {
      EXPECT_FALSE(same_image(pictures[0], pictures[1])) << c.name << ": two pictures";
    }
  }
}

// A joiner or a grapheme joiner draws nothing and leaves the mark after it where it would be
// without it.
TEST(ClusterGlyphs, AnInvisibleJoinerLeavesTheMarkOverItsLetter) {
  DefaultFont font;
  ASSERT_TRUE(font.resolver);
  const struct {
    const char* name;
    std::u32string text;
    std::u32string without;
  } cases[] = {
      {"a grapheme joiner before an acute", U"q\u034F\u0301", U"q\u0301"},
      {"a non-joiner before a grave", U"x\u200C\u0300", U"x\u0300"},
  };
  for (const auto& c : cases) {
    FrameGlyphLookup lookup = font.lookup();
    // Both clusters go through the same lookup and atlas, so a glyph they share can resolve to the
    // same atlas rectangle.
    const auto placed = lookup.lookup_cluster(c.text, 1, 0);
    const auto expected = lookup.lookup_cluster(c.without, 1, 0);
    // Two empty results would compare equal below, so the size is pinned first. A placement added
    // for the joiner would then make the vectors differ.
    ASSERT_EQ(expected.size(), 2u) << c.name << ": the letter and its mark";
    EXPECT_EQ(placed, expected) << c.name;
  }
}

}  // namespace
}  // namespace velbrin::cell_frame
