#include <gtest/gtest.h>

#include "fonts/font_settings.h"
#include "raster/rasterizer.h"

namespace velbrin::raster {
namespace {

// The default chain: the bundled face first, the emoji font last.
struct DefaultChain {
  std::unique_ptr<FreeTypeRasterizer> rasterizer = build_font_rasterizer(fonts::default_font_section(), 1.0f);
  std::uint16_t emoji_slot() const {
    for (std::uint16_t slot = 0; slot <= rasterizer->fallback_count(); ++slot)
      if (rasterizer->color_slot(slot)) return slot;
    return 0;
  }
  // The chain's first font with a glyph for `c`, or none past the last.
  std::uint16_t slot_with(char32_t c) {
    std::uint16_t slot = 0;
    while (slot <= rasterizer->fallback_count() &&
           !rasterizer->glyph_index(c, slot, fonts::FontStyle::Regular).found)
      ++slot;
    return slot;
  }
};

TEST(ClusterShaping, AnEmojiFamilyIsOneGlyphOfTheColourFont) {
  DefaultChain chain;
  ASSERT_TRUE(chain.rasterizer);
  const std::uint16_t emoji = chain.emoji_slot();
  ASSERT_NE(emoji, 0) << "an emoji font is installed";
  const float size = chain.rasterizer->pixel_size();
  const auto family = chain.rasterizer->shape_cluster(U"\U0001F468\u200D\U0001F469\u200D\U0001F467", emoji,
                                                      fonts::FontStyle::Regular, size);
  ASSERT_EQ(family.size(), 1u) << "the font's ligature";
  const auto man = chain.rasterizer->shape_cluster(U"\U0001F468", emoji, fonts::FontStyle::Regular, size);
  ASSERT_EQ(man.size(), 1u);
  EXPECT_NE(family[0].glyph, man[0].glyph);
  // The font's own picture of it, in colour (the font draws its families as grey silhouettes).
  const auto picture =
      chain.rasterizer->rasterize_index_cells(family[0].glyph, emoji, fonts::FontStyle::Regular, size, 2);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->color);
  const auto flag =
      chain.rasterizer->shape_cluster(U"\U0001F1E9\U0001F1EA", emoji, fonts::FontStyle::Regular, size);
  EXPECT_EQ(flag.size(), 1u) << "a flag is one glyph";
  const auto thumb =
      chain.rasterizer->shape_cluster(U"\U0001F44D\U0001F3FD", emoji, fonts::FontStyle::Regular, size);
  EXPECT_EQ(thumb.size(), 1u) << "a skin tone is one glyph";
}

TEST(ClusterShaping, AMarkIsPlacedOverItsLetter) {
  DefaultChain chain;
  ASSERT_TRUE(chain.rasterizer);
  const float size = chain.rasterizer->pixel_size();
  const auto accented = chain.rasterizer->shape_cluster(U"e\u0301", 0, fonts::FontStyle::Regular, size);
  ASSERT_FALSE(accented.empty());
  for (const ShapedGlyph& glyph : accented) EXPECT_NE(glyph.glyph, 0) << "the bundled face has both";
  if (accented.size() == 2) {
    // Over the letter's cell, not after it.
    EXPECT_LT(accented[1].x, chain.rasterizer->metrics().cell_width);
    EXPECT_EQ(accented[1].source, 1);
  }
  EXPECT_TRUE(chain.rasterizer->shape_cluster(U"e\u0301", 99, fonts::FontStyle::Regular, size).empty())
      << "no such slot";
}

// Every glyph names the code point it draws, a glyph the font lacks too (so that another font
// can draw that one), and joiners and selectors, which draw nothing, give no glyph.
TEST(ClusterShaping, GlyphsNameTheCodePointsTheyDraw) {
  DefaultChain chain;
  ASSERT_TRUE(chain.rasterizer);
  const std::uint16_t emoji = chain.emoji_slot();
  ASSERT_NE(emoji, 0) << "an emoji font is installed";
  ASSERT_FALSE(chain.rasterizer->glyph_index(U'\u0316', 0, fonts::FontStyle::Regular).found)
      << "the bundled face lacks the grave below";
  const std::uint16_t arabic = chain.slot_with(U'\u0628');
  ASSERT_LE(arabic, chain.rasterizer->fallback_count()) << "a font with Arabic is installed";
  const struct {
    const char* name;
    std::u32string text;
    std::uint16_t slot;
    std::vector<std::uint16_t> sources;
    std::size_t lacking;
  } cases[] = {
      {"a mark the face lacks", U"a\u0316", 0, {0, 1}, 1},
      {"marks the face lacks", U"z\u0316\u0317\u0318\u0319", 0, {0, 1, 2, 3, 4}, 4},
      {"a mark it composes and one it lacks", U"z\u0301\u0316", 0, {0, 2}, 1},
      {"a variation selector", U"\u2764\uFE0F", emoji, {0}, 0},
      {"people the font does not join", U"\U0001F468\u200D\U0001F469", emoji, {0, 2}, 0},
      {"a joined pair and one more", U"\U0001F469\u200D\U0001F4BB\u200D\U0001F468", emoji, {0, 4}, 0},
      // Shaped right to left, the glyphs come in the order they are seen: the marks first.
      {"a letter right to left and two marks its font lacks", U"\u0628\u20DD\u20DE", arabic, {2, 1, 0}, 2},
  };
  const float size = chain.rasterizer->pixel_size();
  for (const auto& c : cases) {
    const auto shaped = chain.rasterizer->shape_cluster(c.text, c.slot, fonts::FontStyle::Regular, size);
    std::vector<std::uint16_t> sources;
    std::size_t lacking = 0;
    for (const ShapedGlyph& glyph : shaped) {
      sources.push_back(glyph.source);
      if (glyph.glyph == 0) ++lacking;
    }
    EXPECT_EQ(sources, c.sources) << c.name;
    EXPECT_EQ(lacking, c.lacking) << c.name;
  }
}

}  // namespace
}  // namespace velbrin::raster
