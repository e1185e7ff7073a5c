/*
 * Turns a live terminal screen into a relay snapshot record and builds a screen back from one.
 * Both directions walk the grids first and the histories after, primary before alternate, and
 * count a cell's index within its area in the same way. What a relay cell cannot hold travels
 * beside it: ExtrasOut appends such entries during the walk, and ExtrasIn consumes them with a
 * cursor that only moves forward, so a change to one walk needs the same change in the other. Both
 * entry points run the same validation, export on its finished record and import before it reads
 * anything, and the grid converters index their input on the strength of it.
 */
#include "vt/screen_snapshot.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "vt/char_width.h"
#include "vt/hyperlinks.h"

namespace velbrin::vt {
namespace {

// Only the first component of an indexed colour is read; any kind other than Indexed and Rgb
// becomes the default colour.
relay::Color to_relay(const Color& color) {
  switch (color.kind) {
    case ColorKind::Indexed:
      return relay::PaletteColor{color.value[0]};
    case ColorKind::Rgb:
      return relay::RgbColor{color.value[0], color.value[1], color.value[2]};
    default:
      return relay::DefaultColor{};
  }
}

Color from_relay(const relay::Color& color) {
  if (const auto* palette = std::get_if<relay::PaletteColor>(&color)) return Color::indexed(palette->index);
  if (const auto* rgb = std::get_if<relay::RgbColor>(&color))
    return Color::rgb(rgb->red, rgb->green, rgb->blue);
  return Color{};
}

// Only the rendition bits go into the record.
std::uint16_t rendition(CellAttrs attrs) { return attrs & attrs::RENDITION; }

// The cell's record keeps the base character of a cluster; the rest goes into its CellExtra.
relay::Cell to_relay(const Cell& cell, const ClusterTable& clusters) {
  // The underline slot and the attribute bits outside RENDITION have no place in this record, so
  // exported cells have to come through ExtrasOut::cell, which notes them first.
  return {clusters.base(cell.ch),
          rendition(cell.attrs),
          to_relay(cell.fg),
          to_relay(cell.bg),
          cell.link,
          cell.width};
}

// A record's character that is no code point (which a cell could take for a cluster reference)
// becomes U+FFFD.
Cell from_relay(const relay::Cell& cell) {
  // 0x10FFFF is kept and 0x110000 becomes 0xFFFD. The underline slot starts at 0, and
  // ExtrasIn::apply fills it in when the cell has an extra.
  return Cell{cell.ch <= 0x10FFFF ? static_cast<std::uint32_t>(cell.ch) : 0xFFFDu,
              cell.hyperlink,
              from_relay(cell.fg),
              from_relay(cell.bg),
              cell.attrs,
              cell.width,
              0};
}

// Collects the extras of one area's cells as they are exported, in order.
class ExtrasOut {
 public:
  // Keeps references to both arguments, so the screen and the vector have to outlive it.
  ExtrasOut(const TerminalScreen& screen, std::vector<relay::CellExtra>& out) : screen_(screen), out_(out) {}

  // `index` is the cell's position in the area as exported, row * cols + column. Callers pass
  // cells in rising index order, which is the order the importer needs.
  relay::Cell cell(const Cell& cell, relay::SnapshotArea area, std::size_t index) {
    const auto decorations = static_cast<std::uint16_t>(cell.attrs & relay::kCellDecorationBits);
    // A right half (width 0) gets no extra of its own, since import copies its decorations from
    // the left half.
    if (cell.width != 0 && (is_cluster(cell.ch) || cell.underline != 0 || decorations != 0)) {
      relay::CellExtra extra{area, static_cast<std::uint32_t>(index), {}, relay::DefaultColor{}, decorations};
      // An extra made for an underline or a decoration alone may belong to a plain character. The
      // size test below then leaves the marks empty and keeps `begin() + 1` within the view.
      const std::u32string_view points = screen_.clusters.cluster(cell.ch);
      // Point 0 is the base, already in the record, so a cluster of four points gives three marks.
      // The + 1 in the limit accounts for that base; points past the limit are cut off the end.
      if (points.size() > 1)
        extra.marks.assign(points.begin() + 1,
                           points.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                points.size(), relay::kMaxSnapshotClusterMarks + 1)));
      // The colour itself is sent, because a slot number means something only in this screen's own
      // table.
      extra.underline = to_relay(screen_.underline_colors.color(cell.underline));
      out_.push_back(std::move(extra));
    }
    return to_relay(cell, screen_.clusters);
  }

