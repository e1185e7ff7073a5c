#include "vt/reflow.h"
#include "vt/reflow_reference.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "vt/cell_fill.h"
#include "vt/reflow_line_count.h"
#include "vt/reflow_rows.h"
#include "vt/reflow_text_line.h"

namespace velbrin::vt {
namespace {

constexpr Cell kDefaultBlank = blank_cell();
// Rows a re-wrap's ring holds beyond those kept: the line being cut when the overflow is released.
constexpr std::size_t kLineRoom = 256;
// The most rows one source row is expected to become when the history is reserved.
constexpr std::size_t kReservedSplit = 2;

[[noreturn]] void out_of_bounds() {
  std::fputs("Out of bounds access\n", stderr);
  std::abort();
}

void require_flags_for_every_row(const TerminalScreen& screen) {
  if (screen.primary_scrollback_wrapped.size() < screen.primary_scrollback.size()) out_of_bounds();
}

// Output rows of a re-wrap, compressed, with their flags, made in place in a ring that becomes the
// history. Rows before `released` are gone: they fell off the far end of the history as soon as
// that was certain (their storage went back to the pool), or were never made at all.
struct WrappedRows {
  HistoryRows rows;  // rows [released, total())
  WrapFlags wrapped;
  RowPool pool;
  std::size_t released = 0;
  // A wide character was cut to one narrow cell (for a one-column row).
  bool narrowed_wide = false;
  // The cells of a row being remade.
  std::vector<Cell> scratch;

  // While the grid's lines are cut (see cut_grid_lines), the ring keeps only the newest
  // `keep_newest` rows, and rows from `kept_end` on are counted, not kept.
  std::size_t keep_newest = SIZE_MAX;
  std::size_t kept_end = SIZE_MAX;
  std::size_t counted = 0;
  // Set while the grid's lines are cut: the height of the rebuilt grid and where its lines start.
  std::optional<std::size_t> grid_height;
  std::size_t grid_start = 0;

  // Rows emitted, the ones dropped, never made or only counted included.
  std::size_t total() const { return released + rows.size() + counted; }
  ScrollbackRow& row(std::size_t index) { return rows[index - released]; }
  bool flag(std::size_t index) const { return wrapped[index - released] != 0; }
  // A new blank row at the end, for the caller to write (the ring never forgets its rows).
  ScrollbackRow& add(bool flag) {
    if (rows.size() >= keep_newest) release_before(released + rows.size() - keep_newest + 1);
    wrapped.push_back(flag ? 1 : 0);
    return rows.extend_back();
  }

  // The grid's lines are about to be cut into a grid of `height` rows, with `limit` history rows
  // above it. The rows kept reach back at most `limit` rows from the grid's top, which is at most
  // `height` rows above the cursor's row; while that row is still to come (or is the last row
  // made, when it lands nowhere), the rows before the newest `limit` + `height` + 1 are let go as
  // they are made: a wide grid narrowed to a column makes a row per cell, nearly all let go.
  void cut_grid_lines(std::size_t height, std::uint64_t limit) {
    grid_height = height;
    grid_start = total();
    keep_newest = saturating_add(limit, height + 1);
  }
  // The cursor's row was made: the grid shows no row from `height` rows after it on (nor after
  // the grid's first row), and the rows that the history keeps are all among those made by now.
  void cursor_placed(std::size_t row) {
    if (!grid_height) return;
    keep_newest = SIZE_MAX;
    kept_end = std::max(row, grid_start) + *grid_height;
  }
  // Whether the next row is only counted (see kept_end), so need not be made.
  bool count_only() {
    if (total() < kept_end) return false;
    ++counted;
    return true;
  }
  // Only counted rows leave no trace: the rows after `end` go.
  void drop_after(std::size_t end) {
    counted = 0;
    while (!rows.empty() && total() > end) {
      rows.pop_back();
      wrapped.pop_back();
    }
  }

