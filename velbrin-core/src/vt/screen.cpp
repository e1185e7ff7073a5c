/*
 * Builds grids and screens and does the upkeep around them: writing pending row fills, trimming
 * histories, logging scrolls, normalizing titles and mending wide pairs after a resize. A new
 * screen gets two grids of equal size and an identity from a process-wide counter. Scrolls are
 * numbered from the screen's `scroll_seq`, and `scroll_resync_seq` tells up to which number events
 * are gone from the log. Only the identity counter is atomic; the functions take no lock, so
 * callers must serialize access to a screen.
 */
#include "vt/screen.h"

#include "base/unicode_text.h"
#include "vt/cell_fill.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace velbrin::vt {
namespace {

// Starts at 1, so 0 comes up only once the count has wrapped and identities would repeat.
std::atomic<std::uint64_t> g_next_render_identity{1};

std::uint64_t take_render_identity() {
  // Relaxed order is enough: the identity must only be unique, and no other memory is published
  // with it.
  const std::uint64_t identity = g_next_render_identity.fetch_add(1, std::memory_order_relaxed);
  if (identity == 0) {
    std::fputs("screen render identity space exhausted\n", stderr);
    std::abort();
  }
  return identity;
}

// Counts rows only. The flags are trimmed by their own loop, so both queues end within the limit
// even if their lengths differed.
template <class Queue, class Flags>
std::uint64_t trim_history(Queue& rows, Flags& flags, std::uint64_t limit) {
  std::uint64_t dropped = 0;
  while (rows.size() > limit) {
    rows.pop_front();
    ++dropped;
  }
  while (flags.size() > limit) flags.pop_front();
  return dropped;
}

bool is_spinner_glyph(char32_t c) {
  switch (c) {
    case 0x2807:
    case 0x280B:
    case 0x280F:
    case 0x2819:
    case 0x2826:
    case 0x2827:
    case 0x2834:
    case 0x2838:
    case 0x2839:
    case 0x283C:
      return true;
    default:
      return c >= 0x2731 && c <= 0x273D;
  }
}

// Decodes one UTF-8 character at `pos` of valid text; returns the value and its length.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  auto cont = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]) & 0x3F; };
  if (b0 < 0x80) return {b0, 1};
  if (b0 >= 0xF0 && pos + 3 < text.size()) {
    return {((b0 & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3), 4};
  }
  if (b0 >= 0xE0 && pos + 2 < text.size()) return {((b0 & 0x0Fu) << 12) | (cont(1) << 6) | cont(2), 3};
  if (b0 >= 0xC0 && pos + 1 < text.size()) return {((b0 & 0x1Fu) << 6) | cont(1), 2};
  // A stray continuation byte or a sequence cut off by the end counts as one byte, so a caller's
  // loop still advances and never passes the end.
  return {0xFFFD, 1};
}

}  // namespace

// Neither the index nor `pending` is checked here; settle_fill tests both first. For a row of 80
// cells with `stored_end` 10, a default blank is written to 10 cells and any other value to all
// 80.
void RowFills::settle(std::size_t storage, std::span<Cell> cells) {
  Fill& fill = fills_[storage];
  fill.pending = false;
  // Past its bound the storage holds default blanks already.
  const std::size_t end = is_default_blank(fill.value) ? fill.stored_end : cells.size();
  fill_cells(cells.data(), end, fill.value);
}

ScreenGrid new_screen_grid(std::uint16_t cols, std::uint16_t rows) {
  ScreenGrid grid;
  grid.cols = cols;
  grid.rows = rows;
  grid.cells.assign(static_cast<std::size_t>(cols) * rows, blank_cell());
  grid.row_map.assign(rows, 0);
  std::iota(grid.row_map.begin(), grid.row_map.end(), std::uint16_t{0});
  grid.wrapped.assign(rows, 0);
  grid.written.assign(rows, 0);
  grid.line_sizes.assign(rows, LineSize::Single);
  grid.damage.resize(rows);
  grid.plain.assign(rows, PlainRow{});
  grid.fills.assign(rows);
  grid.bottom = rows == 0 ? 0 : static_cast<std::uint16_t>(rows - 1);
  grid.reset_side_margins();
  return grid;
}