 private:
  const TerminalScreen& screen_;
  std::vector<relay::CellExtra>& out_;
};

// Gives imported cells their extras, taken in order. The tables are added to without freeing
// anything: the cells being built are not on the screen yet.
class ExtrasIn {
 public:
  // Holds iterators into `extras`, so that vector must not be changed or released before the last
  // cell is imported.
  ExtrasIn(TerminalScreen& screen, const std::vector<relay::CellExtra>& extras)
      : screen_(screen), next_(extras.begin()), end_(extras.end()) {}

  // A right half takes its left half's decorations (`left`, the cell before it).
  void apply(Cell& cell, relay::SnapshotArea area, std::size_t index, const Cell* left) {
    // The left half must already have been through apply, so rows are imported from left to right.
    // A width 0 cell in column 0 has no left half and goes through the lookup like any other cell.
    if (cell.width == 0 && left != nullptr) {
      cell.attrs = left->attrs;
      cell.underline = left->underline;
      return;
    }
    // Passes over entries that no cell took, such as one naming a right half: with entries at 7
    // and 9 and cell 7 a right half, the call for 8 drops the first and 9 is still found.
    // Otherwise one such entry would block all that follow. This needs the entries sorted by area
    // and index, with the areas compared in the order they are visited.
    while (next_ != end_ && std::pair{next_->area, std::size_t{next_->index}} < std::pair{area, index})
      ++next_;
    if (next_ == end_ || next_->area != area || next_->index != index) return;
    // The entry is consumed here, so a second one for the same index is passed over by the loop
    // above at the next lookup.
    const relay::CellExtra& extra = *next_++;
    // At this point cell.ch still holds the plain base character from from_relay. It is joined
    // with the marks, and the reference to the interned cluster takes its place.
    if (!extra.marks.empty()) {
      std::u32string points(1, static_cast<char32_t>(cell.ch));
      points.append(extra.marks.begin(), extra.marks.end());
      cell.ch = screen_.clusters.intern(points);
    }
    cell.underline = screen_.underline_colors.slot(from_relay(extra.underline));
    // Added with OR, so that the rendition bits from the cell record stay.
    cell.attrs = static_cast<CellAttrs>(cell.attrs | extra.decorations);
  }

  // A cluster's continuations have no character of their own and were sent as blanks in its
  // colours: outside mode 2027, the blanks its later code points took are continuations again.
  void restore_continuations(std::span<Cell> row) const {
    // Depends on the mode being set on the screen before the first row is imported.
    if (screen_.grapheme_clusters) return;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const Cell& cluster = row[c];
      if (!is_cluster(cluster.ch) || cluster.width == 0) continue;
      const std::u32string_view points = screen_.clusters.cluster(cluster.ch);
      // Counts the columns the later code points took. For a wide base in column 4 followed by
      // points of width 0 and 2, `taken` is 2 and the candidates are columns 6 and 7. The max
      // keeps a negative width from reducing the sum.
      std::size_t taken = 0;
      for (std::size_t p = 1; p < points.size(); ++p)
        taken += static_cast<std::size_t>(std::max(0, char_width(points[p])));
      // The blank to look for, including the cluster's underline and decorations, which is why
      // apply must have run over the whole row first. The loop stops at the first cell that
      // differs, so text written there later is left alone.
      const Cell sent{U' ', cluster.link, cluster.fg, cluster.bg, cluster.attrs, 1, cluster.underline};
      for (std::size_t at = c + cluster.width; taken > 0 && at < row.size() && row[at] == sent; ++at, --taken)
        row[at].ch = kClusterContinuation;
    }
  }

 private:
  TerminalScreen& screen_;
  std::vector<relay::CellExtra>::const_iterator next_;
  std::vector<relay::CellExtra>::const_iterator end_;
};