  // Room for the rows of `source_rows` rows of `old_width` cells at `width`, of which the ring
  // holds about `keep` at a time, so that it is not regrown (and its pages faulted in again)
  // while the re-wrap runs. Rows are counted as splitting in two at most: the ring grows for any
  // more, which a narrowed row of blanks or short text never needs (room for the worst case, a
  // wide grid narrowed to one column, would hold hundreds of megabytes of empty rows).
  void reserve_for(std::size_t source_rows, std::size_t old_width, std::size_t width, std::size_t keep) {
    const std::size_t per_row =
        width == 0 ? 1 : std::clamp<std::size_t>((old_width + width - 1) / width, 1, kReservedSplit);
    const std::size_t room =
        std::min<std::size_t>(source_rows * per_row, saturating_add(keep, kLineRoom)) + 1;
    rows.reserve(room);
    wrapped.reserve(room);
  }

  void release_before(std::size_t index) {
    for (; released < index && !rows.empty(); ++released) {
      pool.give(std::move(rows.front()));
      rows.pop_front();
      wrapped.pop_front();
    }
  }
};

// Makes the last column of a row the blank a wide character leaves when it moves to the next row.
void mark_wrap_pad(ScrollbackRow& row, WrappedRows& out) {
  std::vector<Cell>& cells = out.scratch;
  cells.resize(row.width);
  expand_row_into(row, cells);
  cells.back() = wrap_pad_cell(Pen{});
  out.pool.give(std::move(row));
  row = ScrollbackRow();
  padded_row(cells, cells.size(), out.pool, row);
}

// Appends a history row to the line it belongs to, without the blank a wide character that moved
// on to the next row left at its end.
template <class Line>
void append_history_row(Line& line, ScrollbackRow& row, bool flag) {
  if (flag && ends_in_wrap_pad(row)) --row.width;
  line.append_history_row(row, !flag);
}

struct CursorPlace {
  std::size_t row = 0;
  std::uint16_t col = 0;
};

// Splits the first `length` cells of a trimmed line into rows of `width` cells. When `cursor`
// is given (an offset into the line), returns where it lands.
template <class Line>
std::optional<CursorPlace> split_line(Line& line, std::size_t length, std::uint16_t width, WrappedRows& out,
                                      std::optional<std::size_t> cursor) {
  std::optional<CursorPlace> place;
  if (length == 0) {
    if (!out.count_only()) padded_row({}, width, out.pool, out.add(false));
    if (cursor) {
      place = CursorPlace{out.total() - 1, 0};
      out.cursor_placed(place->row);
    }
    return place;
  }
  std::size_t i = 0;
  while (i < length) {
    const std::size_t start = i;
    if (line.cell_width(i) == 2 && width < 2) {
      // A one-column row cannot hold a wide character: it stays as one narrow cell.
      Cell narrow = line.cell(i);
      narrow.width = 1;
      out.narrowed_wide = true;
      ++i;
      while (i < length && line.cell_width(i) == 0) ++i;
      if (!out.count_only())
        padded_row(std::span<const Cell>(&narrow, 1), width, out.pool, out.add(i < length));
    } else {
      i = line.row_end(start, width, length);
      if (!out.count_only()) {
        ScrollbackRow& row = out.add(i < length);
        line.row(start, i, width, out.pool, row);
        // Cut before a wide character: the blank it leaves is no text of the line.
        if (i < length && i - start < width) mark_wrap_pad(row, out);
      }
    }
    if (cursor && !place && start <= *cursor && (*cursor < i || (i == length && *cursor == length))) {
      place = CursorPlace{out.total() - 1,
                          static_cast<std::uint16_t>(std::min<std::size_t>(*cursor - start, width - 1))};
      out.cursor_placed(place->row);
    }
  }
  return place;
}

// Splits the whole of `line` but its trailing default blanks.
template <class Line>
void split_whole_line(Line& line, std::uint16_t width, WrappedRows& out) {
  split_line(line, line.trimmed_length(0), width, out, std::nullopt);
}

// A history row that is a whole line by itself is split straight from its stored cells (when
// they are stored as cells). With a line form that allows it, one that fits the new width as it is
// is moved over whole: cut again it would come out the same, its width aside.
template <class Line>
bool split_lone_row(ScrollbackRow& row, bool flag, const Line& line, std::uint16_t width, WrappedRows& out) {
  if (!Line::kSplitsLoneRowsInPlace) return false;
  if (flag || !line.empty() || !(row.fill == kDefaultBlank)) return false;
  if (Line::kMovesShortLoneRows && row.stored() <= row.width && row.stored() < width) {
    row.width = width;
    row.fill = kDefaultBlank;
    out.add(false) = std::move(row);
    return true;
  }
  if (row.compact()) return false;
  const std::span<const Cell> cells(row.cells.data(), std::min<std::size_t>(row.cells.size(), row.width));
  CellSpanLine lone(cells);
  split_line(lone, trim_trailing(cells.data(), cells.size(), kDefaultBlank), width, out, std::nullopt);
  return true;
}

// An empty line of the form `Line` for a re-wrap of `screen`.
template <class Line>
Line new_line(const TerminalScreen& screen) {
  if constexpr (std::is_constructible_v<Line, const ClusterTable&>) {
    return Line(screen.clusters);
  } else {
    return Line();
  }
}

// Where column `col` of a grid row of `cells` lands in `line` once the row is appended.
template <class Line>
std::size_t appended_column(const Line& line, std::span<const Cell> cells, std::size_t col) {
  if constexpr (requires { line.appended_column(cells, col); }) {
    return line.appended_column(cells, col);
  } else {
    return col;
  }
}

// Narrowed wide characters stay known as such until a re-wrap to two columns or more, which
// widens them again.
void note_narrowed(TerminalScreen& screen, std::uint16_t width, const WrappedRows& out) {
  screen.wide_narrowed_by_reflow = width < 2 && (screen.wide_narrowed_by_reflow || out.narrowed_wide);
}

// Makes rows [0, end) the primary history (which the re-wrap emptied), keeping the newest
// `scrollback_limit` and counting the others as discarded. The rows after them go.
void store_history(TerminalScreen& screen, WrappedRows& out, std::size_t end) {
  const std::size_t first = end > screen.scrollback_limit ? end - screen.scrollback_limit : 0;
  const std::uint64_t dropped = std::max(first, out.released);
  out.drop_after(end);
  out.release_before(first);
  // Room was reserved for the rows the history had: widened, it holds fewer, and every slot of
  // the room left over is a row that costs memory until the history is re-wrapped again.
  if (out.rows.capacity() - out.rows.size() > out.rows.size() / 8) {
    out.rows.shrink_to_fit();
    out.wrapped.shrink_to_fit();
  }
  std::swap(screen.primary_scrollback, out.rows);
  std::swap(screen.primary_scrollback_wrapped, out.wrapped);
  screen.scrollback_discarded_total = saturating_add(screen.scrollback_discarded_total, dropped);
}

// Releases the rows that are certain to fall off the history: `slack` bounds how far the rows
// that will stay on screen can reach back before the rows emitted so far.
void release_overflow(const TerminalScreen& screen, WrappedRows& out, std::size_t slack) {
  const std::uint64_t keep = saturating_add(screen.scrollback_limit, slack);
  if (out.total() > keep) out.release_before(out.total() - keep);
}

// Feeds the history rows, oldest first, to `on_row(row, flag)`, emptying the history as it goes.
// With a line form that allows it, the oldest lines whose rows would all fall off at once (up to
// `keep` rows after them) are not fed: their rows are counted in `out` as made and released.
template <class Line, class OnRow>
void drain_history(TerminalScreen& screen, std::uint16_t width, std::uint64_t keep, WrappedRows& out,
                   OnRow&& on_row) {
  require_flags_for_every_row(screen);
  HistoryRows& history = screen.primary_scrollback;
  LostLines lost;
  // Counting costs about an eighth of a re-wrap: it is tried only when cutting each history row
  // into (old width / new width) rows would already overflow what is kept by a quarter.
  const std::uint64_t at_least =
      history.size() * static_cast<std::uint64_t>(width == 0 ? 0 : screen.cols / width);
  if (Line::kSkipsLostLines && at_least > saturating_add(keep, keep / 4)) {
    lost = lost_history_lines(history, screen.primary_scrollback_wrapped, width, keep);
  }
  out.released = lost.new_rows;
  for (std::size_t i = 0; i < history.size(); ++i) {
    if (i >= lost.history_rows) on_row(history[i], static_cast<bool>(screen.primary_scrollback_wrapped[i]));
    out.pool.give(std::move(history[i]));
  }
  // The rows' cells went to the pool and their texts are freed with this ring, whose place the
  // ring of new rows takes.
  history.forget_all();
  screen.primary_scrollback_wrapped.clear();
}

// History-only regime: re-wraps the history alone.
template <class Line>
void rewrap_history(TerminalScreen& screen, std::uint16_t width) {
  WrappedRows out;
  out.reserve_for(screen.primary_scrollback.size(), screen.cols, width, screen.scrollback_limit);
  Line line = new_line<Line>(screen);
  bool newest_flag = false;
  drain_history<Line>(screen, width, screen.scrollback_limit, out, [&](ScrollbackRow& row, bool flag) {
    newest_flag = flag;
    if (!split_lone_row(row, flag, line, width, out)) {
      append_history_row(line, row, flag);
      if (flag) return;
      split_whole_line(line, width, out);
      line.clear();
    }
    release_overflow(screen, out, 0);
  });
  if (newest_flag) split_whole_line(line, width, out);
  if (newest_flag && !out.wrapped.empty()) out.wrapped.back() = true;
  note_narrowed(screen, width, out);
  store_history(screen, out, out.total());
}

struct RewrappedPlaces {
  std::size_t total = 0;        // output rows
  std::size_t written_end = 0;  // one past the last row with content or the cursor
  std::size_t old_top = 0;      // where the old grid's top row begins
  std::size_t cursor_row = 0;
  std::size_t height = 0;
};

// How many output rows go to the history. The blank rows below what was written are given up
// before any written row leaves the screen: a shorter screen keeps its top, and scrolls only as
// far as the cursor's row or the last written row needs. A taller one takes as many rows back
// from the history as it keeps blank rows below.
std::size_t rows_to_history(const RewrappedPlaces& at) {
  const auto rows_above = [&](std::size_t end) { return end > at.height ? end - at.height : 0; };
  const std::size_t keeping_top = std::min(at.old_top, rows_above(at.total));
  const std::size_t keeping_written = std::min(at.cursor_row, rows_above(at.written_end));
  return std::max(keeping_top, keeping_written);
}

// The saved cursor moves with the text (a full-screen program keeps the shell's cursor there while
// the window is resized under it): standing where the cursor stood, it goes where the cursor went;
// elsewhere it moves by as many rows.
void follow_text_with_saved_cursor(const ScreenGrid& before, ScreenGrid& after) {
  if (after.rows == 0) return;
  SavedCursor& saved = after.saved;
  if (saved.row == before.row && saved.col == before.col) {
    saved.row = after.row;
    saved.col = after.col;
    return;
  }
  const int moved = static_cast<int>(after.row) - static_cast<int>(before.row);
  saved.row = static_cast<std::uint16_t>(std::clamp(static_cast<int>(saved.row) + moved, 0, after.rows - 1));
}

// Whole-text regime: history and primary grid are re-wrapped as one text and the primary grid is
// rebuilt at the new size.
template <class Line>
void rewrap_primary(TerminalScreen& screen, std::uint16_t width, std::uint16_t height) {
  ScreenGrid& grid = screen.primary;
  WrappedRows out;
  Line line = new_line<Line>(screen);
  std::optional<std::size_t> cursor_offset;  // set once the cursor's row joins the current line
  std::optional<CursorPlace> cursor;
  std::size_t written_end = 0;  // one past the last output row that holds any content

  const auto finish_line = [&] {
    const std::size_t keep = cursor_offset.value_or(0);
    const std::size_t length = line.trimmed_length(keep);
    const auto place = split_line(line, length, width, out, cursor_offset);
    if (length > 0) written_end = out.total();
    if (cursor_offset) cursor = place;
    cursor_offset.reset();
    line.clear();
  };

  // Every line that starts in the grid adds at least one row after the history's rows, so the
  // rows that stay on screen begin at most `slack` rows before the end of the history's lines.
  std::size_t grid_lines = 0;
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const bool continues =
        r == 0 ? !screen.primary_scrollback_wrapped.empty() && screen.primary_scrollback_wrapped.back()
               : static_cast<std::size_t>(r - 1) < grid.wrapped.size() && grid.wrapped[r - 1] != 0;
    if (!continues) ++grid_lines;
  }
  const std::size_t slack = height > grid_lines ? height - grid_lines : 0;
  // The grid's rows are cut after the last release.
  const std::size_t grid_rows =
      static_cast<std::size_t>(grid.rows) * std::max<std::size_t>(1, (screen.cols + width - 1) / width);
  out.reserve_for(screen.primary_scrollback.size() + grid.rows, screen.cols, width,
                  saturating_add(screen.scrollback_limit, slack + grid_rows));

