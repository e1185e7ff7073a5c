#include "vt/edit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <utility>

#include "vt/ascii_cells.h"
#include "vt/cell_extras.h"
#include "vt/cell_fill.h"
#include "vt/char_width.h"
#include "vt/cluster_join.h"
#include "vt/control.h"
#include "vt/margin_scroll.h"
#include "vt/pair_edges.h"
#include "vt/plain_rows.h"
#include "vt/sgr.h"
#include "vt/span_write.h"

namespace velbrin::vt {
namespace {

// Writes default blanks over the old cells of the row whose blanking was deferred.
void settle_deferred_blank(ScreenGrid& grid) {
  if (grid.deferred_row == ScreenGrid::kNoRow) return;
  fill_cells(grid.cells.data() + std::size_t{grid.deferred_row} * grid.cols, grid.deferred_end, blank_cell());
  grid.deferred_row = ScreenGrid::kNoRow;
}

// Every cell of logical row `r` becomes `value`, written into the row when it is next reached; a
// row of default blanks is one already. The caller stamps the row's damage.
void fill_row(ScreenGrid& grid, std::uint16_t r, const Cell& value) {
  // A row's fill stands for all its cells, which a waiting margin scroll must not move later.
  grid.settle_margin_scroll();
  const std::uint16_t storage = grid.row_map[r];
  if (storage == grid.deferred_row) settle_deferred_blank(grid);
  const bool blank = is_default_blank(value);
  if (blank && grid.written_end(r) == 0 && !grid.fills.pending(storage)) return;
  grid.fills.set(storage, value, grid.written_end(r));
  grid.set_written(r, blank ? 0 : grid.cols);
}

// Blanks columns [from, to) of a row with `value`, keeping pairs and the wrap flag consistent.
void blank_span(ScreenGrid& grid, std::uint16_t r, std::size_t from, std::size_t to, const Cell& value) {
  if (to == grid.cols) grid.wrapped[r] = 0;
  if (from == 0 && to == grid.cols) {
    fill_row(grid, r, value);
    grid.damage.touch(grid.row_map[r]);
    return;
  }
  // Past the written extent default blanks are there already (and no pair reaches across it).
  const std::size_t end =
      is_default_blank(value) ? std::min(to, std::max<std::size_t>(from, grid.written_end(r))) : to;
  if (end == from) return;
  auto row = grid.row_cells(r);
  fill_cells(row.data() + from, end - from, value);
  // Cells that change when a broken pair is mended lie before the extent already.
  fix_pair_edge(row, from);
  fix_pair_edge(row, to);
  grid.note_blanked(r, from, to, value);
}

void blank_row(ScreenGrid& grid, std::uint16_t r, const Cell& value) {
  fill_row(grid, r, value);
  grid.damage.touch(grid.row_map[r]);
  grid.wrapped[r] = 0;
  grid.set_line_size(r, LineSize::Single);
}

// Whether blank_cell(pen) is the default blank, byte for byte.
bool blanks_by_default(const Pen& pen) {
  static_assert(sizeof(Color) == 4);
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  std::memcpy(&fg, &pen.fg, sizeof(fg));
  std::memcpy(&bg, &pen.bg, sizeof(bg));
  return (fg | bg | (pen.attrs & attrs::RENDITION)) == 0;
}

// blank_row in default blanks, deferred: the row counts as blank (extent, wrap flag, damage) while
// its old cells wait for the text written next.
void defer_blank_row(ScreenGrid& grid, std::uint16_t r) {
  const std::uint16_t storage = grid.row_map[r];
  grid.deferred_end = grid.written_end(r);
  grid.deferred_row = storage;
  grid.damage.touch(storage);
  grid.set_written(r, 0);
  grid.wrapped[r] = 0;
  grid.set_line_size(r, LineSize::Single);
}

// Defers the blanking of rows scrolled in for the length of one print; nothing stays deferred
// after it.
class DeferredBlanking {
 public:
  explicit DeferredBlanking(ScreenGrid& grid) : grid_(grid) { grid_.defer_blanking = true; }
  DeferredBlanking(const DeferredBlanking&) = delete;
  DeferredBlanking& operator=(const DeferredBlanking&) = delete;
  ~DeferredBlanking() {
    grid_.defer_blanking = false;
    settle_deferred_blank(grid_);
  }