// Extras exist for cells alone, so attribute bits of a pen outside RENDITION are not carried.
relay::Pen to_relay(const Pen& pen) { return {rendition(pen.attrs), to_relay(pen.fg), to_relay(pen.bg)}; }
Pen from_relay(const relay::Pen& pen) { return {from_relay(pen.fg), from_relay(pen.bg), pen.attrs}; }

// The record keeps one flag: whether the set in use is line drawing. The other designations and
// the shift state are not carried.
std::uint8_t line_drawing_flag(const CharsetState& charsets) {
  return charsets.active() == Charset::DecSpecialGraphics ? 1 : 0;
}
// Line drawing lands in designation 0, whichever designation was in use at export. A flag other
// than 1 leaves the default state.
CharsetState charsets_from_flag(std::uint8_t flag) {
  CharsetState out;
  if (flag == 1) out.designated[0] = Charset::DecSpecialGraphics;
  return out;
}

// The record carries no line sizes, so a wrap pending at the end of a double-width row cannot be
// said in it: the cursor then goes across as it is shown, without the wrap. One at the right
// margin goes with the margins.
bool wrap_said(const ScreenGrid& grid, std::uint16_t col, bool pending_wrap) {
  // On a grid of 80 columns a wrap pending at column 79 is said, while one at column 39, the end
  // of a double-width row, is dropped. With side margins and `right` at 59, one at column 59 is
  // said too.
  return pending_wrap && (col + 1u == grid.cols || (grid.has_side_margins() && col == grid.right));
}

relay::GridEditState edit_state(const ScreenGrid& grid) {
  relay::GridEditState out;
  // Absent margins mean the full width: import then leaves the ones the new grid was made with.
  if (grid.has_side_margins()) out.side_margins = relay::SideMargins{grid.left, grid.right};
  out.saved_origin_mode = grid.saved.origin_mode;
  return out;
}

void apply_edit_state(const relay::GridEditState& state, ScreenGrid& grid) {
  if (state.side_margins) {
    grid.left = state.side_margins->left;
    grid.right = state.side_margins->right;
  }
  grid.saved.origin_mode = state.saved_origin_mode;
}

relay::ScreenGrid to_relay(const ScreenGrid& grid, ExtrasOut& extras, relay::SnapshotArea area) {
  relay::ScreenGrid out;
  out.cells.reserve(grid.cells.size());
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    // The size before the push is the cell's index: with 80 columns, row 2 column 5 gets 165.
    for (const Cell& cell : grid.row_cells(r)) out.cells.push_back(extras.cell(cell, area, out.cells.size()));
  }
  out.wrapped.assign(grid.rows, false);
  // The grid's flags may be fewer than its rows; rows beyond them stay unwrapped.
  for (std::size_t r = 0; r < std::min<std::size_t>(grid.rows, grid.wrapped.size()); ++r) {
    out.wrapped[r] = grid.wrapped[r] != 0;
  }
  out.cursor_row = grid.row;
  out.cursor_col = grid.col;
  out.pending_wrap = wrap_said(grid, grid.col, grid.pending_wrap);
  out.pen = to_relay(grid.pen);
  // The saved cursor's wrap is judged by its own column, not by the live cursor's. Its origin mode
  // travels in the edit state.
  out.saved = {grid.saved.row, grid.saved.col, to_relay(grid.saved.pen),
               wrap_said(grid, grid.saved.col, grid.saved.pending_wrap),
               line_drawing_flag(grid.saved.charsets)};
  out.scroll_top = grid.top;
  out.scroll_bottom = grid.bottom;
  out.charset = line_drawing_flag(grid.charsets);
  return out;
}

