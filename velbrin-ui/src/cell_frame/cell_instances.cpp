#include "cell_frame/cell_instances.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/unicode_text.h"
#include "cell_frame/decorations.h"
#include "cell_frame/frame_cache.h"
#include "theme/terminal_colors.h"
#include "vt/char_width.h"
#include "vt/cluster_cells.h"

namespace velbrin::cell_frame {
namespace {

using theme::ThemeSlot;
using Counts = RowCells::Counts;

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

Rgba rgba(const theme::ThemeColor& color) { return {color.r, color.g, color.b, color.a}; }

std::int32_t clamp_i32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t clamp_u32(std::uint64_t value) { return static_cast<std::uint32_t>(std::min(value, kU32Max)); }

float linear_channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float luminance(const Rgba& c) {
  return 0.2126f * linear_channel(c[0]) + 0.7152f * linear_channel(c[1]) + 0.0722f * linear_channel(c[2]);
}

bool low_contrast(const Rgba& fg, const Rgba& bg) {
  const float a = luminance(fg);
  const float b = luminance(bg);
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f) < 1.5f;
}

// Shapes that fill their cell to meet the next cell's background (block elements, Powerline
// separators): given a readable colour instead of their own, they would no longer join it.
bool fills_cell(std::uint32_t ch) { return (ch >= 0x2580 && ch <= 0x259F) || (ch >= 0xE0B0 && ch <= 0xE0D4); }

bool in_selection(const pane_state::PaneSelection& selection, std::uint32_t line, std::uint16_t column) {
  const auto start = selection.start();
  const auto end = selection.end();
  if (line < start.line || line > end.line) return false;
  if (selection.shape == pane_state::SelectionShape::rectangular) {
    const auto left = std::min(selection.anchor.column, selection.head.column);
    const auto right = std::max(selection.anchor.column, selection.head.column);
    return column >= left && column <= right;
  }
  if (selection.shape != pane_state::SelectionShape::linear) return false;
  if (line == start.line && column < start.column) return false;
  if (line == end.line && column >= end.column) return false;
  return true;
}

Quad make_quad(std::int64_t x, std::int64_t y, std::uint64_t width, std::uint64_t height, const Rgba& color,
               std::uint32_t flags, cell::ShadingType kind) {
  Quad quad;
  quad.position = {clamp_i32(x), clamp_i32(y)};
  quad.size = {clamp_u32(width), clamp_u32(height)};
  quad.color = color;
  quad.flags_kind = {flags, kind};
  return quad;
}

std::uint8_t style_of(const vt::Cell& cell, vt::LineSize size = vt::LineSize::Single) {
  return glyph_style(static_cast<std::uint8_t>(((cell.attrs & vt::attrs::BOLD) != 0 ? 1 : 0) |
                                               ((cell.attrs & vt::attrs::ITALIC) != 0 ? 2 : 0)),
                     size);
}

// Columns one cell of a row of this size takes on the screen.
std::uint32_t columns_per_cell(vt::LineSize size) { return size == vt::LineSize::Single ? 1 : 2; }

std::uint32_t display_width(char32_t ch) { return static_cast<std::uint32_t>(vt::char_width(ch)); }

class FrameBuilder {
 public:
  FrameBuilder(const CellFrameInput& input, const GlyphLookup& lookup, const ClusterLookup& clusters,
               CellFrameCache::Scratch& scratch)
      : in_(input),
        lookup_(lookup),
        clusters_(clusters),
        run_points_(scratch.cluster_points),
        history_cells_(scratch.history_cells),
        links_by_row_(scratch.links_by_row),
        theme_(input.theme),
        bg_base_(rgba(theme_.color(ThemeSlot::bg_base))),
        default_fg_(cell_color(vt::Color{}, true)),
        default_bg_(cell_color(vt::Color{}, false)),
        default_background_is_base_(default_bg_ == bg_base_),
        columns_(input.screen.cols),
        rows_(input.screen.rows),
        scratch_(scratch.row),
        row_cells_(scratch.cells) {}

