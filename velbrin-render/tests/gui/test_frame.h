#pragma once

// Builds a pane frame (quads over a glyph atlas) from a small hand-written screen, the way a
// terminal pane lays out its cells, and renders frames on the CPU to compute expected pixels.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gl_test_context.h"
#include "gpu/terminal_pipeline.h"
#include "raster/font_raster.h"

namespace velbrin::testing_gl {

using Color = std::array<float, 4>;

struct TestCell {
  char32_t ch = U' ';
  Color fg{0.9f, 0.9f, 0.9f, 1.0f};
  Color bg{0.1f, 0.1f, 0.12f, 1.0f};
  bool inverse = false;
  bool underline = false;
  bool link = false;
  bool wide = false;  // occupies this cell and the next
};

struct TestCursor {
  uint32_t row = 0, col = 0;
  uint32_t shape = cell::FLAG_CURSOR_BLOCK;
  Color color{1.0f, 0.5f, 0.0f, 1.0f};
};

struct TestScreen {
  uint32_t rows = 0, cols = 0;
  std::vector<TestCell> cells;  // rows x cols
  std::optional<TestCursor> cursor;
  Color background{0.1f, 0.1f, 0.12f, 1.0f};

  TestScreen(uint32_t r, uint32_t c) : rows(r), cols(c), cells(size_t{r} * c) {}
  TestCell& at(uint32_t row, uint32_t col) { return cells[size_t{row} * cols + col]; }
  void write(uint32_t row, uint32_t col, std::u32string_view text, Color fg, Color bg);
};

// A colour as the target stores it, and the largest difference of two colours in one channel.
Rgba to_rgba(const Color& c);
int channel_distance(const Rgba& a, const Rgba& b);

struct CellGeometry {
  uint32_t width = 0, height = 0, ascent = 0;
};

std::shared_ptr<raster::FontRaster> make_font_raster(
    float size_points, raster::CoverageMode mode = raster::CoverageMode::Subpixel);
CellGeometry cell_geometry(const raster::FontRaster& raster);

// The frame's quads: backgrounds, then glyphs, underlines and the cursor, in that layering.
gpu::TerminalPrimitive build_frame(const TestScreen& screen, raster::FontRaster& raster, uint64_t widget_id);

// Pixels the cell programs produce for the frame over a cleared target, computed on the CPU.
std::vector<std::array<float, 4>> reference_render(const gpu::TerminalPrimitive& frame,
                                                   const atlas::GlyphAtlas& atlas, uint32_t width,
                                                   uint32_t height, const Color& clear, bool dual_source);

}  // namespace velbrin::testing_gl
