// Emoji from a colour bitmap font: scaled into their cells, premultiplied colour, and preferred
// over text faces for characters shown two cells wide.

#include "raster/color_glyph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace velbrin::raster {
namespace {

TEST(DownscaleBgra, AveragesTheSourcePixelsOfEachFootprint) {
  // 4 x 2 source: left half opaque red (B G R A = 0 0 255 255), right half transparent.
  std::vector<std::uint8_t> source;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t v = x < 2 ? 255 : 0;
      source.insert(source.end(), {0, 0, v, v});
    }
  struct Case {
    std::uint32_t width, height;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {2, 1, {0, 0, 255, 255, 0, 0, 0, 0}},
      {1, 1, {0, 0, 128, 128}},
      {4, 2, source},
      {0, 1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(downscale_bgra(source, 4, 2, 16, c.width, c.height), c.expected) << c.width << "x" << c.height;
  // Rows padded beyond their pixels read only the pixels.
  std::vector<std::uint8_t> padded = {10, 20, 30, 40, 99, 99, 99, 99, 50, 60, 70, 80, 99, 99, 99, 99};
  EXPECT_EQ(downscale_bgra(padded, 1, 2, 8, 1, 1), (std::vector<std::uint8_t>{30, 40, 50, 60}));
}

// The start of a font file: its version and a table directory naming `tags` (offsets left 0).
std::vector<std::uint8_t> font_file_start(std::string_view version, std::vector<std::string_view> tags) {
  std::vector<std::uint8_t> file(version.begin(), version.end());
  file.insert(file.end(), {0, static_cast<std::uint8_t>(tags.size()), 0, 0, 0, 0, 0, 0});
  for (std::string_view tag : tags) {
    file.insert(file.end(), tag.begin(), tag.end());
    file.resize(file.size() + 12, 0);
  }
  return file;
}

TEST(ColourTables, TheTableDirectorySaysWhetherAFontMayHoldColourGlyphs) {
  const std::string_view truetype("\0\1\0\0", 4);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    bool may;
  };
  std::vector<std::uint8_t> cut = font_file_start(truetype, {"cmap", "glyf"});
  cut.resize(cut.size() - 1);
  const Case cases[] = {
      {"outlines only", font_file_start(truetype, {"cmap", "glyf", "head"}), false},
      {"CFF outlines only", font_file_start("OTTO", {"CFF ", "cmap"}), false},
      {"colour bitmaps", font_file_start(truetype, {"CBDT", "CBLC", "cmap"}), true},
      {"layered colour", font_file_start("OTTO", {"CFF ", "COLR", "CPAL"}), true},
      {"Apple bitmaps", font_file_start("true", {"glyf", "sbix"}), true},
      {"SVG glyphs", font_file_start(truetype, {"SVG ", "glyf"}), true},
      {"a collection", font_file_start("ttcf", {}), true},
      {"a directory cut short", cut, true},
      {"too short for a directory", {0, 1, 0, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(may_hold_color_glyphs(c.file), c.may) << c.what;
  const auto builtin = fonts::builtin_font_families(fonts::kBundledFamily, fonts::FontStyle::Regular);
  ASSERT_TRUE(builtin);
  EXPECT_FALSE(may_hold_color_glyphs(builtin->bytes)) << "the bundled family draws outlines";
}

class ColourEmoji : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto settings = fonts::default_font_section();
    settings.fallback = {"Segoe UI Symbol", "Microsoft YaHei", "Segoe UI Emoji"};
    resolver_ = build_glyph_resolver(settings, 1.0f).release();
  }
  static void TearDownTestSuite() { delete resolver_; }
  static GlyphResolver* resolver_;
};
GlyphResolver* ColourEmoji::resolver_ = nullptr;

TEST_F(ColourEmoji, WideCharactersPreferTheColourFont) {
  ASSERT_TRUE(resolver_);
  ASSERT_EQ(resolver_->font_count(), 4);
  ASSERT_TRUE(resolver_->color_slot(3));
  // The text face before it has a grinning face too; shown as emoji, the colour font draws it.
  const ResolvedGlyph text = resolver_->resolve_glyph_font(U'\U0001F600', fonts::FontStyle::Regular);
  const ResolvedGlyph emoji = resolver_->resolve_emoji_font(U'\U0001F600', fonts::FontStyle::Regular);
  ASSERT_TRUE(text.found && emoji.found);
  EXPECT_EQ(text.font_slot, 1) << "the plain chain asks the text face first";
  EXPECT_EQ(emoji.font_slot, 3);
  // Wide text that no colour font has comes from the chain as before.
  const ResolvedGlyph han = resolver_->resolve_emoji_font(U'\u6C49', fonts::FontStyle::Regular);
  EXPECT_TRUE(han.found);
  EXPECT_EQ(han.font_slot, 2);
  EXPECT_EQ(resolver_->resolve_emoji_font(U'\U0001F600', fonts::FontStyle::Regular), emoji) << "cached";
}

TEST_F(ColourEmoji, RocketFitsTwoCellsInColour) {
  ASSERT_TRUE(resolver_);
  const ResolvedGlyph rocket = resolver_->resolve_emoji_font(U'\U0001F680', fonts::FontStyle::Regular);
  ASSERT_TRUE(rocket.found);
  auto image = resolver_->rasterizer().rasterize_index_cells(
      rocket.glyph_index, rocket.font_slot, fonts::FontStyle::Regular, resolver_->pixel_size(), 2);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->color);
  const CellMetrics m = resolver_->metrics();
  const float box_width = std::ceil(m.cell_width) * 2;
  const float box_height = std::ceil(m.cell_height);
  EXPECT_LE(image->width, box_width);
  EXPECT_LE(image->height, box_height);
  EXPECT_TRUE(image->width >= box_width - 1 || image->height >= box_height - 1)
      << "as large as the two cells allow: " << image->width << "x" << image->height;
  ASSERT_EQ(image->pixels.size(), std::size_t{image->width} * image->height * 4);
  int saturated = 0;
  bool premultiplied = true;
  for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
    const auto* t = &image->pixels[i];
    premultiplied &= t[0] <= t[3] && t[1] <= t[3] && t[2] <= t[3];
    saturated += std::max({t[0], t[1], t[2]}) - std::min({t[0], t[1], t[2]}) > 100;
  }
  EXPECT_TRUE(premultiplied);
  EXPECT_GT(saturated, 20) << "colours, not grey coverage";
  // Placed so that the box's top is the cell's top: top equals the rounded ascent less the margin.
  EXPECT_LE(image->top, std::lround(m.ascent));
  EXPECT_GE(image->left, 0);
}

}  // namespace
}  // namespace velbrin::raster