// A validated grid record: exactly cols × rows cells and rows flags.
ScreenGrid from_relay(const relay::ScreenGrid& grid, std::uint16_t cols, std::uint16_t rows, ExtrasIn& extras,
                      relay::SnapshotArea area) {
  ScreenGrid out = new_screen_grid(cols, rows);
  for (std::uint16_t r = 0; r < rows; ++r) {
    auto cells = out.row_cells(r);
    for (std::uint16_t c = 0; c < cols; ++c) {
      const std::size_t index = static_cast<std::size_t>(r) * cols + c;
      cells[c] = from_relay(grid.cells[index]);
      // The cell before it is finished by now, so a right half can copy from it.
      extras.apply(cells[c], area, index, c > 0 ? &cells[c - 1] : nullptr);
    }
    // Needs the complete row, because it compares a cluster with the cells that come after it.
    extras.restore_continuations(cells);
    out.wrapped[r] = grid.wrapped[r] ? 1 : 0;
  }
  measure_written(out);
  out.row = grid.cursor_row;
  out.col = grid.cursor_col;
  out.pending_wrap = grid.pending_wrap;
  out.pen = from_relay(grid.pen);
  // The saved origin mode is still unset here; apply_edit_state supplies it once the grid is in
  // the screen.
  out.saved = SavedCursor{grid.saved.row, grid.saved.col, from_relay(grid.saved.pen),
                          charsets_from_flag(grid.saved.charset), grid.saved.pending_wrap};
  out.top = grid.scroll_top;
  out.bottom = grid.scroll_bottom;
  out.charsets = charsets_from_flag(grid.charset);
  return out;
}

// The newest rows of a history at the screen's width. A row kept at another width (from a resize
// that did not re-wrap) is cut or padded so that the snapshot holds full rows.
relay::SnapshotScrollback export_history(const HistoryRows& rows, const WrapFlags& flags, std::uint16_t cols,
                                         ExtrasOut& extras, relay::SnapshotArea area) {
  relay::SnapshotScrollback out;
  // With ten rows more than the limit the copy starts at row 10, so the oldest are left out.
  const std::size_t first = rows.size() > kSnapshotHistoryRows ? rows.size() - kSnapshotHistoryRows : 0;
  out.lines.reserve(rows.size() - first);
  for (std::size_t i = first; i < rows.size(); ++i) {
    std::vector<Cell> cells = expand_row(rows[i]);
    if (cells.size() != cols) {
      cells.resize(cols, blank_cell());
      // Cutting can part a wide character from its right half: a row of 100 cut to 80 may end in a
      // left half at column 79, which becomes a blank. The test of `cols` keeps back() off an
      // empty row.
      if (cols > 0 && cells.back().width == 2) cells.back() = blank_cell();
    }
    std::vector<relay::Cell> line;
    line.reserve(cells.size());
    // Indexes count from the first exported row, not from the start of the history, since import
    // sees only the exported rows.
    for (const Cell& cell : cells)
      line.push_back(extras.cell(cell, area, out.lines.size() * cols + line.size()));
    out.lines.push_back(std::move(line));
    // Flags are looked up by the row's place in the full history; a row without one counts as not
    // wrapped.
    out.wrapped.push_back(i < flags.size() && flags[i]);
  }
  return out;
}

void import_history(const relay::SnapshotScrollback& history, HistoryRows& rows, WrapFlags& flags,
                    ExtrasIn& extras, relay::SnapshotArea area) {
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < history.lines.size(); ++i) {
    cells.clear();
    for (const relay::Cell& cell : history.lines[i]) {
      // Taken afresh for each cell, because push_back may move the row's storage.
      const Cell* left = cells.empty() ? nullptr : &cells.back();
      Cell imported = from_relay(cell);
      // Gives the same index as export only while all lines have one width, which export_history
      // ensures by cutting and padding.
      extras.apply(imported, area, i * history.lines[i].size() + cells.size(), left);
      cells.push_back(imported);
    }
    extras.restore_continuations(cells);
    // Compressed last, so that the stored row already has its clusters and continuations.
    rows.push_back(compress_row(cells));
    flags.push_back(history.wrapped[i]);
  }
}

// CommandStart and InputStart are the same mark under two names. A kind not listed becomes
// PromptStart, here and in the reverse mapping.
relay::PromptMarkKind to_relay(PromptMarkKind kind) {
  switch (kind) {
    case PromptMarkKind::CommandStart:
      return relay::PromptMarkKind::InputStart;
    case PromptMarkKind::OutputStart:
      return relay::PromptMarkKind::OutputStart;
    case PromptMarkKind::CommandFinished:
      return relay::PromptMarkKind::CommandFinished;
    default:
      return relay::PromptMarkKind::PromptStart;
  }
}

