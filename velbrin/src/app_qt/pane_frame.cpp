#include "app_qt/pane_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>
#include <variant>

#include "atlas/atlas_growth.h"
#include "cell_frame/cell_instances.h"
#include "cell_frame/glyph_lookup.h"
#include "cell_frame/scroll_records.h"
#include "pane_pointer/pane_links.h"
#include "pane_state/pane_frame.h"
#include "pane_state/pane_grid.h"
#include "session/redraw_decision.h"

namespace velbrin::app_qt {
namespace {

std::uint32_t whole_pixels(float length) {
  return static_cast<std::uint32_t>(std::max(1.0f, std::ceil(length)));
}

struct BuiltCells {
  cell::FrameRows rows;
  bool atlas_full = false;
};

// Kept rows hold places in the atlas: a different raster, or an atlas that was replaced or
// cleared since, invalidates them.
void forget_moved_glyphs(PaneFrameMemory& memory, const std::shared_ptr<raster::FontRaster>& raster) {
  if (memory.raster.lock() != raster ||
      std::holds_alternative<atlas::Whole>(raster->atlas.atlas_updates_since(memory.atlas_version))) {
    memory.cells.forget();
    memory.glyphs.forget();
  }
}

// The current match as the cell builder marks it: none without a current index in range.
std::optional<std::uint32_t> current_match_id(const pane_state::FindState& find) {
  if (!find.current || *find.current >= find.matches.size()) return std::nullopt;
  return find.matches[*find.current].match_id;
}

// The glyphs both frames point at show the same pixels: the atlas only gained glyphs in between.
// A new glyph in one pane of a window changes no other pane's picture.
bool same_glyph_places(const gpu::TerminalPrimitive& a, const gpu::TerminalPrimitive& b) {
  if (a.atlas_version == b.atlas_version) return true;
  if (!a.raster) return false;
  std::lock_guard lock(a.raster->mutex);
  return a.raster->atlas.only_added_since(std::min(a.atlas_version, b.atlas_version));
}

struct DrawnView {
  pane_state::PaneDrawView view;
  std::optional<pane_state::CellPosition> cursor;
};

// The view state's part of the frame, with the view state's and the screen's locks held.
DrawnView drawn_view(const PaneFrameSource& source, const vt::TerminalScreen& screen,
                     std::chrono::steady_clock::time_point now) {
  DrawnView drawn;
  if (source.view) drawn.view = pane_state::pane_draw_view(*source.view, screen, now);
  const vt::ScreenGrid& grid = screen.active_grid();
  drawn.cursor = pane_state::CellPosition{grid.row, grid.col};
  if (source.anchored_cursor && source.view)
    drawn.cursor = pane_state::stable_cursor_position(*source.view, *drawn.cursor, screen.rows, now,
                                                      std::chrono::nanoseconds::zero());
  return drawn;
}

// Asked before any lock is taken: a session without a start folder finds its kind in /proc.
std::optional<pathlink::LinkContextKind> link_kind_of(const PaneFrameSource& source) {
  return source.link_kind ? std::optional(source.link_kind()) : std::nullopt;
}

// With the raster's lock held.
PaneFrameInputs frame_inputs(const PaneFrameSource& source, const vt::TerminalScreen& screen, DrawnView drawn,
                             CellPixels cell, std::optional<pathlink::LinkContextKind> links) {
  return PaneFrameInputs{.render_identity = screen.render_identity,
                         .change_counter = screen.change_counter,
                         .view = std::move(drawn.view),
                         .cursor = drawn.cursor,
                         .raster = source.raster.get(),
                         .atlas_version = source.raster->atlas.version(),
                         .cell = cell,
                         .theme = {source.theme},
                         .widget_id = source.widget_id,
                         .focused = source.focused,
                         .links = links,
                         .cursor_blinked_out = source.cursor_blinked_out,
                         .blinked_out_at = source.blinked_out_at,
                         .anchored_cursor = source.anchored_cursor,
                         .fit_to_pane = source.fit_to_pane,
                         .fit_size = source.fit_size};
}

// Before the screen is read: output parsed after this asks for a redraw of its own. False when
// there is nothing to draw with or from.
bool answer_awaited_redraw(const PaneFrameSource& source) {
  if (source.awaited_frame) source.awaited_frame->answered();
  return source.raster && source.screen;
}

// A frame's reads in the order of its locks: the view state's and the screen's, the view state's
// released once the view is drawn, then the raster's.
class FrameLocks {
 public:
  explicit FrameLocks(const PaneFrameSource& source) : source_(source) {
    std::unique_lock<std::mutex> view_lock;
    if (source.view) view_lock = std::unique_lock(source.view->lock);
    screen_lock_ = std::unique_lock(source.screen->mutex);
    drawn_ = drawn_view(source, screen(), std::chrono::steady_clock::now());
  }
  const vt::TerminalScreen& screen() const { return source_.screen->screen; }
  DrawnView& drawn() { return drawn_; }
  // None when the raster has no font.
  std::optional<CellPixels> lock_raster() {
    raster_lock_ = std::unique_lock(source_.raster->mutex);
    return pane_cell_pixels(*source_.raster);
  }