 private:
  ScreenGrid& grid_;
};

bool is_empty(const ScreenGrid& grid) { return grid.cols == 0 || grid.rows == 0; }

// Moves the cells from the cursor to the right margin right by `count` (the last ones are lost)
// and blanks the cells opened at the cursor with the pen. Nothing moves with the cursor outside
// the margins.
void make_room(ScreenGrid& grid, std::size_t count) {
  if (!grid.inside_side_margins(grid.col)) return;
  const std::size_t c = grid.col;
  const std::size_t end = grid.right + 1u;
  const std::size_t n = std::min<std::size_t>(count, end - c);
  auto row = grid.row_cells(grid.row);
  split_pair_across(row, end);
  std::move_backward(row.begin() + c, row.begin() + end - n, row.begin() + end);
  fill_cells(row.data() + c, n, blank_cell(grid.pen));
  grid.mark_written(grid.row, end);
  fix_pair_edge(row, c);
  fix_pair_edge(row, c + n);
  fix_pair_edge(row, end);
}

// `end` is where the print started was bound to stop (ScreenGrid::print_end).
void advance_cursor(TerminalScreen& screen, ScreenGrid& grid, std::size_t width, std::size_t end) {
  if (grid.col + width < end) {
    grid.col = static_cast<std::uint16_t>(grid.col + width);
    screen.held_at_margin = {};
  } else {
    grid.col = static_cast<std::uint16_t>(end - 1);
    if (screen.autowrap) {
      grid.pending_wrap = true;
      screen.held_at_margin = {};
    } else {
      screen.held_at_margin = {grid.row, grid.col};
    }
  }
}

// A row wrapped between margins does not continue on the next row as text does.
void wrap_to_next_line(TerminalScreen& screen, ScreenGrid& grid) {
  if (!grid.has_side_margins()) grid.wrapped[grid.row] = 1;
  grid.col = grid.line_start(screen.origin_mode);
  line_feed(screen);
}

// In mode 2027 a cluster at column c that grew into an emoji takes the cell after it too when the
// cursor stands there, inside the margins (shifting the row in insert mode). At the last column
// it wraps whole, as a wide character does (without autowrap it stays narrow there).
void widen_cluster(TerminalScreen& screen, ScreenGrid& grid, std::size_t c) {
  if (grid.pending_wrap && grid.col == c && screen.autowrap && grid.cols >= 2) {
    auto row = grid.row_cells(grid.row);
    Cell cell = row[c];
    blank_span(grid, grid.row, c, c + 1u, wrap_pad_cell(grid.pen));
    grid.pending_wrap = false;
    wrap_to_next_line(screen, grid);
    settle_deferred_blank(grid);
    if (screen.insert_mode) make_room(grid, 2);
    row = grid.row_cells(grid.row);
    if (grid.col == 0) grid.wrapped[grid.row] = 0;
    cell.width = 2;
    row[grid.col] = cell;
    row[grid.col + 1u] = Cell{0, 0, cell.fg, cell.bg, cell.attrs, 0, cell.underline};
    grid.mark_written(grid.row, grid.col + 2u);
    fix_pair_edge(row, grid.col);
    fix_pair_edge(row, grid.col + 2u);
    advance_cursor(screen, grid, 2, grid.print_end());
    return;
  }
  if (grid.pending_wrap || grid.col != c + 1u || c + 1u >= grid.print_end()) return;
  const std::size_t end = grid.print_end();
  if (screen.insert_mode) make_room(grid, 1);
  auto row = grid.row_cells(grid.row);
  row[c].width = 2;
  const Cell& cell = row[c];
  row[c + 1u] = Cell{0, 0, cell.fg, cell.bg, cell.attrs, 0, cell.underline};
  grid.mark_written(grid.row, c + 2u);
  fix_pair_edge(row, c + 2u);
  advance_cursor(screen, grid, 1, end);
}

// Every row becomes default blanks.
void blank_all_rows(ScreenGrid& grid) {
  drop_margin_scroll_under(grid, 0, grid.rows - 1u);
  const Cell blank = blank_cell();
  for (std::uint16_t r = 0; r < grid.rows; ++r) fill_row(grid, r, blank);
}

void clear_grid(ScreenGrid& grid) {
  blank_all_rows(grid);
  grid.damage.touch_all();
  std::fill(grid.wrapped.begin(), grid.wrapped.end(), 0);
  std::fill(grid.line_sizes.begin(), grid.line_sizes.end(), LineSize::Single);
  grid.row = 0;
  grid.col = 0;
  grid.pending_wrap = false;
}

// The two screens show one cursor: switching leaves it where it stands.
void carry_cursor(const ScreenGrid& from, ScreenGrid& to) {
  to.row = std::min(from.row, static_cast<std::uint16_t>(to.rows - 1));
  to.col = std::min(from.col, static_cast<std::uint16_t>(to.cols - 1));
  to.pending_wrap = from.pending_wrap;
}

struct ActiveHistory {
  HistoryRows& rows;
  WrapFlags& wrapped;
};

// The history of the screen shown: each screen keeps its own.
ActiveHistory active_history(TerminalScreen& screen) {
  if (screen.alternate_active) return {screen.alternate_scrollback, screen.alternate_scrollback_wrapped};
  return {screen.primary_scrollback, screen.primary_scrollback_wrapped};
}

void push_history(TerminalScreen& screen, ScreenGrid& grid, std::uint16_t count) {
  auto [history, flags] = active_history(screen);
  auto& spare = screen.spare_history_storage;
  const std::uint64_t limit = screen.scrollback_limit;
  screen.scrollback_pushed_total = saturating_add(screen.scrollback_pushed_total, count);
  if (limit == 0) {
    // Nothing is kept: the rows leave as they come.
    screen.scrollback_discarded_total = saturating_add(screen.scrollback_discarded_total, count);
    return;
  }
  const std::size_t kept_before = history.size();
  for (std::uint16_t i = 0; i < count; ++i) {
    // At the limit the oldest row is written over in place, so that its storage serves the new one.
    const bool recycle = history.size() >= limit;
    ScrollbackRow& row = history.push_within(limit);
    // A row waiting for its fill goes as it, without writing its cells.
    const std::uint16_t storage = grid.row_map[i];
    if (grid.fills.pending(storage)) {
      compress_filled_row_into(grid.cols, grid.fills.value(storage), row, spare);
    } else if (const PlainRow* plain = plain_row(grid, i)) {
      compress_plain_row_into(std::as_const(grid).row_cells(i), *plain, row, spare);
    } else {
      compress_row_into(std::as_const(grid).row_cells(i), row, spare, grid.written_end(i));
    }
    // The row written over next is the coldest memory of the history: start fetching its text
    // now, a line ahead of the write.
    if (recycle) __builtin_prefetch(history.front().text().data(), 1);
    flags.push_within(limit) = grid.wrapped[i] != 0;
  }
  // A limit lowered without trimming (a field set directly) takes effect here.
  while (history.size() > limit) history.pop_front();
  while (flags.size() > limit) flags.pop_front();
  const std::uint64_t dropped = kept_before + count - history.size();
  screen.scrollback_discarded_total = saturating_add(screen.scrollback_discarded_total, dropped);
}

void move_prompt_marks_up(TerminalScreen& screen, std::uint16_t top, std::uint16_t bottom, std::uint16_t n) {
  auto& marks = screen.prompt_marks;
  if (marks.empty()) return;
  std::erase_if(marks, [&](const PromptMark& m) { return m.row >= top && m.row < top + n; });
  for (auto& mark : marks) {
    if (mark.row >= top + n && mark.row <= bottom) mark.row = static_cast<std::uint16_t>(mark.row - n);
  }
}

}  // namespace

void line_feed(TerminalScreen& screen) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid)) return;
  if (grid.row == grid.bottom) {
    // Outside the side margins the bottom margin holds the cursor without scrolling.
    if (grid.inside_side_margins(grid.col)) scroll_region_up(screen, grid.top, grid.bottom, 1);
  } else if (grid.row + 1 < grid.rows) {
    ++grid.row;
  }
}

