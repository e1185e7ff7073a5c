// Frame preparation of a pane (row bands, change classification, instance diff) and glyph
// atlas fills. The GPU calls are left out: the backend only counts the bytes it is handed.

#include <benchmark/benchmark.h>

#include "atlas/glyph_atlas.h"
#include "gpu/retained_surface.h"
#include "raster/rasterizer.h"

namespace {

using velbrin::cell::Quad;
namespace cell = velbrin::cell;
using namespace velbrin::gpu;

// Only write_uniforms and write_instances add to `bytes`; the other calls do nothing. The total is
// never reset, so it covers every frame prepared through one backend.
struct CountingBackend final : PaneGpuBackend {
  void write_uniforms(const Uniforms&) override { bytes += sizeof(Uniforms); }
  void create_instance_buffer(uint32_t) override {}
  void write_instances(uint32_t, std::span<const Quad> quads) override { bytes += quads.size_bytes(); }
  void create_surface(uint32_t, uint32_t) override {}
  void drop_surface() override {}
  void write_surface_ratio(const std::array<float, 4>&) override {}
  uint64_t bytes = 0;
};

constexpr uint32_t kCols = 240, kRows = 70, kCellW = 10, kCellH = 22;

// A full screen: one background and one glyph quad per cell; `seed` changes every cell.
std::vector<Quad> screen(uint32_t seed, int only_row = -1, uint32_t row_seed = 0) {
  std::vector<Quad> quads;
  quads.reserve(size_t{kCols} * kRows * 2);
  for (uint32_t r = 0; r < kRows; ++r) {
    const uint32_t s = (int(r) == only_row) ? row_seed : seed;
    for (uint32_t c = 0; c < kCols; ++c) {
      Quad bg;
      bg.position = {int32_t(c * kCellW), int32_t(r * kCellH)};
      bg.size = {kCellW, kCellH};
      // The seed shows in the blue channel modulo 7: seeds 1 and 2 give about 0.101 and 0.102, but
      // seeds 7 apart would give equal backgrounds.
      bg.color = {0.1f, 0.1f, 0.1f + 0.001f * float(s % 7), 1};
      quads.push_back(bg);
      Quad glyph;
      // The glyph is inset within its cell, so dividing its y by kCellH still gives its row, which
      // by_rows relies on: in row 35, y is 35 * 22 + 4 = 774, and 774 / 22 is 35.
      glyph.position = {int32_t(c * kCellW + 1), int32_t(r * kCellH + 4)};
      glyph.size = {8, 14};
      // The seed shifts the atlas column, so the same cell samples another place: at c = 0, seed 1
      // gives x = 8 and seed 2 gives 16.
      glyph.texcoord = {((c + s) % 100) * 8, (r % 50) * 14};
      glyph.color = {0.9f, 0.9f, 0.9f, 1};
      glyph.flags_kind = {0, velbrin::cell::SHADING_GLYPH};
      quads.push_back(glyph);
    }
  }
  return quads;
}

FrameRequest request(std::span<const Quad> quads) {
  FrameRequest r;
  r.uniforms.viewport_size = {kCols * kCellW, kRows * kCellH};
  r.background = {0.1f, 0.1f, 0.1f, 1};
  r.quads = quads;
  r.physical_size = {float(kCols * kCellW), float(kRows * kCellH)};
  r.row_count = kRows;
  r.row_height = kCellH;
  return r;
}

void BM_PrepareFullScreenChanged(benchmark::State& state) {
  const auto a = screen(1), b = screen(2);
  // One entry serves the whole loop, so each frame is prepared against what the frame before left
  // in it. Flipping between the two screens makes every frame a change.
  PaneGpuEntry entry;
  CountingBackend backend;
  const RetainedSettings settings{8192, ScrollRetainedMode::Auto};
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    auto outcome = prepare_retained_surface(entry, backend, request(flip ? a : b), settings);
    // Nothing is drawn here, so the loop marks the surface's content valid by hand before the next
    // frame. The surface is tested first because it may be absent.
    if (entry.pending_update && entry.retained_surface) entry.retained_surface->content_valid = true;
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["quads"] = double(a.size());
  // kIsRate divides the total by the measured time, so this is megabytes (1e6 bytes) a second, not
  // per frame.
  state.counters["upload_MB/s"] =
      benchmark::Counter(double(backend.bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrepareFullScreenChanged)->Unit(benchmark::kMicrosecond);

void BM_PrepareOneRowChanged(benchmark::State& state) {
  // The screens differ in row 35 alone: 480 of the 33,600 quads.
  const auto a = screen(1, 35, 3), b = screen(1, 35, 4);
  PaneGpuEntry entry;
  CountingBackend backend;
  const RetainedSettings settings{8192, ScrollRetainedMode::Auto};
  // An untimed first frame with `a` fills the entry. The loop flips before it prepares, so its
  // first frame is `b` and already a one-row change.
  prepare_retained_surface(entry, backend, request(a), settings);
  entry.retained_surface->content_valid = true;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    auto outcome = prepare_retained_surface(entry, backend, request(flip ? b : a), settings);
    entry.retained_surface->content_valid = true;
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_PrepareOneRowChanged)->Unit(benchmark::kMicrosecond);

// The same screens given by rows, as frames built from the screen's damage come: the changed
// row has a new version, the others are the very same rows.
cell::FrameRows by_rows(const std::vector<Quad>& quads, const cell::FrameRows& before, uint64_t& version) {
  std::vector<cell::RowQuads> built(kRows + 1);
  for (const Quad& q : quads) {
    // One bucket more than there are rows takes any quad whose y lies beyond the grid; screen()
    // makes none, so that bucket stays empty here. Within a row, glyphs go to layer 1 and the rest
    // to layer 0.
    built[std::min<uint32_t>(uint32_t(q.position[1]) / kCellH, kRows)]
        .layers[q.flags_kind[1] == velbrin::cell::SHADING_GLYPH ? 1 : 0]
        .push_back(q);
  }
  cell::FrameRows rows;
  for (uint32_t i = 0; i <= kRows; ++i) {
    // An unchanged row reuses the earlier pointer and thus its version. With an empty `before` all
    // 71 rows are new and take versions 1 to 71; a second screen that differs in row 35 then adds
    // only version 72. The counter is passed by reference so that the two screens never give one
    // version to different rows.
    if (i < before.size() && before[i]->layers == built[i].layers) {
      rows.push_back(before[i]);
    } else {
      // The version has to be set before the move, since the shared row is const afterwards.
      built[i].version = version++;
      rows.push_back(std::make_shared<const cell::RowQuads>(std::move(built[i])));
    }
  }
  return rows;
}

void prepare_rows_alternately(benchmark::State& state, const std::vector<Quad>& a,
                              const std::vector<Quad>& b) {
  uint64_t version = 1;
  const cell::FrameRows rows_a = by_rows(a, {}, version);
  const cell::FrameRows rows_b = by_rows(b, rows_a, version);
  PaneGpuEntry entry;
  CountingBackend backend;
  const RetainedSettings settings{8192, ScrollRetainedMode::Auto};
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    // The flat quad list stays empty because the content comes through `rows`, which points at
    // lists that outlive the loop.
    FrameRequest r = request({});
    r.rows = flip ? &rows_b : &rows_a;
    auto outcome = prepare_retained_surface(entry, backend, r, settings);
    if (entry.pending_update && entry.retained_surface) entry.retained_surface->content_valid = true;
    benchmark::DoNotOptimize(outcome);
  }
  // The average includes the first frame, which starts from a blank entry, so it settles as the
  // iterations grow. The max avoids dividing by zero.
  state.counters["uploaded_KB_per_frame"] =
      double(backend.bytes) / 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_PrepareFullScreenChangedByRows(benchmark::State& state) {
  prepare_rows_alternately(state, screen(1), screen(2));
}
BENCHMARK(BM_PrepareFullScreenChangedByRows)->Unit(benchmark::kMicrosecond);

void BM_PrepareOneRowChangedByRows(benchmark::State& state) {
  prepare_rows_alternately(state, screen(1, 35, 3), screen(1, 35, 4));
}
BENCHMARK(BM_PrepareOneRowChangedByRows)->Unit(benchmark::kMicrosecond);

void BM_AtlasFill5000(benchmark::State& state) {
  const std::vector<uint8_t> bitmap(10 * 20 * 4, 128);
  for (auto _ : state) {
    // A new atlas for each iteration keeps every fill starting from empty, and its creation is
    // timed too. The glyphs cover 5000 * 10 * 20 = 1,000,000 of 1,048,576 pixels, about 95% before
    // any padding, so packing is measured up to a nearly full atlas.
    auto atlas = velbrin::atlas::GlyphAtlas::create(1024, 1024);
    for (uint16_t i = 0; i < 5000; ++i) {
      auto placed = atlas->insert_glyph({i, 0, 16, 1}, 10, 20, 0, bitmap);
      benchmark::DoNotOptimize(placed);
    }
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_AtlasFill5000)->Unit(benchmark::kMillisecond);

// 5,000 distinct CJK ideographs rasterized with the fallback chain and packed.
void BM_RasterizeAndFill5000(benchmark::State& state) {
  auto settings = velbrin::fonts::default_font_section();
  settings.fallback = {"Noto Sans CJK SC"};
  // The resolver is built before the timed loop and shared by its iterations, so anything it keeps
  // from the first is there for the second.
  auto resolver = velbrin::raster::build_glyph_resolver(settings, 1.0f);
  if (!resolver) {
    state.SkipWithError("no fonts");
    return;
  }
  for (auto _ : state) {
    auto atlas = velbrin::atlas::GlyphAtlas::create(2048, 2048);
    for (char32_t c = 0x4E00; c < 0x4E00 + 5000; ++c) {
      const auto found = resolver->resolve_glyph_font(c, velbrin::fonts::FontStyle::Regular);
      if (!found.found) continue;
      auto glyph = resolver->rasterizer().rasterize_index_cells(
          found.glyph_index, found.font_slot, velbrin::fonts::FontStyle::Regular, resolver->pixel_size(), 2);
      if (glyph) {
        auto placed = atlas->insert_glyph({found.glyph_index, found.font_slot, 18, 2}, glyph->width,
                                          glyph->height, 0, glyph->pixels);
        benchmark::DoNotOptimize(placed);
      }
    }
  }
  // This counts the characters tried, including those skipped because no font has them.
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RasterizeAndFill5000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The first emoji a pane shows with the default fallback chain: resolved, drawn in colour. The
// chain is built before the clock runs; what the lookup opens is timed.
void BM_FirstEmoji(benchmark::State& state) {
  const auto settings = velbrin::fonts::default_font_section();
  for (auto _ : state) {
    state.PauseTiming();
    // A resolver that has already looked up an emoji would no longer show the first-use cost, so
    // each iteration builds its own.
    auto resolver = velbrin::raster::build_glyph_resolver(settings, 1.0f);
    state.ResumeTiming();
    if (!resolver) {
      state.SkipWithError("no fonts");
      return;
    }
    const auto found = resolver->resolve_emoji_font(U'\U0001F600', velbrin::fonts::FontStyle::Regular);
    auto glyph = resolver->rasterizer().rasterize_index_cells(
        found.glyph_index, found.font_slot, velbrin::fonts::FontStyle::Regular, resolver->pixel_size(), 2);
    benchmark::DoNotOptimize(glyph);
    state.PauseTiming();
    // Destroyed here while the clock is stopped; left to the end of the scope, the teardown would
    // be timed.
    resolver.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstEmoji)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
