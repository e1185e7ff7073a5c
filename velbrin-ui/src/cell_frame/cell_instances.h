#pragma once

// One frame of a terminal pane as the list of quads the cell shaders draw: cell backgrounds,
// then glyphs, then overlays (text decorations, link underlines, the cursor, the input-method
// composition). The caller holds the screen's lock, and the font and atlas locks the glyph lookup
// needs.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cell/quad.h"
#include "cell/row_quads.h"
#include "pane_state/pane_records.h"
#include "theme/tokens.h"
#include "vt/screen.h"

namespace velbrin::cell_frame {

using cell::Quad;
using Rgba = std::array<float, 4>;  // straight alpha, 0..1

// A link underline on a visible row; the end column is exclusive.
struct LinkSpan {
  std::uint16_t row = 0;
  std::uint16_t start_column = 0;
  std::uint16_t end_column = 0;
  friend bool operator==(const LinkSpan&, const LinkSpan&) = default;
};

// Where a glyph sits in the atlas and how its box is offset from the cell's top-left corner.
struct GlyphPlacement {
  std::uint16_t atlas_x = 0;
  std::uint16_t atlas_y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  bool color = false;  // the atlas holds the glyph's own colours, not coverage
  friend bool operator==(const GlyphPlacement&, const GlyphPlacement&) = default;
};

// Style: 0 regular, 1 bold, 2 italic, 3 bold italic; from bit kLineSizeShift on, the size of the
// row the glyph is drawn on (vt::LineSize), whose scale the glyph is to be drawn at.
inline constexpr std::uint8_t kLineSizeShift = 4;
constexpr std::uint8_t glyph_style(std::uint8_t style, vt::LineSize size) {
  return static_cast<std::uint8_t>((style & 3) | (static_cast<std::uint8_t>(size) << kLineSizeShift));
}
constexpr vt::LineSize line_size_of_style(std::uint8_t style) {
  return static_cast<vt::LineSize>((style >> kLineSizeShift) & 3);
}
using GlyphLookup =
    std::function<std::optional<GlyphPlacement>(char32_t ch, std::uint8_t cells, std::uint8_t style)>;
// The glyphs of a grapheme cluster, each placed from the cell's top-left corner.
using ClusterLookup = std::function<std::vector<GlyphPlacement>(std::u32string_view points,
                                                                std::uint8_t cells, std::uint8_t style)>;

enum class CursorStyleChoice : std::uint8_t { follow_application = 0, bar = 1, none = 2 };

struct CellFrameInput {
  bool has_current_match = false;
  std::uint32_t current_match_id = 0;
  const vt::TerminalScreen& screen;
  const theme::ThemeTokens& theme;
  std::span<const LinkSpan> link_spans;
  const pane_state::PaneSelection* selection = nullptr;
  const pane_state::FindState* find = nullptr;
  const pane_state::ImePreedit* preedit = nullptr;
  std::uint32_t scroll_offset = 0;  // never above the active grid's history length
  std::uint32_t cell_width = 0;     // physical pixels
  std::uint32_t cell_height = 0;
  bool cursor_shown = false;
  std::uint16_t cursor_row = 0;  // visible row
  std::uint16_t cursor_column = 0;
  std::uint16_t rows_hidden_above = 0;
  CursorStyleChoice cursor_style = CursorStyleChoice::follow_application;
};

class CellFrameCache;

// The frame by rows (see cell/row_quads.h), rebuilding only the rows `cache` cannot keep from
// the frame it built last: those whose cells changed (the grid's damage stamps), whose place on
// the grid, link underlines or selection changed, and the cursor's. Anything that changes every
// row (size, theme, history view, find matches) rebuilds them all.
// Cells holding a grapheme cluster are drawn from `clusters`, or from their first character alone
// without one.
cell::FrameRows build_cell_rows(const CellFrameInput& input, const GlyphLookup& lookup, CellFrameCache& cache,
                                const ClusterLookup& clusters = {});

// The whole frame as one list in drawing order, built afresh.
std::vector<Quad> build_cell_instances(const CellFrameInput& input, const GlyphLookup& lookup,
                                       const ClusterLookup& clusters = {});

// The colour of a terminal colour under the theme (default colours, palette, cube, grey ramp, RGB).
Rgba resolve_terminal_color(const theme::ThemeTokens& theme, const vt::Color& color, bool foreground);

}  // namespace velbrin::cell_frame
