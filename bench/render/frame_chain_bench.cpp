// The whole frame path of a 240x70 pane: link underlines found, the frame built from the screen
// (cell rows, glyph lookups through a real font and atlas) and prepared for the GPU (bands,
// change classification, instance uploads, counted only). Writing the output that changes the screen is left
// out of the timing. "Whole" builds every frame afresh as one list, as frames were built before the screen's
// damage reached the renderer; the others build from damage. No peer here draws frames.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "atlas/glyph_atlas.h"
#include "cell_frame/cell_instances.h"
#include "cell_frame/frame_cache.h"
#include "cell_frame/glyph_lookup.h"
#include "cell_frame/scroll_records.h"
#include "gpu/retained_surface.h"
#include "pane_pointer/pane_links.h"
#include "raster/rasterizer.h"
#include "theme/builtin_themes.h"
#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace {

using namespace velbrin;

constexpr std::uint16_t kCols = 240, kRows = 70;

struct NoGpu final : gpu::PaneGpuBackend {
  void write_uniforms(const gpu::Uniforms&) override {}
  void create_instance_buffer(uint32_t) override {}
  void write_instances(uint32_t, std::span<const gpu::Quad> quads) override { bytes += quads.size_bytes(); }
  void create_surface(uint32_t, uint32_t) override {}
  void drop_surface() override {}
  void write_surface_ratio(const std::array<float, 4>&) override {}
  uint64_t bytes = 0;
};

// A row of text, different for every `seed`, with a coloured word to give background runs.
std::string row_text(std::uint16_t row, std::uint32_t seed) {
  std::string text = "\x1b[" + std::to_string(row + 1) + ";1H";
  for (std::uint16_t c = 0; c < kCols; c += 8) {
    if ((c / 8 + seed) % 9 == 0) {
      text += "\x1b[44mcoloured\x1b[0m";
    } else if ((c / 8 + seed) % 13 == 0) {
      text += "src/a.rs";
    } else {
      const char letter = static_cast<char>('a' + (c / 8 + row + seed) % 26);
      text += std::string(7, letter) + ' ';
    }
  }
  return text;
}

class FrameChain {
 public:
  FrameChain()
      : shared_(vt::make_locked_screen(kCols, kRows)),
        parser_(vt::SharedScreen(shared_)),
        resolver_(raster::build_glyph_resolver(fonts::default_font_section(), 1.0f)),
        atlas_(*atlas::GlyphAtlas::create(2048, 2048)),
        theme_(theme::builtin_theme(theme::BuiltinTheme::dark_plus)) {
    if (!resolver_) return;
    cell_width_ = static_cast<std::uint32_t>(std::ceil(resolver_->metrics().cell_width));
    cell_height_ = static_cast<std::uint32_t>(std::ceil(resolver_->metrics().cell_height));
    for (std::uint16_t r = 0; r < kRows; ++r) feed(row_text(r, 0));
  }
  bool usable() const { return resolver_ != nullptr; }
  void feed(const std::string& output) { parser_.advance(output); }

  gpu::RetainedOutcome frame(bool from_damage, gpu::ScrollRetainedMode mode = gpu::ScrollRetainedMode::Auto) {
    const vt::TerminalScreen& screen = shared_->screen;
    const std::vector<cell_frame::LinkSpan> links =
        from_damage ? link_cache_.visible_links(screen, 0, pathlink::LinkContextKind::local)
                    : pane_pointer::visible_links(screen, 0, pathlink::LinkContextKind::local);
    const cell_frame::CellFrameInput input{.screen = screen,
                                           .theme = theme_,
                                           .link_spans = links,
                                           .cell_width = cell_width_,
                                           .cell_height = cell_height_,
                                           .cursor_shown = true,
                                           .cursor_row = screen.active_grid().row,
                                           .cursor_column = screen.active_grid().col};
    cell_frame::FrameGlyphLookup lookup(*resolver_, atlas_, resolver_->pixel_size(),
                                        static_cast<float>(cell_width_), static_cast<float>(cell_height_));
    gpu::FrameRequest request;
    request.uniforms.viewport_size = {float(kCols * cell_width_), float(kRows * cell_height_)};
    request.background = {0.1f, 0.1f, 0.1f, 1};
    request.physical_size = request.uniforms.viewport_size;
    request.row_count = kRows;
    request.row_height = cell_height_;
    cell::FrameRows rows;
    std::vector<cell::Quad> quads;
    cell_frame::FrameScrolls scrolls;
    if (from_damage) {
      scrolls = cell_frame::frame_scrolls(screen, 0);
      request.scrolls = scrolls.records;
      request.first_scroll_sequence = scrolls.first_sequence;
      request.last_scroll_sequence = scrolls.last_sequence;
      request.scroll_valid = scrolls.valid;
      request.screen = scrolls.screen;
      rows = cell_frame::build_cell_rows(input, lookup.as_function(), cache_);
      request.rows = &rows;
    } else {
      quads = cell_frame::build_cell_instances(input, lookup.as_function());
      request.quads = quads;
    }
    const gpu::RetainedOutcome outcome = gpu::prepare_retained_surface(entry_, gpu_, request, {8192, mode});
    // What the render step does: the surface now holds the picture.
    if (entry_.pending_update && entry_.retained_surface) entry_.retained_surface->content_valid = true;
    return outcome;
  }
  std::uint64_t uploaded() const { return gpu_.bytes; }

