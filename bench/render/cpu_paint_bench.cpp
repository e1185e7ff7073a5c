// A flood's frame painted on the processor: a 120x41 pane of source-like text (the built-in font's
// glyphs in a few colours, a coloured background here and there) painted whole into a picture, as a
// pane's picture is during a `cat` where the GL driver rasterizes on the processor. And a typed
// key's echo: the two cells it changes in a row of text, the new letter and the block cursor past
// it over the letter a line typed before left there, key after key along the row.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "atlas/glyph_atlas.h"
#include "cell_frame/glyph_lookup.h"
#include "fonts/font_settings.h"
#include "gpu/cpu_cells.h"
#include "raster/rasterizer.h"

namespace {

namespace cell = velbrin::cell;
using velbrin::cell::Quad;

constexpr uint32_t kCols = 120, kRows = 41;
constexpr std::string_view kText =
    "  for (const Quad& q : quads) if (!reach(q, rows).empty() && !covered(q)) return false; // gyp|@#%&*!?";

struct Pane {
  velbrin::atlas::GlyphAtlas atlas;
  std::vector<Quad> quads;
  uint32_t width = 0, height = 0;
};

std::optional<Pane> text_pane() {
  auto resolver = velbrin::raster::build_glyph_resolver(velbrin::fonts::default_font_section(), 1.0f);
  auto atlas = velbrin::atlas::GlyphAtlas::create(1024, 1024);
  if (!resolver || !atlas) return std::nullopt;
  const auto& metrics = resolver->metrics();
  const auto cell_w = static_cast<uint32_t>(std::ceil(metrics.cell_width));
  const auto cell_h = static_cast<uint32_t>(std::ceil(metrics.cell_height));
  const std::array<std::array<float, 4>, 4> colours = {
      {{0.9f, 0.9f, 0.9f, 1}, {0.4f, 0.8f, 0.4f, 1}, {0.5f, 0.6f, 1.0f, 1}, {0.9f, 0.5f, 0.3f, 1}}};
  Pane pane{std::move(*atlas), {}, kCols * cell_w, kRows * cell_h};
  velbrin::cell_frame::FrameGlyphLookup glyphs(*resolver, pane.atlas, resolver->pixel_size(),
                                               static_cast<float>(cell_w), static_cast<float>(cell_h));
  for (uint32_t r = 0; r < kRows; ++r) {
    // Lines of different lengths, as source text has.
    const uint32_t length = (r * 37) % kCols;
    for (uint32_t c = 0; c < length; ++c) {
      const auto x = static_cast<int32_t>(c * cell_w), y = static_cast<int32_t>(r * cell_h);
      if ((r + c) % 53 == 0) {
        Quad bg;
        bg.position = {x, y};
        bg.size = {cell_w, cell_h};
        bg.color = {0.3f, 0.1f, 0.1f, 1};
        pane.quads.push_back(bg);
      }
      const char ch = kText[(r * 7 + c) % kText.size()];
      if (ch == ' ') continue;
      const std::optional<velbrin::cell_frame::GlyphPlacement> g =
          glyphs.lookup(static_cast<char32_t>(ch), 1, 0);
      if (!g || g->width == 0) continue;
      Quad q;
      q.position = {x + g->left, y + g->top};
      q.size = {g->width, g->height};
      q.texcoord = {g->atlas_x, g->atlas_y};
      q.color = colours[(c / 8 + r) % colours.size()];
      q.flags_kind = {0, cell::SHADING_GLYPH};
      pane.quads.push_back(q);
    }
  }
  return pane;
}

void paint_pane(benchmark::State& state, bool dual_source) {
  const std::optional<Pane> pane = text_pane();
  if (!pane) {
    state.SkipWithError("no font");
    return;
  }
  std::vector<uint32_t> picture(std::size_t{pane->width} * pane->height);
  const cell::Uniforms uniforms = cell::initial_uniforms();
  // Kept from frame to frame, as the pipeline keeps them.
  velbrin::gpu::TintBlends tints;
  for (auto _ : state) {
    velbrin::gpu::CpuRows rows{picture.data(), pane->width, pane->width, 0, pane->height};
    rows.opaque = true;
    benchmark::DoNotOptimize(velbrin::gpu::paint_cells(pane->quads, uniforms, {0.1f, 0.1f, 0.12f, 1},
                                                       pane->atlas, dual_source, rows, tints));
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = static_cast<double>(pane->quads.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size() * sizeof(uint32_t)));
}

// The quads of row 1 after `typed` letters of `kText` were typed over a row holding all of it: the
// cursor's block on the cell after them, the letter beneath it in the background's colour.
std::vector<Quad> typed_row(velbrin::cell_frame::FrameGlyphLookup& glyphs, uint32_t cell_w, uint32_t cell_h,
                            uint32_t typed, const std::array<float, 4>& background) {
  const std::array<float, 4> text{0.83f, 0.83f, 0.83f, 1}, cursor{0.0f, 0.47f, 0.83f, 1};
  const auto y = static_cast<int32_t>(cell_h);
  std::vector<Quad> quads;
  Quad block;
  block.position = {static_cast<int32_t>(typed * cell_w), y};
  block.size = {cell_w, cell_h};
  block.color = cursor;
  quads.push_back(block);
  const auto glyph_at = [&](uint32_t c, const std::array<float, 4>& colour) {
    const char ch = kText[c % kText.size()];
    const std::optional<velbrin::cell_frame::GlyphPlacement> g =
        glyphs.lookup(static_cast<char32_t>(ch), 1, 0);
    if (ch == ' ' || !g || g->width == 0) return;
    Quad q;
    q.position = {static_cast<int32_t>(c * cell_w) + g->left, y + g->top};
    q.size = {g->width, g->height};
    q.texcoord = {g->atlas_x, g->atlas_y};
    q.color = colour;
    q.flags_kind = {0, cell::SHADING_GLYPH};
    quads.push_back(q);
  };
  for (uint32_t c = 0; c < kCols; ++c) glyph_at(c, text);
  glyph_at(typed, background);
  return quads;
}

void paint_typed_keys(benchmark::State& state, bool dual_source) {
  auto resolver = velbrin::raster::build_glyph_resolver(velbrin::fonts::default_font_section(), 1.0f);
  auto atlas = velbrin::atlas::GlyphAtlas::create(1024, 1024);
  if (!resolver || !atlas) {
    state.SkipWithError("no font");
    return;
  }
  const auto cell_w = static_cast<uint32_t>(std::ceil(resolver->metrics().cell_width));
  const auto cell_h = static_cast<uint32_t>(std::ceil(resolver->metrics().cell_height));
  velbrin::cell_frame::FrameGlyphLookup glyphs(*resolver, *atlas, resolver->pixel_size(),
                                               static_cast<float>(cell_w), static_cast<float>(cell_h));
  const std::array<float, 4> background{0.12f, 0.12f, 0.12f, 1};
  std::vector<std::vector<Quad>> rows;
  for (uint32_t typed = 1; typed < kCols; ++typed)
    rows.push_back(typed_row(glyphs, cell_w, cell_h, typed, background));
  const uint32_t width = kCols * cell_w;
  std::vector<uint32_t> picture(std::size_t{width} * kRows * cell_h);
  const cell::Uniforms uniforms = cell::initial_uniforms();
  velbrin::gpu::TintBlends tints;
  std::size_t key = 0;
  for (auto _ : state) {
    const uint32_t typed = static_cast<uint32_t>(key % rows.size()) + 1;
    velbrin::gpu::CpuRows changed{picture.data() + std::size_t{cell_h} * width,
                                  width,
                                  width,
                                  cell_h,
                                  2 * cell_h,
                                  (typed - 1) * cell_w,
                                  (typed + 1) * cell_w};
    changed.opaque = true;
    benchmark::DoNotOptimize(velbrin::gpu::paint_cells(rows[key % rows.size()], uniforms, background, *atlas,
                                                       dual_source, changed, tints));
    benchmark::ClobberMemory();
    ++key;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_PaintWholePaneDualSource(benchmark::State& state) { paint_pane(state, true); }
void BM_PaintWholePaneGrayscale(benchmark::State& state) { paint_pane(state, false); }
BENCHMARK(BM_PaintWholePaneDualSource)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintWholePaneGrayscale)->Unit(benchmark::kMicrosecond);

void BM_PaintTypedKeysDualSource(benchmark::State& state) { paint_typed_keys(state, true); }
void BM_PaintTypedKeysGrayscale(benchmark::State& state) { paint_typed_keys(state, false); }
BENCHMARK(BM_PaintTypedKeysDualSource);
BENCHMARK(BM_PaintTypedKeysGrayscale);

}  // namespace