void screen_print(TerminalScreen& screen, std::uint32_t ch) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid)) return;
  // Cells are written one at a time here: a row scrolled in is blanked at once, as is one whose
  // blanking a print deferred.
  settle_deferred_blank(grid);
  ch = map_charset(grid.charsets.active(), ch);
  std::size_t width = static_cast<std::size_t>(char_width(ch));
  if (ch >= 0x80 && may_join_cluster(screen, ch, width)) {
    if (const JoinedCluster cluster = join_cluster(screen, ch); cluster.joined) {
      if (cluster.widen) widen_cluster(screen, grid, cluster.column);
      return;
    }
  }
  if (width == 0) return;
  const Pen& pen = grid.pen;
  const std::uint8_t underline = underline_slot(screen, pen);
  if (grid.pending_wrap) {
    grid.pending_wrap = false;
    wrap_to_next_line(screen, grid);
    settle_deferred_blank(grid);
  }
  std::size_t end = grid.print_end();
  // A print at the first column starts its row afresh, whether the character fits there or not.
  if (grid.col == 0) grid.wrapped[grid.row] = 0;
  if (width == 2 && grid.col + 1u >= end) {
    if (!screen.autowrap) {
      auto row = grid.row_cells(grid.row);
      row[grid.col] = Cell{ch, screen.current_link, pen.fg, pen.bg, pen.attrs, 1, underline};
      grid.mark_written(grid.row, grid.col + 1u);
      fix_pair_edge(row, grid.col);
      fix_pair_edge(row, grid.col + 1u);
      screen.last_printed = ch;
      screen.held_at_margin = {grid.row, grid.col};
      return;
    }
    blank_span(grid, grid.row, grid.col, grid.col + 1u, wrap_pad_cell(pen));
    wrap_to_next_line(screen, grid);
    settle_deferred_blank(grid);
    end = grid.print_end();
    // A one-column screen can never hold the pair.
    if (grid.cols < 2) width = 1;
  }
  if (grid.col == 0) grid.wrapped[grid.row] = 0;
  if (screen.insert_mode) make_room(grid, width);
  auto row = grid.row_cells(grid.row);
  row[grid.col] =
      Cell{ch, screen.current_link, pen.fg, pen.bg, pen.attrs, static_cast<std::uint8_t>(width), underline};
  if (width == 2) row[grid.col + 1u] = Cell{0, 0, pen.fg, pen.bg, pen.attrs, 0, underline};
  grid.mark_written(grid.row, grid.col + width);
  fix_pair_edge(row, grid.col);
  fix_pair_edge(row, grid.col + width);
  screen.last_printed = ch;
  advance_cursor(screen, grid, width, end);
}