  drain_history<Line>(screen, width, saturating_add(screen.scrollback_limit, slack), out,
                      [&](ScrollbackRow& row, bool flag) {
                        if (!split_lone_row(row, flag, line, width, out)) {
                          append_history_row(line, row, flag);
                          if (flag) return;
                          finish_line();
                        }
                        release_overflow(screen, out, slack);
                      });
  // Where the old grid's top row now begins (the start of its line).
  const std::size_t old_top = out.total();
  out.cut_grid_lines(height, screen.scrollback_limit);
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    auto cells = grid.row_cells(r);
    const bool flag = r < grid.wrapped.size() && grid.wrapped[r] != 0;
    // The blank a wide character left when it moved on to the next row is no text of the line.
    if (flag && !cells.empty() && is_wrap_pad(cells.back())) cells = cells.first(cells.size() - 1);
    if (r == grid.row) cursor_offset = line.size() + appended_column(line, cells, grid.col);
    line.append_cells(cells);
    if (!flag || r + 1 == grid.rows) finish_line();
  }
  if (!line.empty()) finish_line();  // the history's last line continued into an empty grid

  const std::size_t total = out.total();
  const std::size_t cursor_row = cursor ? cursor->row : (total == 0 ? 0 : total - 1);
  const std::size_t to_history = rows_to_history({.total = total,
                                                  .written_end = std::max(written_end, cursor_row + 1),
                                                  .old_top = old_top,
                                                  .cursor_row = cursor_row,
                                                  .height = height});