PromptMarkKind from_relay(relay::PromptMarkKind kind) {
  switch (kind) {
    case relay::PromptMarkKind::InputStart:
      return PromptMarkKind::CommandStart;
    case relay::PromptMarkKind::OutputStart:
      return PromptMarkKind::OutputStart;
    case relay::PromptMarkKind::CommandFinished:
      return PromptMarkKind::CommandFinished;
    default:
      return PromptMarkKind::PromptStart;
  }
}

}  // namespace

expected<relay::SnapshotScreen, relay::SnapshotValidationError> export_screen_snapshot(
    const TerminalScreen& screen) {
  relay::SnapshotScreen out;
  ExtrasOut extras(screen, out.cell_extras);
  using Area = relay::SnapshotArea;
  out.primary = to_relay(screen.primary, extras, Area::Primary);
  out.alternate = to_relay(screen.alternate, extras, Area::Alternate);
  out.active_screen = screen.alternate_active ? relay::ActiveScreen::Alternate : relay::ActiveScreen::Primary;
  out.primary_scrollback = export_history(screen.primary_scrollback, screen.primary_scrollback_wrapped,
                                          screen.cols, extras, Area::PrimaryScrollback);
  out.alternate_scrollback = export_history(screen.alternate_scrollback, screen.alternate_scrollback_wrapped,
                                            screen.cols, extras, Area::AlternateScrollback);
  // Clamped while still 64 bits wide, so that the narrowing cast cannot wrap a huge limit round to
  // a small one.
  out.scrollback_limit = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(screen.scrollback_limit, relay::kMaxSnapshotScrollbackLimit));
  // Filled by position, so this order has to match the fields of relay::TerminalModes; import
  // reads them by name.
  out.modes = {screen.app_cursor_keys,    screen.origin_mode,     screen.autowrap,
               screen.alternate_scroll,   screen.mouse_x10,       screen.mouse_normal,
               screen.mouse_button_event, screen.mouse_any_event, screen.focus_events,
               screen.mouse_sgr,          screen.bracketed_paste, screen.synchronized_output,
               screen.win32_input_mode};
  out.cursor_visible = screen.cursor_visible;
  // Cast by value here and back in import, so both CursorStyle enums have to number their styles
  // alike.
  out.cursor_style = static_cast<relay::CursorStyle>(screen.cursor_style);
  out.title = screen.title;
  out.last_char = static_cast<char32_t>(screen.last_printed);
  out.tab_stops = screen.tab_stops;
  out.current_hyperlink = screen.current_link;
  out.hyperlinks = screen.hyperlinks;
  // Marks outside the screen are left out: with 80 columns, one at column 80 is dropped.
  for (const PromptMark& mark : screen.prompt_marks) {
    if (mark.row < screen.rows && mark.col < screen.cols) {
      out.prompt_marks.push_back({to_relay(mark.kind), mark.row, mark.col, mark.exit_code});
    }
  }
  // Over the limit, the marks at the front of the list go and the last ones stay. This comes after
  // the filter, so that dropped marks do not use up the limit.
  if (out.prompt_marks.size() > relay::kMaxSnapshotPromptMarks) {
    out.prompt_marks.erase(
        out.prompt_marks.begin(),
        out.prompt_marks.end() - static_cast<std::ptrdiff_t>(relay::kMaxSnapshotPromptMarks));
  }
  out.grapheme_clusters = screen.grapheme_clusters;
  const ScreenGrid& active = screen.active_grid();
  // Also filled by position. The held place is reduced to whether it is the active cursor's cell,
  // and import sets it from that cursor again.
  out.edit_state = {screen.insert_mode,
                    screen.reverse_video,
                    screen.side_margin_mode,
                    screen.joiner_open,
                    screen.held_at_margin == CellPlace{active.row, active.col},
                    edit_state(screen.primary),
                    edit_state(screen.alternate)};
  out.keep_alternate_scrollback = screen.keep_alternate_scrollback;
  // The record says whether a width change re-wraps the grids, the opposite of keeping the screen.
  out.reflow_on_resize = !screen.keep_screen_on_resize;

  // Uses the check that import starts with, so a screen the record cannot carry fails here, at the
  // sender.
  if (auto checked = relay::validate_snapshot_grid(out, screen.cols, screen.rows); !checked) {
    return fail(checked.error());
  }
  return out;
}