  // Rebuilds the rows `cache` cannot keep, and the row of the cursor and composition.
  cell::FrameRows build(CellFrameCache& cache) {
    const vt::TerminalScreen& screen = in_.screen;
    const auto& history = screen.alternate_active ? screen.alternate_scrollback : screen.primary_scrollback;
    const std::uint64_t scrollback = std::min<std::uint64_t>(history.size(), kU32Max);
    const vt::ScreenGrid& grid = screen.active_grid();
    const bool keep_rows = cache.begin_frame(in_, rows_);
    const std::vector<std::vector<LinkSpan>>& links = links_by_row();
    for (std::uint16_t r = 0; r < rows_; ++r) {
      const std::uint64_t absolute = std::min<std::uint64_t>(scrollback + r, kU32Max);
      const auto line =
          static_cast<std::uint32_t>(absolute > in_.scroll_offset ? absolute - in_.scroll_offset : 0);
      const bool from_history = r < in_.scroll_offset;
      const auto grid_row = static_cast<std::uint16_t>(from_history ? 0 : r - in_.scroll_offset);
      const bool on_grid = !from_history && grid_row < grid.rows;
      const std::uint32_t storage = on_grid ? grid.row_map[grid_row] : CellFrameCache::kNoStorage;
      const bool cells_unchanged =
          from_history || !on_grid || !grid.damage.changed_since(storage, cache.seen_clock());
      if (keep_rows && cells_unchanged &&
          (cache.keep_row(r, line, storage, links[r]) ||
           cache.move_row(r, line, storage, links[r], in_.cell_height))) {
        continue;
      }
      std::span<const vt::Cell> cells;
      if (from_history) {
        history_cells_.assign(columns_, vt::blank_cell());
        if (line < scrollback) {
          const vt::ScrollbackRow& row = history[line];
          const std::size_t width = static_cast<std::size_t>(std::min<std::uint64_t>(row.width, columns_));
          vt::expand_row_into(row, std::span(history_cells_).first(width));
        }
        cells = history_cells_;
      } else if (on_grid) {
        cells = grid.row_cells(grid_row);
      }
      start_row();
      build_row(r, line, cells, on_grid ? grid.line_size_of_storage(storage) : vt::LineSize::Single,
                cache.row_before(r, line, storage));
      add_link_underlines(links[r]);
      cache.store_row(r, line, storage, links[r], scratch_, row_cells_, kept_until_);
    }
    start_row();
    add_cursor();
    add_preedit();
    shift_hidden_rows(Counts{});
    row_cells_.cells.clear();
    row_cells_.marks.clear();
    cache.store_row(rows_, 0, CellFrameCache::kNoStorage, {}, scratch_, row_cells_);
    return cache.end_frame(grid.damage.clock());
  }

 private:
  struct Run {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    Rgba color{};
  };

  std::int64_t x_of(std::uint32_t column) const { return std::int64_t{column} * in_.cell_width; }
  std::int64_t y_of(std::uint32_t row) const { return std::int64_t{row} * in_.cell_height; }

  void emit_run(std::uint16_t row, std::optional<Run>& run) {
    if (!run) return;
    layer(cell::QuadLayer::background)
        .push_back(make_quad(x_of(run->start), y_of(row),
                             std::uint64_t{run->end - run->start} * in_.cell_width, in_.cell_height,
                             run->color, 0, cell::SHADING_BACKGROUND));
    run.reset();
  }

  // A cell's character: a code point, or a cluster of the screen drawn glyph by glyph.
  void add_cell_glyph(std::vector<Quad>& list, std::uint32_t ch, std::uint8_t cells, std::uint8_t style,
                      std::uint32_t column, std::uint32_t row, const Rgba& color, bool concealed = false) {
    if (!vt::is_cluster(ch)) {
      add_glyph(list, lookup_(ch, cells, style), column, row, color, 0, concealed);
      return;
    }
    const std::u32string_view points = in_.screen.clusters.cluster(ch);
    if (points.empty()) return;
    if (!clusters_) {
      add_glyph(list, lookup_(points[0], cells, style), column, row, color, 0, concealed);
      return;
    }
    for (const GlyphPlacement& placement : clusters_(points, cells, style))
      add_glyph(list, placement, column, row, color, 0, concealed);
  }