  ScreenGrid rebuilt = new_screen_grid(width, height);
  rebuilt.saved = grid.saved;
  rebuilt.pen = grid.pen;
  rebuilt.charsets = grid.charsets;
  for (std::size_t r = 0; r < height && to_history + r < total; ++r) {
    const ScrollbackRow& row = out.row(to_history + r);
    expand_row_into(
        row, rebuilt.row_cells(static_cast<std::uint16_t>(r)).first(std::min<std::size_t>(row.width, width)));
    rebuilt.wrapped[r] = out.flag(to_history + r) ? 1 : 0;
  }
  note_narrowed(screen, width, out);
  store_history(screen, out, to_history);
  measure_written(rebuilt);
  if (height > 0) {
    rebuilt.row = static_cast<std::uint16_t>(std::min<std::size_t>(height - 1, cursor_row - to_history));
  }
  rebuilt.col = cursor ? cursor->col : 0;
  follow_text_with_saved_cursor(grid, rebuilt);
  grid = std::move(rebuilt);
}

std::uint32_t cap_u32(std::size_t value) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(value, UINT32_MAX));
}

// A row beyond the flag queue counts as ending its line.
bool row_flag(const WrapFlags& flags, std::size_t row) { return row < flags.size() && flags[row]; }

std::uint64_t row_width(const TerminalScreen& screen, std::size_t row) {
  return std::max<std::uint64_t>(screen.primary_scrollback[row].width, 1);
}

}  // namespace

