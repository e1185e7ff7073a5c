// Box-drawing glyphs of the bundled font as the frame's lookup stores them: each is cut to the
// cells it spans on its row, its lines running to those cells' edges, while other glyphs keep
// the overflow the font gives them.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cell_frame/glyph_lookup.h"

namespace velbrin::cell_frame {
namespace {

// Which edges of its cells a glyph's image must reach; the image never leaves them.
enum Reach : unsigned { kNone = 0, kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kAcross = 3, kDown = 12 };

struct Case {
  const char* name;
  char32_t ch;
  std::uint8_t cells;
  vt::LineSize line;
  unsigned reach;
};

struct FontAtSize {
  std::unique_ptr<raster::GlyphResolver> resolver;
  atlas::GlyphAtlas atlas = *atlas::GlyphAtlas::create(1024, 1024);
  std::uint32_t cell_width = 0, cell_height = 0;

  explicit FontAtSize(float points) {
    auto settings = fonts::default_font_section();
    settings.size = points;
    resolver = raster::build_glyph_resolver(settings, 1.0f);
    if (!resolver) return;
    cell_width = static_cast<std::uint32_t>(std::ceil(resolver->metrics().cell_width));
    cell_height = static_cast<std::uint32_t>(std::ceil(resolver->metrics().cell_height));
  }
  // A frame's lookup over this font, with the cell the frame would have.
  FrameGlyphLookup lookup() {
    return {*resolver, atlas, resolver->pixel_size(), static_cast<float>(cell_width),
            static_cast<float>(cell_height)};
  }
};

// Every row of the image (or every column) shows the same coverage: the line does not fade or
// thicken towards the edges it joins its neighbours at.
bool same_along(const atlas::GlyphAtlas& atlas, const GlyphPlacement& p, bool down) {
  const auto texel = [&](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* t =
        &atlas.pixels()[std::size_t{p.atlas_y + y} * atlas.row_pitch() + (p.atlas_x + x) * 4];
    return std::array{t[0], t[1], t[2]};
  };
  for (std::uint32_t y = 0; y < p.height; ++y)
    for (std::uint32_t x = 0; x < p.width; ++x)
      if (texel(x, y) != (down ? texel(x, 0) : texel(0, y))) return false;
  return true;
}

TEST(BoxDrawingCells, GlyphsAreCutToTheCellsTheySpan) {
  using enum vt::LineSize;
  const Case cases[] = {
      {"vertical line, taller than the cell", U'\u2502', 1, Single, kDown},
      {"horizontal line, wider than the cell", U'\u2500', 1, Single, kAcross},
      {"cross, taller and wider", U'\u253C', 1, Single, kAcross | kDown},
      {"double vertical line", U'\u2551', 1, Single, kDown},
      {"left half line stops inside the cell", U'\u2574', 1, Single, kLeft},
      {"horizontal line over two cells", U'\u2500', 2, Single, kAcross},
      {"vertical line over two cells", U'\u2502', 2, Single, kDown},
      {"horizontal line on a double-width row", U'\u2500', 1, DoubleWidth, kAcross},
      {"vertical line on a double-width row", U'\u2502', 1, DoubleWidth, kDown},
      {"vertical line, upper half of a double-height row", U'\u2502', 1, DoubleHeightTop, kDown},
      {"cross, lower half of a double-height row", U'\u253C', 1, DoubleHeightBottom, kAcross | kDown},
  };
  for (const float points : {10.0f, 14.0f, 18.0f}) {
    FontAtSize font(points);
    ASSERT_TRUE(font.resolver);
    FrameGlyphLookup lookup = font.lookup();
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + " at " + std::to_string(static_cast<int>(points)) + "pt";
      const auto p = lookup.lookup(c.ch, c.cells, glyph_style(0, c.line));
      ASSERT_TRUE(p) << name;
      const std::int64_t span = std::int64_t{font.cell_width} * c.cells * (c.line == Single ? 1 : 2);
      const std::int64_t right = p->left + std::int64_t{p->width}, bottom = p->top + std::int64_t{p->height};
      EXPECT_GE(p->left, 0) << name;
      EXPECT_GE(p->top, 0) << name;
      EXPECT_LE(right, span) << name;
      EXPECT_LE(bottom, font.cell_height) << name;
      EXPECT_EQ(p->left == 0, (c.reach & kLeft) != 0) << name << ": left " << p->left;
      EXPECT_EQ(right == span, (c.reach & kRight) != 0) << name << ": right " << right << " of " << span;
      EXPECT_EQ(p->top == 0, (c.reach & kTop) != 0) << name << ": top " << p->top;
      EXPECT_EQ(bottom == font.cell_height, (c.reach & kBottom) != 0)
          << name << ": bottom " << bottom << " of " << font.cell_height;
      if (c.reach == kDown || c.reach == kAcross) {
        EXPECT_TRUE(same_along(font.atlas, *p, c.reach == kDown)) << name << ": the line's coverage changes";
      }
    }
  }
}

// One pixel row of a placed glyph across its cell, from the cell's left edge; blank where it has no ink.
std::vector<std::array<std::uint8_t, 3>> cell_row(const atlas::GlyphAtlas& atlas, const GlyphPlacement& p,
                                                  std::int32_t row, std::uint32_t cell_width) {
  std::vector<std::array<std::uint8_t, 3>> pixels(cell_width, {0, 0, 0});
  if (row < p.top || row >= p.top + std::int32_t{p.height}) return pixels;
  for (std::uint32_t x = 0; x < p.width; ++x) {
    const std::int64_t at = p.left + std::int64_t{x};
    if (at < 0 || at >= cell_width) continue;
    const std::uint8_t* t =
        &atlas.pixels()[std::size_t{p.atlas_y + static_cast<std::uint32_t>(row - p.top)} * atlas.row_pitch() +
                        (p.atlas_x + x) * 4];
    pixels[static_cast<std::size_t>(at)] = {t[0], t[1], t[2]};
  }
  return pixels;
}

TEST(BoxDrawingCells, StemsOfJoiningGlyphsLineUpWithThePlainLine) {
  // Each glyph's vertical stem, at the top or bottom edge where it meets a plain line.
  const struct {
    char32_t ch;
    bool bottom;
  } joining[] = {
      {U'\u253C', false}, {U'\u251C', false}, {U'\u2524', true}, {U'\u252C', true}, {U'\u2534', false}};
  for (const float points : {10.0f, 14.0f, 18.0f}) {
    FontAtSize font(points);
    ASSERT_TRUE(font.resolver);
    FrameGlyphLookup lookup = font.lookup();
    const auto line = lookup.lookup(U'\u2502', 1, 0);
    ASSERT_TRUE(line);
    for (const auto& j : joining) {
      const auto glyph = lookup.lookup(j.ch, 1, 0);
      ASSERT_TRUE(glyph);
      const auto row = static_cast<std::int32_t>(j.bottom ? font.cell_height - 1 : 0);
      EXPECT_EQ(cell_row(font.atlas, *glyph, row, font.cell_width),
                cell_row(font.atlas, *line, row, font.cell_width))
          << "U+" << std::hex << static_cast<std::uint32_t>(j.ch) << std::dec << " at " << points << "pt";
    }
  }
}

TEST(BoxDrawingCells, OtherGlyphsKeepTheirOverflow) {
  // The font draws the circumflex and tilde of this capital above the cell's top at these sizes.
  for (const float points : {12.0f, 14.0f}) {
    FontAtSize font(points);
    ASSERT_TRUE(font.resolver);
    FrameGlyphLookup lookup = font.lookup();
    const auto accented = lookup.lookup(U'\u1EAA', 1, 0);
    ASSERT_TRUE(accented);
    EXPECT_LT(accented->top, 0) << points << "pt";
  }
}

}  // namespace
}  // namespace velbrin::cell_frame