expected<TerminalScreen, relay::SnapshotValidationError> import_screen_snapshot(
    std::uint16_t cols, std::uint16_t rows, relay::SnapshotScreen snapshot) {
  if (auto checked = relay::validate_snapshot_grid(snapshot, cols, rows); !checked)
    return fail(checked.error());

  // The grids are built from the snapshot alone, each record's cells released once copied, so
  // that no more than one record and the screen are held at once.
  TerminalScreen screen = new_terminal_screen(0, 0);
  screen.cols = cols;
  screen.rows = rows;
  // Read by the import of each row.
  screen.grapheme_clusters = snapshot.grapheme_clusters;
  ExtrasIn extras(screen, snapshot.cell_extras);
  using Area = relay::SnapshotArea;
  // The areas have to be read in the order export wrote them, because the shared `extras` never
  // goes back.
  screen.primary = from_relay(snapshot.primary, cols, rows, extras, Area::Primary);
  snapshot.primary = {};
  screen.alternate = from_relay(snapshot.alternate, cols, rows, extras, Area::Alternate);
  snapshot.alternate = {};
  screen.alternate_active = snapshot.active_screen == relay::ActiveScreen::Alternate;
  screen.keep_alternate_scrollback = snapshot.keep_alternate_scrollback;
  screen.keep_screen_on_resize = !snapshot.reflow_on_resize;
  import_history(snapshot.primary_scrollback, screen.primary_scrollback, screen.primary_scrollback_wrapped,
                 extras, Area::PrimaryScrollback);
  // The screen keeps an alternate history only while the alternate screen is shown and kept.
  if (screen.alternate_active && screen.keep_alternate_scrollback) {
    // As the last area, it can be skipped without upsetting the extras of another.
    import_history(snapshot.alternate_scrollback, screen.alternate_scrollback,
                   screen.alternate_scrollback_wrapped, extras, Area::AlternateScrollback);
  }
  screen.scrollback_limit = snapshot.scrollback_limit;
  // Must come before the next line, which moves the title out of the snapshot.
  screen.display_title = normalize_title(snapshot.title);
  screen.title = std::move(snapshot.title);
  screen.tab_stops = std::move(snapshot.tab_stops);
  screen.hyperlinks = std::move(snapshot.hyperlinks);
  reset_hyperlink_index(screen);
  for (const relay::PromptMark& mark : snapshot.prompt_marks) {
    screen.prompt_marks.push_back({mark.exit_code, mark.row, mark.col, from_relay(mark.kind)});
  }
  screen.last_printed = static_cast<std::uint32_t>(snapshot.last_char);
  screen.current_link = snapshot.current_hyperlink;
  const relay::TerminalModes& modes = snapshot.modes;
  screen.app_cursor_keys = modes.application_cursor_keys;
  screen.origin_mode = modes.origin_mode;
  screen.autowrap = modes.autowrap;
  screen.alternate_scroll = modes.alternate_scroll;
  screen.mouse_x10 = modes.mouse_x10;
  screen.mouse_normal = modes.mouse_normal;
  screen.mouse_button_event = modes.mouse_button_event;
  screen.mouse_any_event = modes.mouse_any_event;
  screen.focus_events = modes.focus_events;
  screen.mouse_sgr = modes.mouse_sgr;
  screen.bracketed_paste = modes.bracketed_paste;
  screen.synchronized_output = modes.synchronized_output;
  screen.win32_input_mode = modes.win32_input_mode;
  const relay::EditState& edit = snapshot.edit_state;
  screen.insert_mode = edit.insert_mode;
  screen.reverse_video = edit.reverse_video;
  screen.side_margin_mode = edit.side_margin_mode;
  screen.joiner_open = edit.joiner_open;
  // Relies on alternate_active and both grids being in place, since the position is read from the
  // active grid's cursor.
  if (edit.held_at_margin) screen.held_at_margin = {screen.active_grid().row, screen.active_grid().col};
  // Has to follow the building of the grids, which replaces each one whole, margins and saved
  // cursor included.
  apply_edit_state(edit.primary, screen.primary);
  apply_edit_state(edit.alternate, screen.alternate);
  screen.cursor_visible = snapshot.cursor_visible;
  screen.cursor_style = static_cast<CursorStyle>(snapshot.cursor_style);
  return screen;
}

}  // namespace velbrin::vt