  // The glyphs of the cell at column c of a row, or of the cluster that the cells after it
  // continue, drawn within the cells of the run; returns the end of the cells drawn.
  std::size_t add_run_glyphs(std::span<const vt::Cell> cells, std::size_t c, std::uint8_t style,
                             std::uint32_t x, std::uint16_t r, const Rgba& color, bool concealed) {
    const vt::Cell& cell = cells[c];
    const std::uint8_t w = cell.width == 2 ? 2 : 1;
    run_points_.clear();
    const std::size_t end = vt::cluster_run(cells, c, in_.screen.clusters, run_points_);
    if (run_points_.empty() || !clusters_) {
      add_cell_glyph(layer(cell::QuadLayer::glyph), cell.ch, w, style, x, r, color, concealed);
      return end;
    }
    const auto covered = static_cast<std::uint8_t>(std::min<std::size_t>(end - c, 255));
    for (const GlyphPlacement& placement : clusters_(run_points_, covered, style))
      add_glyph(layer(cell::QuadLayer::glyph), placement, x, r, color, 0, concealed);
    return end;
  }

  void add_glyph(std::vector<Quad>& list, const std::optional<GlyphPlacement>& placement,
                 std::uint32_t column, std::uint32_t row, const Rgba& color, std::uint32_t flags,
                 bool concealed = false) {
    // Concealed text is drawn in its background colour, which a colour glyph would not take.
    if (!placement || (placement->color && concealed)) return;
    // A colour glyph keeps its own colours; only the foreground's opacity applies to it.
    const Rgba tint = placement->color ? Rgba{1.0f, 1.0f, 1.0f, color[3]} : color;
    if (placement->color) flags |= cell::FLAG_COLOR_GLYPH;
    Quad quad = make_quad(x_of(column) + placement->left, y_of(row) + placement->top, placement->width,
                          placement->height, tint, flags, cell::SHADING_GLYPH);
    quad.texcoord = {placement->atlas_x, placement->atlas_y};
    list.push_back(quad);
  }

  // Neighbouring cells with the same decoration in the same colour share one quad per slot.
  using DecorationRuns = std::array<std::optional<Quad>, 3>;

  // The underline takes the cell's underline colour; strikethrough and overline its text colour.
  void add_decorations(DecorationRuns& runs, vt::CellAttrs attrs, std::uint16_t row, std::uint32_t column,
                       std::uint32_t cells, const Rgba& text_color, const Rgba& underline) {
    const auto bands = decoration_bands(attrs, in_.cell_height);
    const std::int64_t x = x_of(column);
    const std::uint64_t width = std::uint64_t{cells} * in_.cell_width;
    for (std::size_t slot = 0; slot < runs.size(); ++slot) {
      std::optional<Quad>& open = runs[slot];
      if (!bands[slot]) {
        flush_decoration(open);
        continue;
      }
      const DecorationBand& band = *bands[slot];
      const Rgba& color = slot == kUnderlineSlot ? underline : text_color;
      Quad quad = make_quad(x, y_of(row) + band.top, width, band.height, color,
                            cell::decoration_flags(band.style), cell::SHADING_DECORATION);
      if (open && open->position[1] == quad.position[1] && open->size[1] == quad.size[1] &&
          open->flags_kind == quad.flags_kind && open->color == quad.color &&
          std::int64_t{open->position[0]} + open->size[0] == x) {
        open->size[0] = clamp_u32(std::uint64_t{open->size[0]} + width);
        continue;
      }
      flush_decoration(open);
      open = quad;
    }
  }

  void flush_decoration(std::optional<Quad>& open) {
    if (open) layer(cell::QuadLayer::overlay).push_back(*open);
    open.reset();
  }

  // The colour of a cell's underline: its SGR 58 colour, else the text's (`fg` as drawn).
  Rgba underline_color(const vt::Cell& cell, const Rgba& fg) const {
    const vt::Color color = in_.screen.underline_colors.color(cell.underline);
    if (color.kind == vt::ColorKind::Default) return fg;
    Rgba drawn = resolve_terminal_color(theme_, color, true);
    drawn[3] = fg[3];
    return drawn;
  }

  // The colour a cell's colour is drawn in: reverse video swaps the two default colours.
  Rgba cell_color(const vt::Color& color, bool foreground) const {
    const bool swapped = in_.screen.reverse_video && color.kind == vt::ColorKind::Default;
    return resolve_terminal_color(theme_, color, swapped ? !foreground : foreground);
  }

  // The attributes that draw a line along a cell.
  static constexpr vt::CellAttrs kDecorated =
      vt::attrs::UNDERLINE | vt::attrs::STRIKETHROUGH | vt::attrs::OVERLINE;

  // Whether the cell draws nothing and only ends the runs before it: a blank in the default
  // background with no line through it.
  bool plain_blank(const vt::Cell& cell) const {
    return (cell.ch == U' ' || cell.ch == 0) && (cell.attrs & (kDecorated | vt::attrs::INVERSE)) == 0 &&
           cell.bg.kind == vt::ColorKind::Default;
  }