namespace {

// Plain text: no changes among it.
struct NoQueuedChanges {
  void carry_out_through(std::size_t, TerminalScreen&) {}
  std::size_t apply_renditions_at(std::size_t, Pen&, std::size_t end) { return end; }
  std::size_t next_at(std::size_t end) const { return end; }
};

// CR LF, the line end a tty sends, in one step: what executing CR and then LF leaves.
void carry_out_line_end(TerminalScreen& screen) {
  ScreenGrid& grid = screen.active_grid();
  grid.pending_wrap = false;
  grid.col = grid.line_start(screen.origin_mode);
  line_feed(screen);
  record_change(screen, 2);
}

// Queued changes, each carried out before the character at its position: a rendition change
// applied to the pen, a line break executed as the parser would have.
class QueuedChanges {
 public:
  explicit QueuedChanges(std::span<const QueuedChange> queued)
      : next_(queued.data()), end_(queued.data() + queued.size()) {}
  [[gnu::always_inline]] void carry_out_through(std::size_t at, TerminalScreen& screen) {
    for (; next_ != end_ && next_->at <= at; ++next_) {
      end_repeatable_character(screen);
      if (next_->control == '\r' && end_ - next_ > 1 && next_[1].control == '\n' &&
          next_[1].at == next_->at) {
        carry_out_line_end(screen);
        ++next_;
      } else if (next_->control != 0) {
        screen_execute(screen, next_->control);
      } else {
        apply_sgr(screen.active_grid().pen, next_->parameters(), 0);
      }
    }
  }
  // Applies the rendition changes at `at` to `pen`, up to a line break there, and returns where
  // the next change applies (`at` for that line break), `end` when none is left.
  [[gnu::always_inline]] std::size_t apply_renditions_at(std::size_t at, Pen& pen, std::size_t end) {
    for (; next_ != end_ && next_->at <= at; ++next_) {
      if (next_->control != 0) return at;
      apply_sgr(pen, next_->parameters(), 0);
    }
    return next_ != end_ ? next_->at : end;
  }
  // Where the next change applies, `end` when none is left.
  std::size_t next_at(std::size_t end) const { return next_ != end_ ? next_->at : end; }

 private:
  const QueuedChange* next_;
  const QueuedChange* end_;
};

// Prints `text` with the changes among it. Text that can be spanned is written a row at a time:
// the segments between rendition changes that fall in one row share one row setup (damage stamp,
// written extent, pair edges, cursor), each written in its own pen; a line break ends the row's
// span. Kept inside each caller, so that the changes' cursor stays in a register across the
// calls the cluster and underline colour paths make.
template <class Changes>
[[gnu::always_inline]] inline void print_text(TerminalScreen& screen, std::span<const std::uint32_t> text,
                                              Changes& changes) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid)) {
    changes.carry_out_through(SIZE_MAX, screen);
    return;
  }
  const DeferredBlanking deferring(grid);
  const std::uint32_t limit = unmapped_ascii_end(grid.charsets.active());
  std::size_t i = 0;
  while (i < text.size()) {
    changes.carry_out_through(i, screen);
    const std::uint32_t first = text[i];
    // Characters from U+0080 on are never mapped; those of no width go the general way.
    const bool spannable = first - 0x20u < limit - 0x20u ||
                           (first >= 0x80 && !may_join_cluster(screen, first, char_width(first)));
    if (!spannable || screen.insert_mode) {
      screen_print(screen, first);
      ++i;
      continue;
    }
    if (grid.pending_wrap) {
      grid.pending_wrap = false;
      wrap_to_next_line(screen, grid);
    }
    if (grid.col == 0) grid.wrapped[grid.row] = 0;
    const std::size_t start = grid.col;
    // Text from the first column covers the start of a row whose blanking was deferred.
    bool over_deferred = grid.deferred_row == grid.row_map[grid.row];
    if (over_deferred && start != 0) {
      settle_deferred_blank(grid);
      over_deferred = false;
    }
    PlainRowNotes notes(grid, grid.row);
    auto row = grid.row_cells(grid.row);
    const std::size_t end = grid.print_end();
    const std::size_t row_start = i;
    std::size_t col = start;
    // The pen in a local over the row's segments: cell stores may alias the grid's. Its first
    // words are built from the grid's pen, not from the copy just stored (loads of a store still
    // in flight would wait for it).
    Pen row_pen = grid.pen;
    const std::uint32_t link = screen.current_link;
    PenWords pen = PenWords::of(grid.pen, link, underline_slot(screen, grid.pen));
    bool rendition_after_text = false;
    for (std::size_t segment_end = changes.next_at(text.size());;) {
      const SpanWritten span =
          write_span(row.subspan(col, end - col), text.subspan(i, segment_end - i), limit, pen,
                     [&](Cell& last, std::uint32_t& last_ch, std::uint32_t ch, bool may_continue) {
                       return join_in_span(screen, last, last_ch, ch, may_continue);
                     });
      if (span.characters == 0) break;
      // In mode 2027 the general print tries any character from U+0080 on against the cell
      // before while a joiner waits, which ends the wait: the span wrote such a character.
      if (!span.ascii && screen.grapheme_clusters) screen.joiner_open = false;
      // Edges between segments are whole pairs on both sides, so nothing but the segment
      // changed there.
      notes.note_span(col, span.columns, pen, span.ascii);
      col += span.columns;
      i += span.characters;
      if (i != segment_end || i == text.size() || col == end) break;
      segment_end = changes.apply_renditions_at(i, row_pen, text.size());
      // A line break here ends the row's span.
      if (segment_end == i) break;
      // So does a character that may join the cell before, which only the general print finds.
      if (text[i] >= 0x80 && may_join_cluster(screen, text[i], char_width(text[i]))) {
        rendition_after_text = true;
        break;
      }
      pen = PenWords::of(row_pen, link, underline_slot(screen, row_pen));
    }
    grid.pen = row_pen;
    if (i == row_start) {
      // A wide character at the last column: the general way wraps it.
      screen_print(screen, first);
      ++i;
      continue;
    }
    if (!over_deferred) [[likely]] {
      fix_pair_edge(row, start);
      fix_pair_edge(row, col);
    } else {
      // The old cells after the text are not the row's. With them blanked, text from the first
      // column meets only blanks and its own whole pairs: neither edge has a pair to mend.
      if (col < grid.deferred_end) fill_cells(row.data() + col, grid.deferred_end - col, blank_cell());
      grid.deferred_row = ScreenGrid::kNoRow;
    }
    notes.finish(grid, start, text.data() + row_start, i - row_start);
    grid.mark_written(grid.row, col);
    // A repeat prints the last character written into a cell, not one joined to it.
    const Cell& tail = row[col - 1].width == 0 ? row[col - 2] : row[col - 1];
    screen.last_printed = is_cluster(tail.ch) ? screen.clusters.base(tail.ch) : text[i - 1];
    if (rendition_after_text) end_repeatable_character(screen);
    advance_cursor(screen, grid, col - start, end);
  }
  changes.carry_out_through(SIZE_MAX, screen);
}

}  // namespace