void resize_grid(ScreenGrid& grid, std::uint16_t old_cols, std::uint16_t cols, std::uint16_t rows) {
  ScreenGrid resized = new_screen_grid(cols, rows);
  const std::uint16_t copy_rows = std::min(grid.rows, rows);
  const std::size_t copy_cols = std::min<std::size_t>({cols, old_cols, grid.cols});
  for (std::uint16_t r = 0; r < copy_rows; ++r) {
    const auto from = grid.row_cells(r);
    std::copy_n(from.begin(), copy_cols, resized.row_cells(r).begin());
    resized.wrapped[r] = r < grid.wrapped.size() ? grid.wrapped[r] : 0;
  }
  measure_written(resized);
  resized.saved = grid.saved;
  resized.pen = grid.pen;
  resized.charsets = grid.charsets;
  resized.row = grid.row >= rows ? static_cast<std::uint16_t>(rows == 0 ? 0 : rows - 1) : grid.row;
  resized.col = grid.col >= cols ? static_cast<std::uint16_t>(cols == 0 ? 0 : cols - 1) : grid.col;
  grid = std::move(resized);
}

namespace {

template <class Line>
void reflow_screen_as(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows) {
  const bool changed = cols != screen.cols || rows != screen.rows;
  const std::uint16_t old_cols = screen.cols;
  bool primary_rebuilt = false;
  if (changed && cols != 0 && screen.cols != 0) {
    if (screen.keep_screen_on_resize) {
      if (cols != screen.cols && !screen.primary_scrollback.empty()) rewrap_history<Line>(screen, cols);
    } else {
      // A change of the height alone goes the same way: the rows above the cursor move into the
      // history and come back from it, instead of the grid being cut below (losing the cursor's
      // row and the output above it) or padded with blank rows.
      rewrap_primary<Line>(screen, cols, rows);
      primary_rebuilt = true;
    }
  }
  if (!primary_rebuilt) resize_grid(screen.primary, old_cols, cols, rows);
  resize_grid(screen.alternate, old_cols, cols, rows);
  repair_wide_pairs(screen.primary, cols, rows);
  repair_wide_pairs(screen.alternate, cols, rows);
  screen.cols = cols;
  screen.rows = rows;
  if (changed) reset_scroll_log(screen);
  screen.tab_stops = default_tab_stops(cols);
  record_change(screen);
}

}  // namespace