 private:
  std::shared_ptr<vt::LockedScreen> shared_;
  vt::VtParser<vt::SharedScreen> parser_;
  std::unique_ptr<raster::GlyphResolver> resolver_;
  atlas::GlyphAtlas atlas_;
  theme::ThemeTokens theme_;
  std::uint32_t cell_width_ = 1, cell_height_ = 1;
  cell_frame::CellFrameCache cache_;
  pane_pointer::VisibleLinkCache link_cache_;
  gpu::PaneGpuEntry entry_;
  NoGpu gpu_;
};

// Before every timed frame: `rows_changed` rows of output (from row 35 on), or with `scroll` one
// new line at the bottom that scrolls the screen up by a row.
void run_chain(benchmark::State& state, bool from_damage, std::uint16_t rows_changed, bool scroll = false,
               gpu::ScrollRetainedMode mode = gpu::ScrollRetainedMode::Auto) {
  FrameChain chain;
  if (!chain.usable()) {
    state.SkipWithError("no fonts");
    return;
  }
  chain.frame(from_damage, mode);
  chain.frame(from_damage, mode);
  std::uint32_t seed = 1;
  const std::uint64_t uploaded_before = chain.uploaded();
  for (auto _ : state) {
    state.PauseTiming();
    ++seed;
    if (scroll) chain.feed("\x1b[" + std::to_string(kRows) + ";1H\n" + row_text(kRows - 1, seed));
    for (std::uint16_t i = 0; i < rows_changed; ++i) chain.feed(row_text((35 + i) % kRows, seed));
    state.ResumeTiming();
    benchmark::DoNotOptimize(chain.frame(from_damage, mode));
  }
  state.counters["uploaded_KB_per_frame"] = double(chain.uploaded() - uploaded_before) / 1e3 /
                                            double(std::max<std::int64_t>(state.iterations(), 1));
}

void BM_FrameOneRowChanged(benchmark::State& state) { run_chain(state, true, 1); }
void BM_FrameEveryCellChanged(benchmark::State& state) { run_chain(state, true, kRows); }
void BM_FrameOneRowChangedBuiltWhole(benchmark::State& state) { run_chain(state, false, 1); }
void BM_FrameEveryCellChangedBuiltWhole(benchmark::State& state) { run_chain(state, false, kRows); }
void BM_FrameScrolledOneLine(benchmark::State& state) { run_chain(state, true, 0, true); }
void BM_FrameScrolledOneLineBuiltWhole(benchmark::State& state) { run_chain(state, false, 0, true); }
// Without the ring (as on a small pane), the scrolled frame's rows are compared band by band.
void BM_FrameScrolledOneLineNoRing(benchmark::State& state) {
  run_chain(state, true, 0, true, gpu::ScrollRetainedMode::Off);
}
// The same with the surface kept as a ring of rows whatever its size, so scrolled rows are moved.
void BM_FrameScrolledOneLineRing(benchmark::State& state) {
  run_chain(state, true, 0, true, gpu::ScrollRetainedMode::Always);
}
BENCHMARK(BM_FrameOneRowChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameScrolledOneLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameScrolledOneLineBuiltWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameScrolledOneLineRing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameScrolledOneLineNoRing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameEveryCellChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOneRowChangedBuiltWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameEveryCellChangedBuiltWhole)->Unit(benchmark::kMicrosecond);

}  // namespace