void screen_print_run(TerminalScreen& screen, std::span<const std::uint32_t> text) {
  NoQueuedChanges none;
  print_text(screen, text, none);
}

void screen_print_styled_run(TerminalScreen& screen, std::span<const std::uint32_t> text,
                             std::span<const QueuedChange> queued) {
  QueuedChanges changes(queued);
  print_text(screen, text, changes);
}

void set_cursor_line_size(TerminalScreen& screen, LineSize size) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid)) return;
  grid.set_line_size(grid.row, size);
  if (size == LineSize::Single) return;
  // The right half of a row made double is lost, and the cursor stays within the half shown.
  const std::uint16_t half = grid.shown_end(grid.row);
  if (half < grid.cols) blank_span(grid, grid.row, half, grid.cols, blank_cell());
  if (grid.col >= half) {
    grid.col = static_cast<std::uint16_t>(half - 1);
    grid.pending_wrap = false;
  }
}

void reset_line_sizes(ScreenGrid& grid, std::uint16_t first, std::uint16_t end) {
  for (std::uint16_t r = first; r < std::min(end, grid.rows); ++r) grid.set_line_size(r, LineSize::Single);
}

namespace {

// For REP in insert mode: opens room at the cursor for as many of `count` copies `width` columns
// wide as the row takes before the print end, all in one move (the same cells as inserting them
// one by one), and returns how many; the caller then writes them over the room. 0 when a copy
// must first wrap or does not fit, which the general print does.
std::size_t insert_room_for_copies(ScreenGrid& grid, std::size_t count, std::size_t width) {
  if (grid.pending_wrap) return 0;
  const std::size_t n = std::min(count, (grid.print_end() - grid.col) / width);
  if (n != 0) make_room(grid, n * width);
  return n;
}

// Prints with insert mode off for the length of its scope.
class OverwriteScope {
 public:
  explicit OverwriteScope(TerminalScreen& screen) : screen_(screen), was_(screen.insert_mode) {
    screen_.insert_mode = false;
  }
  OverwriteScope(const OverwriteScope&) = delete;
  OverwriteScope& operator=(const OverwriteScope&) = delete;
  ~OverwriteScope() { screen_.insert_mode = was_; }