void reflow_screen(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows) {
  if (screen.wide_narrowed_by_reflow && cols >= 2)
    return reflow_screen_as<WideningCellLine>(screen, cols, rows);
  reflow_screen_as<TextLine>(screen, cols, rows);
}

void reflow_screen_through_cells(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows) {
  if (screen.wide_narrowed_by_reflow && cols >= 2)
    return reflow_screen_as<WideningCellLine>(screen, cols, rows);
  reflow_screen_as<CellLine>(screen, cols, rows);
}

HistoryView resize_screen_keeping_view(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows,
                                       HistoryView view) {
  if (view.scroll_offset == 0 || !screen.keep_screen_on_resize || screen.alternate_active ||
      cols == screen.cols || screen.primary_scrollback.empty()) {
    reflow_screen(screen, cols, rows);
    const std::uint32_t length = cap_u32(screen.alternate_active ? screen.alternate_scrollback.size()
                                                                 : screen.primary_scrollback.size());
    if (view.scroll_offset <= length) return view;
    return {0, length};
  }

  const std::size_t length = screen.primary_scrollback.size();
  const auto& flags = screen.primary_scrollback_wrapped;
  const std::size_t top = view.scroll_offset > length ? 0 : length - view.scroll_offset;
  std::size_t line_start = top;
  while (line_start > 0 && row_flag(flags, line_start - 1)) --line_start;
  std::uint64_t offset = 0;
  for (std::size_t r = line_start; r < top; ++r)
    offset = saturating_add(offset, screen.primary_scrollback[r].width);
  offset = saturating_add(offset, std::min<std::uint64_t>(view.anchor_column, row_width(screen, top) - 1));
  std::size_t lines_after = 0;
  for (std::size_t r = line_start; r + 1 < length; ++r) {
    if (!row_flag(flags, r)) ++lines_after;
  }

  reflow_screen(screen, cols, rows);

  const std::size_t new_length = screen.primary_scrollback.size();
  std::vector<std::size_t> line_starts;
  if (new_length > 0) line_starts.push_back(0);
  for (std::size_t r = 0; r + 1 < new_length; ++r) {
    if (!row_flag(screen.primary_scrollback_wrapped, r)) line_starts.push_back(r + 1);
  }
  if (line_starts.size() <= lines_after) return {0, cap_u32(new_length)};

  const std::size_t line = line_starts.size() - 1 - lines_after;
  const std::size_t first = line_starts[line];
  const std::size_t end = line + 1 < line_starts.size() ? line_starts[line + 1] : new_length;
  if (first >= end) return {0, cap_u32(new_length - first)};
  std::uint64_t before = 0;
  std::size_t t = first;
  for (; t + 1 < end; ++t) {
    const std::uint64_t w = row_width(screen, t);
    if (before + w > offset) break;
    before += w;
  }
  return {std::min(row_width(screen, t) - 1, offset - before), cap_u32(new_length - t)};
}

}  // namespace velbrin::vt
