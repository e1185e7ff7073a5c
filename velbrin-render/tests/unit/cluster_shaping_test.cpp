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

}  // namespace
}  // namespace velbrin::raster