 private:
  TerminalScreen& screen_;
  bool was_;
};

// Whether copies of `ch` (mapped, one column wide, joining nothing) that wrap fill whole rows:
// each row after a wrap then holds only copies, whatever it held and whether they were inserted.
bool copies_fill_rows(const TerminalScreen& screen, const ScreenGrid& grid, std::uint32_t ch,
                      std::size_t width) {
  return width == 1 && screen.autowrap && !grid.has_side_margins() &&
         (ch < 0x80 || !may_join_cluster(screen, ch, width));
}

// Row `r` becomes `copy` in every cell, as printing a copy a column from its start leaves it.
void fill_row_with_copies(ScreenGrid& grid, std::uint16_t r, const Cell& copy) {
  fill_row(grid, r, copy);
  grid.damage.touch(grid.row_map[r]);
  grid.wrapped[r] = 0;
}

// With the cursor waiting to wrap, wraps and writes `copy` over up to `rows` whole rows, as
// printing one copy a column would; returns the copies written (0 when the row reached shows
// half its columns, which the general print fills). At the region's bottom the rows come in with
// one scroll: while no more than the region's height scroll, the same rows leave for the history.
std::size_t fill_rows_with(TerminalScreen& screen, ScreenGrid& grid, const Cell& copy, std::size_t rows) {
  grid.pending_wrap = false;
  if (grid.row == grid.bottom && rows > 1) {
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(rows, grid.bottom - grid.top + 1u));
    grid.wrapped[grid.row] = 1;
    grid.col = grid.line_start(screen.origin_mode);
    scroll_region_up(screen, grid.top, grid.bottom, n);
    for (std::uint16_t r = grid.bottom + 1u - n; r <= grid.bottom; ++r) {
      fill_row_with_copies(grid, r, copy);
      if (r != grid.bottom) grid.wrapped[r] = 1;
    }
    rows = n;
  } else {
    wrap_to_next_line(screen, grid);
    if (grid.line_size(grid.row) != LineSize::Single) return 0;
    fill_row_with_copies(grid, grid.row, copy);
    rows = 1;
  }
  grid.col = static_cast<std::uint16_t>(grid.cols - 1);
  grid.pending_wrap = true;
  return rows * grid.cols;
}

// Prints up to `count` copies of `ch` through the general print, no further than the end of the
// row the first copy lands on when `to_row_end`; returns how many.
std::size_t print_copies(TerminalScreen& screen, ScreenGrid& grid, std::uint32_t ch, std::size_t count,
                         std::size_t width, bool to_row_end) {
  static constexpr std::size_t kBatch = 256;
  std::array<std::uint32_t, kBatch> copies;
  copies.fill(ch);
  if (to_row_end)
    count = std::min<std::size_t>(count, grid.pending_wrap ? grid.cols : grid.print_end() - grid.col);
  if (screen.insert_mode) {
    count = insert_room_for_copies(grid, count, width);
    // A copy that wraps first or does not fit goes the general way.
    if (count == 0) {
      screen_print(screen, ch);
      return 1;
    }
  }
  const OverwriteScope overwriting(screen);
  for (std::size_t left = count; left > 0;) {
    const std::size_t n = std::min(left, kBatch);
    screen_print_run(screen, std::span<const std::uint32_t>(copies.data(), n));
    left -= n;
  }
  return count;
}

}  // namespace

void repeat_character(TerminalScreen& screen, std::uint32_t ch, std::size_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || count == 0) return;
  const std::uint32_t shown = map_charset(grid.charsets.active(), ch);
  const int shown_width = char_width(shown);
  // A character of no width prints nothing, however often.
  if (shown_width <= 0) return;
  const auto width = static_cast<std::size_t>(shown_width);
  // Within cols + 1 characters the cursor has wrapped (or, without autowrap, stands at the last
  // column, where every further copy lands on the same cell). From the first wrap on, every
  // `per_row` characters write one more identical row (between the side margins), so once every
  // row has been written that way, whole rows more change nothing that can still be seen.
  const std::size_t lead = std::size_t{grid.cols} + 1;
  if (!screen.autowrap) {
    count = std::min(count, lead);
  } else {
    const std::size_t between_margins = std::size_t{grid.right} - grid.left + 1;
    const std::size_t per_row = std::max<std::size_t>(1, between_margins / width);
    const std::size_t enough = lead + per_row * (std::size_t{grid.rows} + 2);
    if (count > enough) count -= (count - enough) / per_row * per_row;
  }
  const bool fills_rows = copies_fill_rows(screen, grid, shown, width);
  const Pen& pen = grid.pen;
  const Cell copy{shown, screen.current_link, pen.fg, pen.bg, pen.attrs, 1, underline_slot(screen, pen)};
  while (count > 0) {
    if (fills_rows && grid.pending_wrap && count >= grid.cols) {
      count -= fill_rows_with(screen, grid, copy, count / grid.cols);
    } else {
      count -= print_copies(screen, grid, ch, count, width, fills_rows);
    }
  }
}

void erase_cells(TerminalScreen& screen, std::size_t start, std::size_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid)) return;
  const std::size_t total = static_cast<std::size_t>(grid.cols) * grid.rows;
  if (start >= total) return;
  const std::size_t end = start + std::min(count, total - start);
  const std::size_t first_whole_row = (start + grid.cols - 1u) / grid.cols;
  if (end / grid.cols > first_whole_row)
    drop_margin_scroll_under(grid, first_whole_row, end / grid.cols - 1u);
  const Cell blank = blank_cell(grid.pen);
  for (std::size_t index = start; index < end;) {
    const auto r = static_cast<std::uint16_t>(index / grid.cols);
    const std::size_t from = index % grid.cols;
    const std::size_t to = std::min<std::size_t>(grid.cols, from + (end - index));
    blank_span(grid, r, from, to, blank);
    index += to - from;
  }
}

