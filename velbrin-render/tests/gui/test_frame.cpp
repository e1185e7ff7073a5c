/*
 * Turns a small grid of test cells into a quad list and paints that list on the CPU, giving pixel
 * values to compare against. make_font_raster supplies the atlas and resolver, build_frame fills
 * the atlas while it lays out the quads, and reference_render reads glyph coverage back from the
 * same atlas through each quad's texcoord. The atlas is the shared state, so a frame has to be
 * built before it is rendered, and its texcoords mean something only with the atlas that produced
 * them. Quad order is paint order: later quads blend over earlier ones.
 */
#include "test_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "synth/synthetic.h"

namespace velbrin::testing_gl {
namespace {

using cell::Quad;

Quad make_quad(int32_t x, int32_t y, uint32_t w, uint32_t h, const Color& color, uint32_t kind,
               uint32_t flags = 0) {
  Quad q;
  q.position = {x, y};
  q.size = {w, h};
  q.color = color;
  q.flags_kind = {flags, kind};
  return q;
}

// Inserts (or finds) the glyph for a character; none when no font has it.
std::optional<Quad> glyph_quad(raster::FontRaster& raster, const CellGeometry& geometry, char32_t ch,
                               uint8_t cells, int32_t x, int32_t y, const Color& fg) {
  auto& resolver = *raster.resolver;
  const auto size = static_cast<uint16_t>(resolver.pixel_size());
  const uint32_t width = geometry.width * cells;
  // Synthesis is tried before fonts, so a character it can draw never reaches the resolver. The
  // bitmap fills the whole cell span, hence the zero placement and the quad at the cell origin.
  if (auto bitmap = synth::synthesize_glyph(ch, width, geometry.height)) {
    const atlas::GlyphKey key{static_cast<uint16_t>(ch), atlas::kSynthesizedFont, size, cells};
    auto entry = raster.atlas.lookup(key);
    if (!entry) {
      auto inserted = raster.atlas.insert_glyph(key, static_cast<uint16_t>(width),
                                                static_cast<uint16_t>(geometry.height), 0, *bitmap);
      if (!inserted) return std::nullopt;
      entry = *inserted;
    }
    Quad q = make_quad(x, y, entry->rect.width, entry->rect.height, fg, cell::SHADING_GLYPH);
    q.texcoord = {entry->rect.x, entry->rect.y};
    return q;
  }
  const raster::ResolvedGlyph found = resolver.resolve_glyph_font(ch, fonts::FontStyle::Regular);
  if (!found.found) return std::nullopt;
  // Size and cell span are part of the key, so the same glyph drawn one and two cells wide gets
  // separate atlas entries.
  const atlas::GlyphKey key{found.glyph_index, static_cast<uint16_t>(found.font_slot & 0xFF), size, cells};
  auto entry = raster.atlas.lookup(key);
  if (!entry) {
    auto glyph = resolver.rasterizer().rasterize_index_cells(
        found.glyph_index, found.font_slot, fonts::FontStyle::Regular, resolver.pixel_size(), cells);
    if (!glyph) return std::nullopt;
    // Packs two signed offsets into 64 bits: left bearing low, distance from cell top to bitmap
    // top high. The cast to uint32_t stops a negative bearing from sign-extending into the upper
    // half. With left -1, ascent 15 and top 12, the halves are 0xFFFFFFFF and 3, read back below
    // as dx -1 and dy 3.
    const uint64_t placement =
        uint64_t{static_cast<uint32_t>(int32_t{glyph->left})} |
        (uint64_t{static_cast<uint32_t>(static_cast<int32_t>(geometry.ascent) - glyph->top)} << 32);
    auto inserted = raster.atlas.insert_glyph(key, glyph->width, glyph->height, placement, glyph->pixels);
    if (!inserted) return std::nullopt;
    entry = *inserted;
  }
  const auto dx = static_cast<int32_t>(static_cast<uint32_t>(entry->placement));
  const auto dy = static_cast<int32_t>(static_cast<uint32_t>(entry->placement >> 32));
  Quad q = make_quad(x + dx, y + dy, entry->rect.width, entry->rect.height, fg, cell::SHADING_GLYPH);
  q.texcoord = {entry->rect.x, entry->rect.y};
  return q;
}

// Rounds to nearest instead of truncating, so a colour made as n / 255 returns to exactly n.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Nearest-texel lookup without filtering; u and v are fractions of the quad. The min keeps a
// fraction that reaches 1 inside the glyph's rectangle. Texels are four bytes with blue first, so
// the result is reordered to red, green, blue.
std::array<float, 3> coverage_at(const atlas::GlyphAtlas& atlas, const Quad& q, float u, float v) {
  const uint32_t w = std::max(q.size[0], 1u), h = std::max(q.size[1], 1u);
  const uint32_t tx = std::min(static_cast<uint32_t>(u * static_cast<float>(w)), w - 1);
  const uint32_t ty = std::min(static_cast<uint32_t>(v * static_cast<float>(h)), h - 1);
  const uint8_t* texel =
      &atlas.pixels()[size_t{q.texcoord[1] + ty} * atlas.row_pitch() + (q.texcoord[0] + tx) * 4];
  return {texel[2] / 255.0f, texel[1] / 255.0f, texel[0] / 255.0f};
}

}  // namespace

Rgba to_rgba(const Color& c) { return {to_byte(c[0]), to_byte(c[1]), to_byte(c[2]), to_byte(c[3])}; }

// Largest single-channel difference, with alpha ignored: (10, 20, 30) against (12, 15, 30) gives
// 5.
int channel_distance(const Rgba& a, const Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Replaces only character and colours, so flags such as underline or wide already set on a cell
// survive. Each character advances one column, whatever its width.
void TestScreen::write(uint32_t row, uint32_t col, std::u32string_view text, Color fg, Color bg) {
  for (char32_t ch : text) {
    TestCell& c = at(row, col++);
    c.ch = ch;
    c.fg = fg;
    c.bg = bg;
  }
}

std::shared_ptr<raster::FontRaster> make_font_raster(float size_points, raster::CoverageMode mode) {
  auto settings = fonts::default_font_section();
  settings.size = size_points;
  settings.fallback = {"Noto Sans CJK SC"};
  auto raster = std::make_shared<raster::FontRaster>(std::move(*atlas::GlyphAtlas::create(1024, 1024)));
  raster->resolver = raster::build_glyph_resolver(settings, 1.0f, mode);
  return raster;
}

// Width and height round up so that a cell covers whole pixels and holds the full metric: 8.4 by
// 17.2 becomes 9 by 18. The ascent rounds to nearest, since it only positions the baseline.
CellGeometry cell_geometry(const raster::FontRaster& raster) {
  const auto& m = raster.resolver->metrics();
  return {static_cast<uint32_t>(std::ceil(m.cell_width)), static_cast<uint32_t>(std::ceil(m.cell_height)),
          static_cast<uint32_t>(std::lround(m.ascent))};
}

gpu::TerminalPrimitive build_frame(const TestScreen& screen, raster::FontRaster& raster, uint64_t widget_id) {
  // Held until return, because glyph_quad both looks up and inserts entries in the shared atlas.
  std::lock_guard lock(raster.mutex);
  const CellGeometry g = cell_geometry(raster);
  gpu::TerminalPrimitive frame;
  frame.widget_id = widget_id;
  frame.background = screen.background;
  frame.row_count = screen.rows;
  frame.row_height = g.height;
  frame.uniforms.cell_size = {static_cast<float>(g.width), static_cast<float>(g.height)};
  // Collected apart from the backgrounds and appended after the loop, so a glyph that overhangs
  // its cell is not covered by the next cell's background.
  std::vector<Quad> glyphs, lines;
  for (uint32_t row = 0; row < screen.rows; ++row) {
    for (uint32_t col = 0; col < screen.cols; ++col) {
      const TestCell& c = screen.cells[size_t{row} * screen.cols + col];
      const Color fg = c.inverse ? c.bg : c.fg;
      const Color bg = c.inverse ? c.fg : c.bg;
      const uint8_t cells = c.wide ? 2 : 1;
      const auto x = static_cast<int32_t>(col * g.width), y = static_cast<int32_t>(row * g.height);
      frame.quads.push_back(make_quad(x, y, g.width * cells, g.height, bg, cell::SHADING_BACKGROUND));
      if (c.ch != U' ') {
        // A character without a glyph is dropped, but its background and underlines are still
        // drawn.
        if (auto q = glyph_quad(raster, g, c.ch, cells, x, y, fg)) glyphs.push_back(*q);
      }
      if (c.underline)
        lines.push_back(make_quad(x, y, g.width * cells, g.height, fg, cell::SHADING_UNDERLINE));
      if (c.link)
        lines.push_back(make_quad(x, y, g.width * cells, g.height, fg, cell::SHADING_LINK_UNDERLINE));
      // A wide cell has already painted two columns, so the cell to its right is skipped, whatever
      // it contains.
      if (c.wide) ++col;
    }
  }
  frame.quads.insert(frame.quads.end(), glyphs.begin(), glyphs.end());
  frame.quads.insert(frame.quads.end(), lines.begin(), lines.end());
  if (screen.cursor) {
    const TestCursor& k = *screen.cursor;
    frame.quads.push_back(make_quad(static_cast<int32_t>(k.col * g.width),
                                    static_cast<int32_t>(k.row * g.height), g.width, g.height, k.color,
                                    cell::SHADING_CURSOR, k.shape));
  }
  // The empty deleter makes this a non-owning pointer: the caller's raster must outlive the frame.
  frame.raster = std::shared_ptr<raster::FontRaster>(&raster, [](raster::FontRaster*) {});
  // Read after the last glyph insertion, so the version covers everything this frame added.
  frame.atlas_version = raster.atlas.version();
  return frame;
}

std::vector<std::array<float, 4>> reference_render(const gpu::TerminalPrimitive& frame,
                                                   const atlas::GlyphAtlas& atlas, uint32_t width,
                                                   uint32_t height, const Color& clear, bool dual_source) {
  std::vector<std::array<float, 4>> image(size_t{width} * height, clear);
  const auto& u = frame.uniforms;
  for (const Quad& q : frame.quads) {
    for (int64_t py = std::max<int64_t>(q.position[1], 0);
         py < std::min<int64_t>(q.position[1] + q.size[1], height); ++py) {
      for (int64_t px = std::max<int64_t>(q.position[0], 0);
           px < std::min<int64_t>(q.position[0] + q.size[0], width); ++px) {
        // Samples at pixel centres: a quad 10 pixels wide runs from 0.05 to 0.95.
        const float lu = (static_cast<float>(px - q.position[0]) + 0.5f) / static_cast<float>(q.size[0]);
        const float lv = (static_cast<float>(py - q.position[1]) + 0.5f) / static_cast<float>(q.size[1]);
        const Color& c = q.color;
        // Source colour and per-channel weights of the blend: dst * (1 - w) + src.
        std::array<float, 3> w{0, 0, 0}, src{0, 0, 0};
        float alpha = 0, alpha_w = 0;
        // Equal weights on all channels with the source premultiplied, which is ordinary alpha
        // blending. Cases that never call it leave the weights at zero, and the blend then keeps
        // the pixel as it was.
        auto solid = [&](const Color& s) {
          for (int i = 0; i < 3; ++i) src[i] = s[i] * s[3], w[i] = s[3];
          alpha = alpha_w = s[3];
        };
        const uint32_t shape = q.flags_kind[0] & cell::FLAG_CURSOR_MASK;
        switch (q.flags_kind[1]) {
          case cell::SHADING_BACKGROUND:
            solid(c);
            break;
          case cell::SHADING_CURSOR:
            // Shape 2 fills the cell, 4 the bottom fifth and 8 the left quarter; other values
            // paint nothing. In an 8 by 20 cell that is rows 16 to 19 for shape 4 and columns 0
            // and 1 for shape 8.
            if (shape == 2 || (shape == 4 && lv > 0.8f) || (shape == 8 && lu < 0.25f)) solid(c);
            break;
          case cell::SHADING_UNDERLINE:
            if (lv >= 0.88f) solid({c[0], c[1], c[2], 1});
            break;
          case cell::SHADING_LINK_UNDERLINE: {
            const uint32_t column = std::min(static_cast<uint32_t>(lu * q.size[0]), q.size[0] - 1);
            // Dashes of three pixels on, three off, counted from the quad's left edge: a 10-pixel
            // cell paints columns 0 to 2 and 6 to 8.
            if (lv >= 0.90f && column % 6 < 3) solid({c[0], c[1], c[2], 1});
            break;
          }
          case cell::SHADING_GLYPH: {
            if (q.flags_kind[0] & cell::FLAG_NO_GLYPH) break;
            const auto cov = coverage_at(atlas, q, lu, lv);
            // Without dual-source blending there is one weight for all channels, so the strongest
            // coverage stands in for the three.
            if (!dual_source) {
              const float a = c[3] * std::max({cov[0], cov[1], cov[2]});
              solid({c[0], c[1], c[2], a});
              break;
            }
            if (std::max({cov[0], cov[1], cov[2]}) == 0) break;
            const float lum = 0.30f * c[0] + 0.59f * c[1] + 0.11f * c[2];
            // Contrast boost fades with text brightness: full up to luminance 0.5, half at 0.625,
            // none from 0.75.
            const float k = u.gamma_params[0] * clamp01(3 - 4 * lum);
            const auto& g = u.gamma_ratios;
            for (int i = 0; i < 3; ++i) {
              // Raises partial coverage while keeping 0 and 1 fixed: with k = 1, coverage 0.5
              // becomes about 0.67. The t * (1 - t) factor below likewise leaves both ends
              // untouched.
              const float t = cov[i] * (k + 1) / (cov[i] * k + 1);
              const float corrected = t + t * (1 - t) * ((g[0] * c[i] + g[1]) * t + (g[2] * c[i] + g[3]));
              w[i] = corrected * c[3];
              src[i] = c[i] * w[i];
            }
            // The target has a single alpha channel, so it takes the largest of the three weights.
            alpha = alpha_w = std::max({w[0], w[1], w[2]});
            break;
          }
          default:
            break;
        }
        auto& dst = image[size_t(py) * width + size_t(px)];
        for (int i = 0; i < 3; ++i) dst[i] = dst[i] * (1 - w[i]) + src[i];
        dst[3] = dst[3] * (1 - alpha_w) + alpha;
      }
    }
  }
  return image;
}

}  // namespace velbrin::testing_gl