  // The cells of a row to build: its trailing plain blanks add no quad, and the runs they would
  // end are ended after the last cell anyway. A row a selection reaches, any row while a find is
  // open, and any row where the default background is not the frame's is built whole.
  std::size_t drawn_cells(std::span<const vt::Cell> cells, std::size_t count, std::uint32_t line) const {
    if (!default_background_is_base_ || in_.find != nullptr ||
        (in_.selection != nullptr && in_.selection->start().line <= line &&
         line <= in_.selection->end().line))
      return count;
    while (count > 0 && plain_blank(cells[count - 1])) --count;
    return count;
  }

  // What a row's build holds open from one cell to the next.
  struct RowState {
    std::optional<Run> run;
    DecorationRuns decorations;
    // The cells after a cluster's first that continue it show nothing of their own.
    std::size_t run_end = 0;

    // Nothing is open before column c: the cells from c on build as in a row beginning there.
    bool clean(std::size_t c) const {
      return !run && run_end <= c &&
             std::ranges::none_of(decorations, [](const auto& d) { return d.has_value(); });
    }
  };

  Counts counts() const {
    Counts counts{};
    for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer)
      counts[layer] = static_cast<std::uint32_t>(scratch_.layers[layer].size());
    return counts;
  }

  // The quads `quads` holds of each layer from `from` up to `to`.
  void append_quads(const cell::RowQuads& quads, const Counts& from, const Counts& to) {
    for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
      const std::vector<Quad>& kept = quads.layers[layer];
      scratch_.layers[layer].insert(scratch_.layers[layer].end(), kept.begin() + from[layer],
                                    kept.begin() + to[layer]);
    }
  }

  // A double-size row shows the cells of its left half, each over two columns. With `before`,
  // the quads the unchanged cells at its start and end gave are kept from the last build.
  void build_row(std::uint16_t r, std::uint32_t line, std::span<const vt::Cell> cells, vt::LineSize size,
                 const std::optional<CellFrameCache::RowBefore>& before) {
    const std::uint32_t scale = columns_per_cell(size);
    const std::size_t count = std::min<std::size_t>(cells.size(), std::max<std::size_t>(1, columns_ / scale));
    const std::size_t drawn = drawn_cells(cells, count, line);
    RowCells& now = row_cells_;
    now.cells.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(drawn));
    now.size = size;
    now.marks.clear();
    kept_until_ = {};
    const RowCells* kept = before && before->cells.size == size ? &before->cells : nullptr;
    std::optional<CellSpan> changed;
    std::size_t c = 0;
    if (kept) {
      changed = changed_cells(kept->cells, now.cells);
      if (!changed) {
        // The same cells: only the link underlines may differ.
        append_quads(before->quads, {}, kept->end);
        now.marks = kept->marks;
        now.end = kept_until_ = kept->end;
        return;
      }
      c = restart_column(*kept, changed->first);
      kept_until_ = kept->marks[c];
      append_quads(before->quads, {}, kept_until_);
      now.marks.assign(kept->marks.begin(), kept->marks.begin() + static_cast<std::ptrdiff_t>(c));
    }
    const Counts built_from = counts();
    RowState state;
    for (; c < drawn; ++c) {
      const bool clean = state.clean(c);
      if (clean && kept && c > changed->last && !RowCells::open(kept->marks[c])) {
        keep_row_end(*before, c, built_from);
        return;
      }
      now.marks.push_back(clean ? counts() : Counts{RowCells::kOpen, 0, 0});
      build_cell(r, line, cells.first(count), c, size, state);
    }
    now.marks.push_back(state.clean(drawn) ? counts() : Counts{RowCells::kOpen, 0, 0});
    emit_run(r, state.run);
    for (std::optional<Quad>& open : state.decorations) flush_decoration(open);
    now.end = counts();
    shift_hidden_rows(built_from);
  }

  // The cells from column c on are those of the last build, which began there as this one does:
  // their quads and marks are taken from it.
  void keep_row_end(const CellFrameCache::RowBefore& before, std::size_t c, const Counts& built_from) {
    shift_hidden_rows(built_from);
    const Counts& kept_from = before.cells.marks[c];
    const Counts here = counts();
    const auto moved = [&](const Counts& mark) {
      if (RowCells::open(mark)) return mark;
      Counts to{};
      for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer)
        to[layer] = mark[layer] - kept_from[layer] + here[layer];
      return to;
    };
    append_quads(before.quads, kept_from, before.cells.end);
    for (std::size_t k = c; k < before.cells.marks.size(); ++k)
      row_cells_.marks.push_back(moved(before.cells.marks[k]));
    row_cells_.end = moved(before.cells.end);
  }

  void build_cell(std::uint16_t r, std::uint32_t line, std::span<const vt::Cell> cells, std::size_t c,
                  vt::LineSize size, RowState& state) {
    const vt::Cell& cell = cells[c];
    if (cell.width == 0) return;
    const std::uint32_t scale = columns_per_cell(size);
    const std::uint32_t w = cell.width == 2 ? 2 : 1;
    const auto x = static_cast<std::uint32_t>(c * scale);
    Rgba fg = cell.fg.kind == vt::ColorKind::Default ? default_fg_ : cell_color(cell.fg, true);
    Rgba bg = cell.bg.kind == vt::ColorKind::Default ? default_bg_ : cell_color(cell.bg, false);
    const bool inverse = (cell.attrs & vt::attrs::INVERSE) != 0;
    const bool hidden = (cell.attrs & vt::attrs::HIDDEN) != 0;
    if (inverse) std::swap(fg, bg);
    if (hidden) fg = bg;
    const bool boosted_foreground = cell.fg.kind == vt::ColorKind::Rgb ||
                                    (cell.fg.kind == vt::ColorKind::Indexed && cell.fg.value[0] >= 16);
    // The replacement is a text colour for the default background; reverse video shows the
    // default foreground there instead.
    if (cell.bg.kind == vt::ColorKind::Default && boosted_foreground && !inverse && !hidden &&
        !in_.screen.reverse_video && !fills_cell(cell.ch) && low_contrast(fg, bg)) {
      fg = rgba(theme_.color(ThemeSlot::text_primary));
    }
    if ((cell.attrs & vt::attrs::DIM) != 0) {
      for (int k = 0; k < 3; ++k) fg[k] = 0.55f * fg[k] + 0.45f * bg[k];
    }
    const auto column = static_cast<std::uint16_t>(c);
    bool concealed = hidden;
    if (in_.selection != nullptr && in_selection(*in_.selection, line, column)) {
      bg = rgba(theme_.color(ThemeSlot::selection));
      fg = rgba(theme_.color(ThemeSlot::text_on_selection));
      concealed = false;
    } else if (in_.find != nullptr) {
      for (const pane_state::MatchSpan& span : in_.find->matches) {
        if (span.start_line == line && span.start_column <= column && column < span.end_column) {
          const bool current = in_.has_current_match && span.match_id == in_.current_match_id;
          bg = rgba(theme_.color(current ? ThemeSlot::search_match_current : ThemeSlot::search_match));
          break;
        }
      }
    }
    std::optional<Run>& run = state.run;
    if (bg == bg_base_) {
      emit_run(r, run);
    } else if (run && run->end == x && run->color == bg) {
      run->end = std::min<std::uint32_t>(x + w * scale, 65535);
    } else {
      emit_run(r, run);
      run = Run{x, std::min<std::uint32_t>(x + w * scale, 65535), bg};
    }
    if (c >= state.run_end && cell.ch != 0 && cell.ch != U' ') {
      state.run_end = add_run_glyphs(cells, c, style_of(cell, size), x, r, fg, concealed);
    }
    if ((cell.attrs & kDecorated) == 0) {
      for (std::optional<Quad>& open : state.decorations) flush_decoration(open);
    } else {
      add_decorations(state.decorations, cell.attrs, r, x, w * scale, fg, underline_color(cell, fg));
    }
  }

  // The link spans of each visible row, in the order given.
  const std::vector<std::vector<LinkSpan>>& links_by_row() {
    links_by_row_.resize(rows_);
    for (std::vector<LinkSpan>& spans : links_by_row_) spans.clear();
    for (const LinkSpan& span : in_.link_spans) {
      const std::uint16_t end = std::min(span.end_column, columns_);
      if (span.start_column >= end || span.row >= rows_) continue;
      links_by_row_[span.row].push_back(LinkSpan{span.row, span.start_column, end});
    }
    return links_by_row_;
  }

  void add_link_underlines(std::span<const LinkSpan> spans) {
    const Counts from = counts();
    for (const LinkSpan& span : spans) {
      layer(cell::QuadLayer::overlay)
          .push_back(make_quad(
              x_of(span.start_column), y_of(span.row),
              std::uint64_t{static_cast<std::uint32_t>(span.end_column - span.start_column)} * in_.cell_width,
              in_.cell_height, rgba(theme_.color(ThemeSlot::text_muted)), 0, cell::SHADING_LINK_UNDERLINE));
    }
    shift_hidden_rows(from);
  }

  void add_cursor() {
    const vt::TerminalScreen& screen = in_.screen;
    const vt::ScreenGrid& grid = screen.active_grid();
    if (!in_.cursor_shown || in_.cursor_row >= rows_ || in_.cursor_column >= columns_ ||
        in_.cursor_style == CursorStyleChoice::none || in_.scroll_offset != 0 || !screen.cursor_visible ||
        screen.synchronized_output || grid.row >= grid.rows || grid.col >= grid.cols ||
        in_.preedit != nullptr || in_.cursor_row >= grid.rows || in_.cursor_column >= grid.cols) {
      return;
    }
    std::uint32_t shape = cell::FLAG_CURSOR_BAR;
    if (in_.cursor_style == CursorStyleChoice::follow_application) {
      switch (screen.cursor_style) {
        case vt::CursorStyle::BlinkingBlock:
        case vt::CursorStyle::SteadyBlock:
          shape = cell::FLAG_CURSOR_BLOCK;
          break;
        case vt::CursorStyle::BlinkingUnderline:
        case vt::CursorStyle::SteadyUnderline:
          shape = cell::FLAG_CURSOR_UNDER;
          break;
        default:
          break;
      }
    }
    const Rgba accent = rgba(theme_.color(ThemeSlot::accent));
    const vt::LineSize size = grid.line_size(in_.cursor_row);
    const std::uint32_t scale = columns_per_cell(size);
    const std::uint32_t x = in_.cursor_column * scale;
    if (shape == cell::FLAG_CURSOR_BLOCK) {
      const vt::Cell& cell = grid.at(in_.cursor_row, in_.cursor_column);
      const std::uint32_t w = cell.width == 0 ? 1 : cell.width;
      layer(cell::QuadLayer::background)
          .push_back(make_quad(x_of(x), y_of(in_.cursor_row), std::uint64_t{w} * scale * in_.cell_width,
                               in_.cell_height, accent, 0, cell::SHADING_BACKGROUND));
      if (cell.ch != 0 && cell.ch != U' ') {
        add_cell_glyph(layer(cell::QuadLayer::glyph), cell.ch, static_cast<std::uint8_t>(w),
                       style_of(cell, size), x, in_.cursor_row, bg_base_);
      }
      return;
    }
    layer(cell::QuadLayer::overlay)
        .push_back(make_quad(x_of(x), y_of(in_.cursor_row), std::uint64_t{scale} * in_.cell_width,
                             in_.cell_height, accent, shape, cell::SHADING_CURSOR));
  }

  void add_preedit() {
    if (in_.preedit == nullptr || in_.scroll_offset != 0 || in_.preedit->anchor_row >= rows_) return;
    const pane_state::ImePreedit& preedit = *in_.preedit;
    struct Placed {
      char32_t ch;
      std::uint32_t column;
      std::uint32_t width;
    };
    std::vector<Placed> placed;
    std::uint32_t column = preedit.anchor_column;
    std::uint32_t caret_column = preedit.anchor_column;
    for (std::size_t index = 0; index < preedit.text.size();) {
      const std::size_t begins_at = index;
      const char32_t ch = next_utf8_character(preedit.text, index);
      const std::uint32_t width = display_width(ch);
      const std::uint32_t next = std::min<std::uint32_t>(column + width, 65535);
      if (next > columns_) break;
      placed.push_back({ch, column, width});
      if (begins_at < preedit.caret) caret_column = next;
      column = next;
    }
    const Rgba base = bg_base_;
    const Rgba accent = rgba(theme_.color(ThemeSlot::accent));
    const Rgba text = rgba(theme_.color(ThemeSlot::text_primary));
    const Rgba shade{0.8f * base[0] + 0.2f * accent[0], 0.8f * base[1] + 0.2f * accent[1],
                     0.8f * base[2] + 0.2f * accent[2], 1.0f};
    const std::uint32_t row = preedit.anchor_row;
    for (const Placed& p : placed) {
      layer(cell::QuadLayer::overlay)
          .push_back(make_quad(x_of(p.column), y_of(row),
                               std::uint64_t{std::max(p.width, 1u)} * in_.cell_width, in_.cell_height, shade,
                               0, cell::SHADING_BACKGROUND));
      if (p.ch != 0 && p.ch != U' ') {
        add_glyph(layer(cell::QuadLayer::overlay), lookup_(p.ch, p.width == 2 ? 2 : 1, 0), p.column, row,
                  text, cell::FLAG_PREEDIT);
      }
    }
    for (const Placed& p : placed) {
      layer(cell::QuadLayer::overlay)
          .push_back(make_quad(x_of(p.column), y_of(row),
                               std::uint64_t{std::max(p.width, 1u)} * in_.cell_width, in_.cell_height, text,
                               cell::FLAG_PREEDIT, cell::SHADING_UNDERLINE));
    }
    if (caret_column < columns_) {
      layer(cell::QuadLayer::overlay)
          .push_back(make_quad(x_of(caret_column), y_of(row), in_.cell_width, in_.cell_height, accent,
                               cell::FLAG_PREEDIT | cell::FLAG_CURSOR_BAR, cell::SHADING_CURSOR));
    }
  }

  // Rows are built in one scratch row, the cache's, whose room stays from row to row and frame to
  // frame; the cache copies a row out only when it differs from the one it holds.
  void start_row() {
    for (auto& quads : scratch_.layers) quads.clear();
  }
  std::vector<Quad>& layer(cell::QuadLayer which) { return scratch_.layers[static_cast<std::size_t>(which)]; }

  // Moves the quads built from `from` on up by the rows a fitted pane hides above its first.
  void shift_hidden_rows(const Counts& from) {
    const std::int64_t shift = std::min<std::int64_t>(std::int64_t{in_.rows_hidden_above} * in_.cell_height,
                                                      std::numeric_limits<std::int32_t>::max());
    if (shift == 0) return;
    for (std::size_t layer = 0; layer < cell::kQuadLayers; ++layer) {
      std::vector<Quad>& quads = scratch_.layers[layer];
      for (auto quad = quads.begin() + from[layer]; quad != quads.end(); ++quad)
        quad->position[1] = clamp_i32(std::int64_t{quad->position[1]} - shift);
    }
  }

  const CellFrameInput& in_;
  const GlyphLookup& lookup_;
  const ClusterLookup& clusters_;
  // The code points of the cluster run being drawn.
  std::u32string& run_points_;
  std::vector<vt::Cell>& history_cells_;  // a row of the history the view shows, expanded
  std::vector<std::vector<LinkSpan>>& links_by_row_;
  const theme::ThemeTokens& theme_;
  const Rgba bg_base_;
  // The default colours as drawn (reverse video swaps them), which most cells take.
  const Rgba default_fg_;
  const Rgba default_bg_;
  const bool default_background_is_base_;  // with reverse video, the default background is not
  const std::uint16_t columns_;
  const std::uint16_t rows_;
  cell::RowQuads& scratch_;
  RowCells& row_cells_;  // what the row in scratch_ was built from
  Counts kept_until_{};  // the quads of each layer it begins with that the last build of it gave
};

}  // namespace

Rgba resolve_terminal_color(const theme::ThemeTokens& theme, const vt::Color& color, bool foreground) {
  switch (color.kind) {
    case vt::ColorKind::Indexed:
      return rgba(theme::terminal_indexed_color(theme, color.value[0]));
    case vt::ColorKind::Rgb:
      return rgba(theme::terminal_rgb_color(color.value[0], color.value[1], color.value[2]));
    default:
      return rgba(theme::terminal_default_color(theme, foreground));
  }
}

cell::FrameRows build_cell_rows(const CellFrameInput& input, const GlyphLookup& lookup, CellFrameCache& cache,
                                const ClusterLookup& clusters) {
  return FrameBuilder(input, lookup, clusters, cache.scratch()).build(cache);
}

std::vector<Quad> build_cell_instances(const CellFrameInput& input, const GlyphLookup& lookup,
                                       const ClusterLookup& clusters) {
  CellFrameCache fresh;
  std::vector<Quad> quads;
  cell::flatten_rows_into(build_cell_rows(input, lookup, fresh, clusters), quads);
  return quads;
}

}  // namespace velbrin::cell_frame