void end_history_line_at_top(TerminalScreen& screen) {
  WrapFlags& flags = active_history(screen).wrapped;
  if (!flags.empty()) flags.back() = 0;
}

void selective_erase_cells(TerminalScreen& screen, std::size_t start, std::size_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid)) return;
  const std::size_t total = static_cast<std::size_t>(grid.cols) * grid.rows;
  if (start >= total) return;
  const std::size_t end = start + std::min(count, total - start);
  const Cell blank = blank_cell(grid.pen);
  for (std::size_t index = start; index < end; ++index) {
    const auto r = static_cast<std::uint16_t>(index / grid.cols);
    const std::size_t c = index % grid.cols;
    // Both halves of a wide pair share their attributes, so a pair is erased whole or kept whole.
    if ((grid.at(r, static_cast<std::uint16_t>(c)).attrs & attrs::PROTECTED) != 0) continue;
    blank_span(grid, r, c, c + 1, blank);
  }
}

void erase_chars(TerminalScreen& screen, std::uint16_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || grid.col >= grid.cols) return;
  const std::size_t n = std::min<std::size_t>(count, grid.cols - grid.col);
  if (n == 0) return;
  blank_span(grid, grid.row, grid.col, grid.col + n, blank_cell(grid.pen));
  grid.pending_wrap = false;
}

void insert_chars(TerminalScreen& screen, std::uint16_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || grid.col >= grid.cols || count == 0) return;
  make_room(grid, count);
  grid.pending_wrap = false;
}

// Cells between the cursor and the right margin move; nothing does with the cursor outside the
// margins.
void delete_chars(TerminalScreen& screen, std::uint16_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || grid.col >= grid.cols) return;
  grid.pending_wrap = false;
  if (!grid.inside_side_margins(grid.col)) return;
  const std::size_t c = grid.col;
  const std::size_t end = grid.right + 1u;
  const std::size_t n = std::min<std::size_t>(count, end - c);
  if (n == 0) return;
  auto row = grid.row_cells(grid.row);
  // A pair cut at the cursor loses its right half: its left half must not meet a right half moved in.
  split_pair_across(row, c);
  split_pair_across(row, end);
  std::move(row.begin() + c + n, row.begin() + end, row.begin() + c);
  fill_cells(row.data() + end - n, n, blank_cell(grid.pen));
  // Cells moved left keep the extent an upper bound; a coloured tail extends it.
  if (!is_default_blank(blank_cell(grid.pen))) grid.mark_written(grid.row, end);
  fix_pair_edge(row, c);
  fix_pair_edge(row, end - n);
  fix_pair_edge(row, end);
}

// IL and DL act only with the cursor inside both pairs of margins.
bool inside_margins(const ScreenGrid& grid) {
  return grid.row >= grid.top && grid.row <= grid.bottom && grid.inside_side_margins(grid.col);
}

void insert_lines(TerminalScreen& screen, std::uint16_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || !inside_margins(grid)) return;
  scroll_region_down(screen, grid.row, grid.bottom, count);
  grid.col = grid.left;
  grid.pending_wrap = false;
}

void delete_lines(TerminalScreen& screen, std::uint16_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || !inside_margins(grid)) return;
  scroll_region_up(screen, grid.row, grid.bottom, count);
  grid.col = grid.left;
  grid.pending_wrap = false;
}

void scroll_region_up(TerminalScreen& screen, std::uint16_t top, std::uint16_t bottom, std::uint16_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || bottom < top || bottom >= grid.rows) return;
  const std::uint16_t height = static_cast<std::uint16_t>(bottom - top + 1);
  const std::uint16_t n = std::min(count, height);
  if (n == 0) return;
  if (grid.has_side_margins()) {
    settle_deferred_blank(grid);
    scroll_between_margins(grid, top, bottom, n, true, blank_cell(grid.pen));
    return;
  }
  grid.settle_margin_scroll();
  settle_deferred_blank(grid);
  if (top == 0 && (!screen.alternate_active || screen.keep_alternate_scrollback))
    push_history(screen, grid, n);
  if (!screen.alternate_active) move_prompt_marks_up(screen, top, bottom, n);
  grid.row_map.rotate_up(top, bottom, n);
  grid.wrapped.rotate_up(top, bottom, n);
  // A row waiting for a fill has no old cells the text could cover.
  if (n == 1 && grid.defer_blanking && blanks_by_default(grid.pen) &&
      !grid.fills.pending(grid.row_map[bottom])) {
    defer_blank_row(grid, bottom);
  } else {
    const Cell blank = blank_cell(grid.pen);
    for (std::uint32_t r = bottom + 1u - n; r <= bottom; ++r)
      blank_row(grid, static_cast<std::uint16_t>(r), blank);
  }
  record_scroll_event(screen, -static_cast<std::int32_t>(n), top, bottom);
}