// Reaches rows through the writable row_cells, so pending fills are written first and every row is
// stamped as changed.
void measure_written(ScreenGrid& grid) {
  grid.written.assign(grid.rows, 0);
  for (std::uint16_t r = 0; r < grid.rows; ++r) {
    const auto cells = grid.row_cells(r);
    std::size_t end = cells.size();
    while (end > 0 && is_default_blank(cells[end - 1])) --end;
    grid.set_written(r, end);
  }
}

std::vector<bool> default_tab_stops(std::uint16_t cols) {
  std::vector<bool> stops(cols, false);
  for (std::size_t c = 8; c < cols; c += 8) stops[c] = true;
  return stops;
}

TerminalScreen new_terminal_screen(std::uint16_t cols, std::uint16_t rows) {
  TerminalScreen screen;
  screen.primary = new_screen_grid(cols, rows);
  screen.alternate = new_screen_grid(cols, rows);
  screen.tab_stops = default_tab_stops(cols);
  screen.render_identity = take_render_identity();
  screen.cols = cols;
  screen.rows = rows;
  screen.palette = kDefaultPalette;
  screen.default_fg = kDefaultForeground;
  screen.default_bg = kDefaultBackground;
  screen.cursor_color = kDefaultCursorColor;
  return screen;
}

// The result is the running total, not this call's share: with limit 100, histories of 150 and 120
// rows add 70 to it.
std::uint64_t set_scrollback_limit(TerminalScreen& screen, std::uint64_t limit) {
  screen.scrollback_limit = limit;
  std::uint64_t dropped = trim_history(screen.primary_scrollback, screen.primary_scrollback_wrapped, limit);
  dropped += trim_history(screen.alternate_scrollback, screen.alternate_scrollback_wrapped, limit);
  screen.scrollback_discarded_total = saturating_add(screen.scrollback_discarded_total, dropped);
  return screen.scrollback_discarded_total;
}

void set_keep_alternate_scrollback(TerminalScreen& screen, bool keep) {
  screen.keep_alternate_scrollback = keep;
  if (keep) return;
  const std::uint64_t removed = screen.alternate_scrollback.size();
  screen.alternate_scrollback.clear();
  screen.alternate_scrollback_wrapped.clear();
  screen.scrollback_discarded_total = saturating_add(screen.scrollback_discarded_total, removed);
}

// A new spinner frame usually changes `title` but not `display_title`, and then `title_counter`
// stays put.
void set_title(TerminalScreen& screen, std::string_view title) {
  if (title == screen.title) return;
  std::string candidate = normalize_title(title);
  screen.title.assign(title);
  if (candidate == screen.display_title) return;
  screen.display_title = std::move(candidate);
  ++screen.title_counter;
}

ScrollLogSnapshot scroll_log_snapshot(const TerminalScreen& screen) {
  return {{screen.scroll_log.begin(), screen.scroll_log.end()}, screen.scroll_seq, screen.scroll_resync_seq};
}

namespace {

// Adds `event` to the log as its newest event.
[[gnu::noinline]] void add_scroll_event(TerminalScreen& screen, const ScrollEvent& event) {
  auto& log = screen.scroll_log;
  if (log.size() < kMaxScrollLog) {
    log.push_back(event);
    return;
  }
  // Full: the oldest event's slot takes the new one, and what it said is lost to consumers.
  screen.scroll_resync_seq = std::max(screen.scroll_resync_seq, log.front().seq);
  log.recycle_front() = event;
}

}  // namespace