 private:
  const PaneFrameSource& source_;
  std::unique_lock<vt::ScreenMutex> screen_lock_;
  std::unique_lock<std::mutex> raster_lock_;  // released before the screen's
  DrawnView drawn_;
};

}  // namespace

std::optional<PaneFrameInputs> pane_frame_inputs(const PaneFrameSource& source) {
  if (!answer_awaited_redraw(source)) return std::nullopt;
  const std::optional<pathlink::LinkContextKind> link_kind = link_kind_of(source);
  FrameLocks locks(source);
  const std::optional<CellPixels> cell = locks.lock_raster();
  if (!cell) return std::nullopt;
  return frame_inputs(source, locks.screen(), std::move(locks.drawn()), *cell, link_kind);
}

bool operator==(const FrameTheme& a, const FrameTheme& b) {
  // Bound field by field: a field the tokens gain does not compile here until it is compared.
  const auto& [colours, appearance] = a.tokens;
  const auto& [other_colours, other_appearance] = b.tokens;
  using Colours = std::remove_cvref_t<decltype(colours)>;
  static_assert(sizeof(Colours) == theme::kThemeSlotCount * 4 * sizeof(float), "colours hold no padding");
  return appearance == other_appearance &&
         std::memcmp(colours.data(), other_colours.data(), sizeof(Colours)) == 0;
}

bool draws_as(PaneFrameInputs now, const PaneFrameInputs& shown) {
  const std::uint64_t now_atlas = std::exchange(now.atlas_version, shown.atlas_version);
  if (now != shown) return false;
  if (now_atlas == shown.atlas_version) return true;
  if (!now.raster) return false;
  std::lock_guard lock(now.raster->mutex);
  return now.raster->atlas.only_added_since(std::min(now_atlas, shown.atlas_version));
}

std::optional<CellPixels> pane_cell_pixels(const raster::FontRaster& raster) {
  if (!raster.resolver) return std::nullopt;
  const raster::CellMetrics& metrics = raster.resolver->metrics();
  return CellPixels{whole_pixels(metrics.cell_width), whole_pixels(metrics.cell_height)};
}

std::optional<gpu::TerminalPrimitive> build_pane_frame(const PaneFrameSource& source, PaneFrameMemory* memory,
                                                       std::optional<PaneFrameInputs>* inputs) {
  if (inputs) inputs->reset();
  if (!answer_awaited_redraw(source)) return std::nullopt;
  const std::optional<pathlink::LinkContextKind> link_kind = link_kind_of(source);
  FrameLocks locks(source);
  const vt::TerminalScreen& screen = locks.screen();
  const pane_state::PaneDrawView& view = locks.drawn().view;
  const std::optional<pane_state::CellPosition>& cursor = locks.drawn().cursor;
  const vt::ScreenGrid& grid = screen.active_grid();
  std::vector<cell_frame::LinkSpan> links;
  if (link_kind) {
    links = memory ? memory->links.visible_links(screen, view.scroll_offset, *link_kind)
                   : pane_pointer::visible_links(screen, view.scroll_offset, *link_kind);
  }

  raster::FontRaster& raster = *source.raster;
  const std::optional<CellPixels> cell = locks.lock_raster();
  if (!cell) return std::nullopt;
  const auto [fit_width, fit_height] = source.fit_size;
  const auto cell_width = static_cast<float>(cell->width);
  const auto cell_height = static_cast<float>(cell->height);
  const float scale = pane_state::content_scale(source.fit_to_pane, fit_width, fit_height, cell_width,
                                                cell_height, screen.cols, screen.rows);
  const pane_state::FittedGrid fitted = pane_state::fitted_grid(
      source.fit_to_pane, fit_width, fit_height, cell_width, cell_height, screen.cols, screen.rows);
  cell_frame::FrameScrolls scrolls = cell_frame::frame_scrolls(screen, view.scroll_offset);
  const std::optional<std::uint32_t> current_match = view.find ? current_match_id(*view.find) : std::nullopt;
  const cell_frame::CellFrameInput input{
      .has_current_match = current_match.has_value(),
      .current_match_id = current_match.value_or(0),
      .screen = screen,
      .theme = source.theme,
      .link_spans = links,
      .selection = view.selection_on(screen),
      .find = view.find ? &*view.find : nullptr,
      .preedit = view.preedit ? &*view.preedit : nullptr,
      .scroll_offset = view.scroll_offset,
      .cell_width = cell->width,
      .cell_height = cell->height,
      .cursor_shown = source.focused &&
                      !(source.cursor_blinked_out && screen.change_counter == source.blinked_out_at) &&
                      cursor.has_value(),
      .cursor_row = cursor ? cursor->row : grid.row,
      .cursor_column = cursor ? cursor->column : grid.col,
      .rows_hidden_above =
          static_cast<std::uint16_t>(std::min<std::uint32_t>(fitted.rows_hidden_above, 0xffff)),
      .cursor_style = source.anchored_cursor ? cell_frame::CursorStyleChoice::bar
                                             : cell_frame::CursorStyleChoice::follow_application};
  cell_frame::CellFrameCache fresh;
  cell_frame::CellFrameCache& cache = memory ? memory->cells : fresh;
  cell_frame::AsciiGlyphs* kept_glyphs = memory ? &memory->glyphs : nullptr;
  if (memory) forget_moved_glyphs(*memory, source.raster);
  bool first_build = true;
  BuiltCells built = atlas::build_with_atlas_room(raster.atlas, [&] {
    // A fresh lookup per build: the atlas it stores into may have been replaced.
    if (!std::exchange(first_build, false)) {
      cache.forget();
      if (kept_glyphs) kept_glyphs->forget();
    }
    cell_frame::FrameGlyphLookup lookup(*raster.resolver, raster.atlas, raster.resolver->pixel_size(),
                                        static_cast<float>(cell->width), static_cast<float>(cell->height),
                                        kept_glyphs);
    BuiltCells cells;
    cells.rows =
        cell_frame::build_cell_rows(input, lookup.as_function(), cache, lookup.as_cluster_function());
    cells.atlas_full = lookup.atlas_full();
    return cells;
  });
  if (memory) {
    memory->raster = source.raster;
    memory->atlas_version = raster.atlas.version();
  }
  if (inputs) *inputs = frame_inputs(source, screen, std::move(locks.drawn()), *cell, link_kind);

  gpu::TerminalPrimitive frame;
  if (memory) {
    frame.rows = std::move(built.rows);
  } else {
    cell::flatten_rows_into(built.rows, frame.quads);
  }
  frame.row_count = screen.rows;
  frame.scrolls = std::move(scrolls.records);
  frame.first_scroll_sequence = scrolls.first_sequence;
  frame.last_scroll_sequence = scrolls.last_sequence;
  frame.scroll_valid = scrolls.valid;
  frame.screen = scrolls.screen;
  const cell_frame::Rgba background = cell_frame::resolve_terminal_color(source.theme, vt::Color{}, false);
  frame.background = {background[0], background[1], background[2], background[3]};
  frame.widget_id = source.widget_id;
  frame.redraw = source.redraw;
  frame.row_height = cell->height;
  // The quads keep whole cell pixels; the cell shaders scale them by the content scale.
  frame.uniforms.cell_size = {cell_width * scale, cell_height * scale};
  frame.uniforms.gamma_params[1] = scale;
  frame.raster = source.raster;
  frame.atlas_version = raster.atlas.version();
  return frame;
}

bool same_picture(const gpu::TerminalPrimitive& a, const gpu::TerminalPrimitive& b) {
  // A row rebuilt with the same quads (the cursor row is rebuilt every frame) draws the same.
  const auto same_row = [](const auto& x, const auto& y) {
    return x == y || (x && y && (x->version == y->version || x->layers == y->layers));
  };
  return a.raster == b.raster && a.widget_id == b.widget_id && a.background == b.background &&
         a.uniforms == b.uniforms && a.row_count == b.row_count && a.row_height == b.row_height &&
         a.quads == b.quads && std::ranges::equal(a.rows, b.rows, same_row) && same_glyph_places(a, b);
}

}  // namespace velbrin::app_qt