void scroll_region_down(TerminalScreen& screen, std::uint16_t top, std::uint16_t bottom,
                        std::uint16_t count) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid) || bottom < top || bottom >= grid.rows) return;
  const std::uint16_t height = static_cast<std::uint16_t>(bottom - top + 1);
  const std::uint16_t n = std::min(count, height);
  if (n == 0) return;
  if (grid.has_side_margins()) {
    settle_deferred_blank(grid);
    scroll_between_margins(grid, top, bottom, n, false, blank_cell(grid.pen));
    return;
  }
  grid.settle_margin_scroll();
  grid.row_map.rotate_down(top, bottom, n);
  grid.wrapped.rotate_down(top, bottom, n);
  const Cell blank = blank_cell(grid.pen);
  for (std::uint32_t r = top; r < top + n; ++r) blank_row(grid, static_cast<std::uint16_t>(r), blank);
  record_scroll_event(screen, static_cast<std::int32_t>(n), top, bottom);
}

void save_cursor(const TerminalScreen& screen, ScreenGrid& grid) {
  grid.saved =
      SavedCursor{grid.row, grid.col, grid.pen, grid.charsets, grid.pending_wrap, screen.origin_mode};
}

void restore_cursor(TerminalScreen& screen, ScreenGrid& grid) {
  screen.origin_mode = grid.saved.origin_mode;
  grid.row = grid.saved.row;
  grid.col = grid.saved.col;
  grid.pen = grid.saved.pen;
  grid.charsets = grid.saved.charsets;
  grid.pending_wrap = grid.saved.pending_wrap;
  if (is_empty(grid)) {
    grid.row = 0;
    grid.col = 0;
    return;
  }
  grid.col = std::min<std::uint16_t>(grid.col, grid.cols - 1);
  grid.row = std::min<std::uint16_t>(grid.row, grid.rows - 1);
  grid.bottom = std::min<std::uint16_t>(grid.bottom, grid.rows - 1);
  grid.top = std::min(grid.top, grid.bottom);
}

void fill_with_alignment_pattern(TerminalScreen& screen) {
  ScreenGrid& grid = screen.active_grid();
  if (is_empty(grid)) return;
  drop_margin_scroll_under(grid, 0, grid.rows - 1u);
  grid.settle_margin_scroll();
  Cell letter = blank_cell();
  letter.ch = U'E';
  // Rows still waiting for the pattern are not changed again.
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    if (grid.fills.pending_as(grid.row_map[r], letter)) continue;
    fill_row(grid, r, letter);
    grid.damage.touch(grid.row_map[r]);
  }
  std::fill(grid.wrapped.begin(), grid.wrapped.end(), 0);
  std::fill(grid.line_sizes.begin(), grid.line_sizes.end(), LineSize::Single);
  grid.top = 0;
  grid.bottom = static_cast<std::uint16_t>(grid.rows - 1);
  grid.reset_side_margins();
  grid.row = 0;
  grid.col = 0;
  grid.pending_wrap = false;
}

void reset_grid(ScreenGrid& grid) {
  blank_all_rows(grid);
  std::iota(grid.row_map.begin(), grid.row_map.end(), std::uint16_t{0});
  std::fill(grid.wrapped.begin(), grid.wrapped.end(), 0);
  grid.written.assign(grid.rows, 0);
  grid.line_sizes.assign(grid.rows, LineSize::Single);
  grid.damage.touch_all();
  grid.saved = SavedCursor{};
  grid.pen = Pen{};
  grid.charsets = CharsetState{};
  grid.row = 0;
  grid.col = 0;
  grid.top = 0;
  grid.bottom = grid.rows == 0 ? 0 : static_cast<std::uint16_t>(grid.rows - 1);
  grid.reset_side_margins();
  grid.pending_wrap = false;
}

void enter_alternate_screen(TerminalScreen& screen, bool clear, bool save) {
  if (screen.alternate_active) return;
  if (save) save_cursor(screen, screen.primary);
  ScreenGrid& alt = screen.alternate;
  if (clear) {
    clear_grid(alt);
    alt.pen = Pen{};
  }
  carry_cursor(screen.primary, alt);
  alt.top = 0;
  alt.bottom = alt.rows == 0 ? 0 : static_cast<std::uint16_t>(alt.rows - 1);
  alt.reset_side_margins();
  screen.alternate_scrollback.clear();
  screen.alternate_scrollback_wrapped.clear();
  screen.alternate_active = true;
  reset_scroll_log(screen);
}

void leave_alternate_screen(TerminalScreen& screen, bool clear, bool restore) {
  if (!screen.alternate_active) {
    if (restore) restore_cursor(screen, screen.primary);
    return;
  }
  carry_cursor(screen.alternate, screen.primary);
  if (clear) clear_grid(screen.alternate);
  screen.alternate_scrollback.clear();
  screen.alternate_scrollback_wrapped.clear();
  screen.alternate_active = false;
  reset_scroll_log(screen);
  if (restore) restore_cursor(screen, screen.primary);
}

}  // namespace velbrin::vt
