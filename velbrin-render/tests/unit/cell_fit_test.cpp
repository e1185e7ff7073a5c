#include "raster/cell_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "raster/rasterizer.h"

namespace velbrin::raster {
namespace {

PixelBox placed_box(const PixelBox& box, const GlyphPlacement& p) {
  return {box.left * p.scale_x + p.shift_x, box.bottom * p.scale_y + p.shift_y,
          box.right * p.scale_x + p.shift_x, box.top * p.scale_y + p.shift_y};
}

TEST(CellFit, IconsKeepTheirShapeAndSeparatorsFillTheCell) {
  const PixelBox cell{0, -5, 11, 20};
  struct Case {
    const char* name;
    PixelBox source;
    bool stretch;
    PixelBox expected;
  };
  const Case cases[] = {
      // A one-em line box (20 wide, 14 high) is held by the cell's width and centred upright.
      {"wide icon", {0, -1, 20, 13}, false, {0, 3.65, 11, 11.35}},
      // A tall source is held by the cell's height instead.
      {"tall icon", {2, 0, 7, 50}, false, {4.25, -5, 6.75, 20}},
      {"separator", {-1, -1, 9, 14}, true, cell},
      {"separator already in place", cell, true, cell},
  };
  for (const Case& c : cases) {
    const PixelBox got = placed_box(c.source, place_in_cell(c.source, cell, c.stretch));
    EXPECT_NEAR(got.left, c.expected.left, 1e-9) << c.name;
    EXPECT_NEAR(got.bottom, c.expected.bottom, 1e-9) << c.name;
    EXPECT_NEAR(got.right, c.expected.right, 1e-9) << c.name;
    EXPECT_NEAR(got.top, c.expected.top, 1e-9) << c.name;
  }
  // An empty source is left as it is.
  EXPECT_EQ(place_in_cell({3, 3, 3, 9}, cell, true), GlyphPlacement{});
}

class SymbolsFace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto settings = fonts::default_font_section();
    settings.family = "JetBrains Mono";
    settings.fallback = {"Symbols Nerd Font Mono"};
    resolver_ = build_glyph_resolver(settings, 1.0f).release();
  }
  static void TearDownTestSuite() { delete resolver_; }

  // The glyph of `c` from the symbols face (slot 1), drawn into one cell.
  static RasterizedGlyph drawn(char32_t c) {
    const ResolvedGlyph found = resolver_->resolve_glyph_font(c, fonts::FontStyle::Regular);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.font_slot, 1);
    auto glyph = resolver_->rasterizer().rasterize_index_cells(
        found.glyph_index, found.font_slot, fonts::FontStyle::Regular, resolver_->pixel_size(), 1);
    EXPECT_TRUE(glyph);
    return glyph.value_or(RasterizedGlyph{});
  }
  static int cell_width() { return static_cast<int>(std::ceil(resolver_->metrics().cell_width)); }
  static int cell_height() { return static_cast<int>(std::ceil(resolver_->metrics().cell_height)); }

  static GlyphResolver* resolver_;
};
GlyphResolver* SymbolsFace::resolver_ = nullptr;

TEST_F(SymbolsFace, PowerlineSeparatorsFillTheirCellEdgeToEdge) {
  ASSERT_TRUE(resolver_);
  const int ascent = static_cast<int>(std::lround(resolver_->metrics().ascent));
  // Rounded and flame-shaped separators beyond the primary face's own four arrows.
  for (char32_t c : {U'\uE0B4', U'\uE0B6', U'\uE0B8', U'\uE0C0', U'\uE0D4'}) {
    const RasterizedGlyph g = drawn(c);
    SCOPED_TRACE(static_cast<uint32_t>(c));
    EXPECT_LE(std::abs(g.left), 1);
    EXPECT_NEAR(g.width, cell_width(), 2);
    EXPECT_NEAR(g.height, cell_height(), 2);
    EXPECT_NEAR(g.top, ascent, 1);
  }
}

TEST_F(SymbolsFace, IconsOfEverySetStayInsideOneCell) {
  ASSERT_TRUE(resolver_);
  // Seti-UI, Devicons, Octicons, Font Awesome, Material Design.
  for (char32_t c : {U'\uE5FA', U'\uE7A8', U'\uF418', U'\uF07B', U'\U000F0001'}) {
    const RasterizedGlyph g = drawn(c);
    SCOPED_TRACE(static_cast<uint32_t>(c));
    EXPECT_GE(g.left, 0);
    EXPECT_LE(g.left + g.width, cell_width() + 1);
    EXPECT_GT(g.width, cell_width() / 3) << "scaled down, not away";
    EXPECT_LT(g.height, cell_height());
  }
}

}  // namespace
}  // namespace velbrin::raster