void record_scroll_event(TerminalScreen& screen, std::int32_t delta, std::uint16_t top,
                         std::uint16_t bottom) {
  screen.scroll_seq = saturating_add(screen.scroll_seq, 1);
  // At 65535 the exclusive bound cannot be represented, so it stays at 65535 instead of wrapping
  // to 0.
  const auto bottom_exclusive = static_cast<std::uint16_t>(bottom == UINT16_MAX ? UINT16_MAX : bottom + 1);
  if (!screen.scroll_log.empty()) {
    ScrollEvent& last = screen.scroll_log.back();
    // Only a step numbered right after the last one joins it: a saturated count stops advancing.
    if (last.seq + 1 == screen.scroll_seq && last.delta == delta && last.top == top &&
        last.bottom_exclusive == bottom_exclusive && last.alternate == screen.alternate_active &&
        last.steps != UINT32_MAX) {
      // After number 10, three scrolls by -1 over rows 0 to 23 leave one event with `seq` 13,
      // `steps` 3 and `bottom_exclusive` 24.
      last.seq = screen.scroll_seq;
      ++last.steps;
      return;
    }
  }
  add_scroll_event(screen, {screen.scroll_seq, delta, top, bottom_exclusive, screen.alternate_active});
}

// The number moves before it becomes the resync point, so short of saturation that point lies past
// every number given out earlier, even to a consumer that was up to date.
void reset_scroll_log(TerminalScreen& screen) {
  screen.scroll_seq = saturating_add(screen.scroll_seq, 1);
  screen.scroll_log.clear();
  screen.scroll_resync_seq = screen.scroll_seq;
}

// The `written` bounds need no update: a cell is either made a default blank or was a left half,
// which already lay inside the bound.
void repair_wide_pairs(ScreenGrid& grid, std::uint16_t cols, std::uint16_t rows) {
  if (cols == 0 || rows == 0) {
    grid.saved.row = 0;
    grid.saved.col = 0;
  } else {
    grid.saved.row = std::min<std::uint16_t>(grid.saved.row, rows - 1);
    grid.saved.col = std::min<std::uint16_t>(grid.saved.col, cols - 1);
  }
  grid.saved.pending_wrap = false;
  const Cell default_blank = blank_cell();
  for (std::uint16_t r = 0; r < std::min(rows, grid.rows); ++r) {
    auto row = grid.row_cells(r);
    const std::size_t n = std::min<std::size_t>(cols, row.size());
    for (std::size_t c = 0; c < n; ++c) {
      Cell& cell = row[c];
      if (cell.width == 2) {
        // Both halves must agree in colours and attributes, and the pair must fit within `n`: with
        // 80 columns, a left half in column 79 is broken.
        const bool valid = c + 1 < n && cell.ch != 0 && row[c + 1].width == 0 && row[c + 1].ch == 0 &&
                           row[c + 1].link == 0 && row[c + 1].attrs == cell.attrs &&
                           row[c + 1].fg == cell.fg && row[c + 1].bg == cell.bg;
        if (valid) {
          // Steps over the right half, which would otherwise be blanked as an orphan on the next
          // turn.
          ++c;
          continue;
        }
      }
      if (cell.width == 1 && cell.ch != 0) continue;
      if (cell.ch == 0 || cell.width == 0) {
        cell = default_blank;
      } else {
        // The character survives as a narrow cell; if a right half follows, the next turn blanks
        // it.
        cell.width = 1;
      }
    }
  }
}

std::string normalize_title(std::string_view title) {
  std::string copy(title);
  std::size_t pos = 0;
  while (pos < copy.size()) {
    const auto [c, len] = decode_at(copy, pos);
    if (!is_unicode_white_space(c)) {
      // `pos` stays on the replaced glyph and the white space before it is kept, so titles
      // differing only in the frame become equal.
      if (is_spinner_glyph(c)) copy.replace(pos, len, "\u280B");
      break;
    }
    pos += len;
  }
  constexpr std::string_view kMarker = "[ . ] Action Required";
  constexpr std::string_view kAttention = "[ ! ] Action Required";
  // For a title of white space alone `pos` equals the size, where substr gives an empty view
  // rather than throwing. Text after the marker is kept.
  if (std::string_view(copy).substr(pos).starts_with(kMarker)) copy.replace(pos, kMarker.size(), kAttention);
  return copy;
}

}  // namespace velbrin::vt
