#include "vt/control.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "vt/edit.h"
#include "vt/hyperlinks.h"
#include "vt/sgr.h"

namespace velbrin::vt {
namespace {

// How a handled sequence is accounted for.
enum class Outcome : std::uint8_t {
  Nothing,          // ignored or an early exit: no change recorded
  Changed,          // always a visible change
  CursorDependent,  // a change only when the visible cursor or the active screen moved
  Motion,           // a cursor motion: as CursorDependent, and it changes nothing but the cursor
};

struct VisibleCursor {
  bool shown = false;
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  CursorStyle style = CursorStyle::BlinkingBlock;
  friend bool operator==(const VisibleCursor&, const VisibleCursor&) = default;
};

VisibleCursor visible_cursor(const TerminalScreen& screen) {
  if (!screen.cursor_visible || screen.synchronized_output) return {};
  const ScreenGrid& grid = screen.active_grid();
  return {true, grid.row, grid.col, screen.cursor_style};
}

// Where the cursor stands, wrap pending included.
struct CursorPlace {
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  bool pending_wrap = false;
  friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};

CursorPlace cursor_place(const ScreenGrid& grid) { return {grid.row, grid.col, grid.pending_wrap}; }

// Runs a sequence handler and records the change its outcome calls for. Returns whether it was a
// cursor motion that left the cursor where it was: a motion depends only on the cursor and on
// state it does not change, so the same motion again at once would change nothing either.
template <class Handler>
bool account(TerminalScreen& screen, Handler&& handler) {
  const VisibleCursor cursor_before = visible_cursor(screen);
  const bool alternate_before = screen.alternate_active;
  const CursorPlace place_before = cursor_place(screen.active_grid());
  const Outcome outcome = handler();
  if (outcome == Outcome::Changed ||
      ((outcome == Outcome::CursorDependent || outcome == Outcome::Motion) &&
       (alternate_before != screen.alternate_active || cursor_before != visible_cursor(screen)))) {
    record_change(screen);
  }
  return outcome == Outcome::Motion && alternate_before == screen.alternate_active &&
         place_before == cursor_place(screen.active_grid());
}

std::uint16_t count_of(std::span<const std::uint16_t> params) {
  return params.empty() || params[0] == 0 ? 1 : params[0];
}

// A 1-based position parameter as a 0-based value (0 or missing gives 0).
std::uint32_t position_of(std::span<const std::uint16_t> params, std::size_t index) {
  return index < params.size() && params[index] > 0 ? params[index] - 1u : 0u;
}

std::uint16_t last_row(const ScreenGrid& grid) { return grid.rows == 0 ? 0 : grid.rows - 1; }
std::uint16_t last_col(const ScreenGrid& grid) { return grid.cols == 0 ? 0 : grid.cols - 1; }

std::uint16_t clamp_to(std::uint32_t value, std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint16_t>(std::clamp<std::uint32_t>(value, low, std::max(low, high)));
}

// Vertical moves stop at the scroll region's edge when they start inside the region, else at
// the screen's edge.
std::uint16_t moved_up(const ScreenGrid& grid, std::uint16_t count) {
  const std::uint16_t limit = grid.row >= grid.top ? grid.top : 0;
  return grid.row > limit + count ? static_cast<std::uint16_t>(grid.row - count) : limit;
}

std::uint16_t moved_down(const ScreenGrid& grid, std::uint16_t count) {
  const std::uint16_t limit = grid.row <= grid.bottom ? grid.bottom : last_row(grid);
  return clamp_to(std::uint32_t{grid.row} + count, 0, limit);
}

// Horizontal moves likewise stop at a side margin when they start at or inside it.
std::uint16_t moved_left(const ScreenGrid& grid, std::uint16_t count) {
  const std::uint16_t limit = grid.col >= grid.left ? grid.left : 0;
  return grid.col > limit + count ? static_cast<std::uint16_t>(grid.col - count) : limit;
}

std::uint16_t moved_right(const ScreenGrid& grid, std::uint16_t count) {
  const std::uint16_t limit = grid.col <= grid.right ? grid.right : last_col(grid);
  return clamp_to(std::uint32_t{grid.col} + count, 0, limit);
}

// A column parameter as a 0-based column: in origin mode relative to the left margin and held
// within the margins.
std::uint16_t column_of(const TerminalScreen& screen, const ScreenGrid& grid,
                        std::span<const std::uint16_t> params, std::size_t index) {
  const std::uint32_t col = position_of(params, index);
  if (!screen.origin_mode) return clamp_to(col, 0, last_col(grid));
  return clamp_to(std::min<std::uint32_t>(col + grid.left, UINT16_MAX), grid.left, grid.right);
}

// Where forward tabs stop: at the right margin from a column at or left of it, else at the
// screen's edge; never past the half a double-width row shows.
std::uint16_t tab_limit(const ScreenGrid& grid) {
  const std::uint16_t edge = grid.col <= grid.right ? grid.right : last_col(grid);
  return std::min<std::uint16_t>(edge, grid.shown_end(grid.row) - 1u);
}

// The next tab stop right of the cursor, the limit when there is none before it; the cursor's own
// column when it stands at or past the limit.
std::uint16_t next_tab_stop(const TerminalScreen& screen, const ScreenGrid& grid) {
  const std::uint16_t limit = tab_limit(grid);
  if (grid.col >= limit) return grid.col;
  const std::size_t stops_end = std::min<std::size_t>(limit, screen.tab_stops.size());
  for (std::size_t c = grid.col + 1u; c < stops_end; ++c) {
    if (screen.tab_stops[c]) return static_cast<std::uint16_t>(c);
  }
  return limit;
}

std::uint16_t previous_tab_stop(const TerminalScreen& screen, const ScreenGrid& grid) {
  for (std::size_t c = std::min<std::size_t>(grid.col, screen.tab_stops.size()); c > 0; --c) {
    if (screen.tab_stops[c - 1]) return static_cast<std::uint16_t>(c - 1);
  }
  return 0;
}

void cursor_position_report(TerminalScreen& screen) {
  const ScreenGrid& grid = screen.active_grid();
  send_reply(screen, fmt::format("\x1b[{};{}R", grid.row + 1u, grid.col + 1u));
}

Outcome device_status(TerminalScreen& screen, std::span<const std::uint16_t> params) {
  const std::uint16_t which = params.empty() ? 0 : params[0];
  if (which == 5) send_reply(screen, "\x1b[0n");
  if (which == 6) cursor_position_report(screen);
  return Outcome::CursorDependent;
}

void set_private_mode(TerminalScreen& screen, std::uint16_t mode, bool on) {
  ScreenGrid& grid = screen.active_grid();
  switch (mode) {
    case 1:
      screen.app_cursor_keys = on;
      break;
    case 5:
      screen.reverse_video = on;
      break;
    case 6:
      screen.origin_mode = on;
      grid.col = on ? grid.left : 0;
      grid.row = on ? grid.top : 0;
      grid.pending_wrap = false;
      break;
    case 7:
      screen.autowrap = on;
      break;
    case 9:
      screen.mouse_x10 = on;
      break;
    case 25:
      screen.cursor_visible = on;
      break;
    case 69:
      screen.side_margin_mode = on;
      if (!on) {
        screen.primary.reset_side_margins();
        screen.alternate.reset_side_margins();
      }
      break;
    case 47:
      if (on)
        enter_alternate_screen(screen, false, false);
      else
        leave_alternate_screen(screen, false, false);
      break;
    case 1000:
      screen.mouse_normal = on;
      break;
    case 1002:
      screen.mouse_button_event = on;
      break;
    case 1003:
      screen.mouse_any_event = on;
      break;
    case 1004:
      screen.focus_events = on;
      break;
    case 1006:
      screen.mouse_sgr = on;
      break;
    case 1007:
      screen.alternate_scroll = on;
      break;
    case 1047:
      if (on)
        enter_alternate_screen(screen, false, false);
      else
        leave_alternate_screen(screen, true, false);
      break;
    case 1048:
      if (on)
        save_cursor(screen, grid);
      else
        restore_cursor(screen, grid);
      break;
    case 1049:
      if (on)
        enter_alternate_screen(screen, true, true);
      else
        leave_alternate_screen(screen, true, true);
      break;
    case 2004:
      screen.bracketed_paste = on;
      break;
    case 2026:
      screen.synchronized_output = on;
      break;
    case 2027:
      screen.grapheme_clusters = on;
      break;
    case 9001:
      screen.win32_input_mode = on;
      break;
    default:
      break;
  }
}

void cursor_position(TerminalScreen& screen, ScreenGrid& grid, std::span<const std::uint16_t> params) {
  std::uint32_t row = position_of(params, 0);
  if (screen.origin_mode) {
    row = std::min<std::uint32_t>(row + grid.top, UINT16_MAX);
    grid.row = clamp_to(row, grid.top, grid.bottom);
  } else {
    grid.row = clamp_to(row, 0, last_row(grid));
  }
  grid.col = column_of(screen, grid, params, 1);
}

Outcome set_scroll_region(TerminalScreen& screen, ScreenGrid& grid, std::span<const std::uint16_t> params) {
  const std::uint32_t top = params.empty() || params[0] == 0 ? 1u : params[0];
  const std::uint32_t bottom = params.size() > 1 && params[1] != 0 ? params[1] : grid.rows;
  if (!(top < bottom && bottom <= grid.rows)) return Outcome::Nothing;
  grid.top = static_cast<std::uint16_t>(top - 1);
  grid.bottom = static_cast<std::uint16_t>(bottom - 1);
  grid.row = screen.origin_mode ? grid.top : 0;
  grid.col = screen.origin_mode ? grid.left : 0;
  grid.pending_wrap = false;
  return Outcome::CursorDependent;
}

// DECSLRM: a missing or too large right margin is the last column; margins less than two columns
// apart are refused. The cursor goes home.
Outcome set_side_margins(TerminalScreen& screen, ScreenGrid& grid, std::span<const std::uint16_t> params) {
  const std::uint32_t left = params.empty() || params[0] == 0 ? 1u : params[0];
  std::uint32_t right = params.size() > 1 && params[1] != 0 ? params[1] : grid.cols;
  right = std::min<std::uint32_t>(right, grid.cols);
  if (left >= right) return Outcome::Nothing;
  grid.left = static_cast<std::uint16_t>(left - 1);
  grid.right = static_cast<std::uint16_t>(right - 1);
  grid.row = screen.origin_mode ? grid.top : 0;
  grid.col = screen.origin_mode ? grid.left : 0;
  grid.pending_wrap = false;
  return Outcome::CursorDependent;
}

// The private modes DECRQM can report, as set or not; none for a mode not kept.
std::optional<bool> private_mode_state(const TerminalScreen& screen, std::uint16_t mode) {
  switch (mode) {
    case 1:
      return screen.app_cursor_keys;
    case 5:
      return screen.reverse_video;
    case 6:
      return screen.origin_mode;
    case 7:
      return screen.autowrap;
    case 9:
      return screen.mouse_x10;
    case 25:
      return screen.cursor_visible;
    case 47:
    case 1047:
    case 1049:
      return screen.alternate_active;
    case 69:
      return screen.side_margin_mode;
    case 1000:
      return screen.mouse_normal;
    case 1002:
      return screen.mouse_button_event;
    case 1003:
      return screen.mouse_any_event;
    case 1004:
      return screen.focus_events;
    case 1006:
      return screen.mouse_sgr;
    case 1007:
      return screen.alternate_scroll;
    case 2004:
      return screen.bracketed_paste;
    case 2026:
      return screen.synchronized_output;
    case 2027:
      return screen.grapheme_clusters;
    case 9001:
      return screen.win32_input_mode;
    default:
      return std::nullopt;
  }
}

// DECRQM for a private mode: 1 set, 2 reset, 0 not recognised.
void report_private_mode(TerminalScreen& screen, std::uint16_t mode) {
  const std::optional<bool> state = private_mode_state(screen, mode);
  const int answer = !state ? 0 : *state ? 1 : 2;
  send_reply(screen, fmt::format("\x1b[?{};{}$y", mode, answer));
}

// erase_cells for ED and EL, selective_erase_cells for their selective forms (CSI ? J, CSI ? K).
using Eraser = void (*)(TerminalScreen&, std::size_t start, std::size_t count);

// Rows ED blanks whole become single-size again; the selective forms keep them. Every form ends a
// pending wrap, as EL does. A top row blanked whole ends the history's newest line there.
// ED 3: the shown screen's history goes, as `clear` asks, so no later re-wrap brings its rows
// back. The pane's view learns of the loss through the evicted-lines counter.
Outcome erase_saved_lines(TerminalScreen& screen) {
  HistoryRows& history = screen.alternate_active ? screen.alternate_scrollback : screen.primary_scrollback;
  WrapFlags& flags =
      screen.alternate_active ? screen.alternate_scrollback_wrapped : screen.primary_scrollback_wrapped;
  if (history.empty()) return Outcome::Nothing;
  screen.scrollback_discarded_total = saturating_add(screen.scrollback_discarded_total, history.size());
  history.clear();
  flags.clear();
  return Outcome::Changed;
}

Outcome erase_display(TerminalScreen& screen, ScreenGrid& grid, std::uint16_t mode, Eraser erase) {
  const std::size_t total = static_cast<std::size_t>(grid.cols) * grid.rows;
  const std::size_t cursor = static_cast<std::size_t>(grid.row) * grid.cols + grid.col;
  const bool resize_lines = erase == erase_cells;
  const auto erase_span = [&](std::size_t start, std::size_t end) {
    erase(screen, start, end - start);
    if (start == 0 && end >= std::max<std::size_t>(grid.cols, 1)) end_history_line_at_top(screen);
  };
  if (mode <= 2) grid.pending_wrap = false;
  switch (mode) {
    case 0:
      erase_span(cursor, total);
      if (resize_lines)
        reset_line_sizes(grid, static_cast<std::uint16_t>(grid.col == 0 ? grid.row : grid.row + 1u),
                         grid.rows);
      return Outcome::Changed;
    case 1:
      erase_span(0, cursor + 1);
      if (resize_lines)
        reset_line_sizes(grid, 0,
                         static_cast<std::uint16_t>(grid.col == last_col(grid) ? grid.row + 1u : grid.row));
      return Outcome::Changed;
    case 2:
      erase_span(0, total);
      if (resize_lines) reset_line_sizes(grid, 0, grid.rows);
      return Outcome::Changed;
    case 3:
      return erase_saved_lines(screen);
    default:
      return Outcome::Nothing;
  }
}

Outcome erase_line(TerminalScreen& screen, ScreenGrid& grid, std::uint16_t mode, Eraser erase) {
  const std::size_t start = static_cast<std::size_t>(grid.row) * grid.cols;
  if (mode <= 2) grid.pending_wrap = false;
  switch (mode) {
    case 0:
      erase(screen, start + grid.col, grid.cols - grid.col);
      return Outcome::Changed;
    case 1:
      erase(screen, start, grid.col + 1u);
      return Outcome::Changed;
    case 2:
      erase(screen, start, grid.cols);
      return Outcome::Changed;
    default:
      return Outcome::Nothing;
  }
}

// DECSCA: 1 protects the characters written from now on, 0 and 2 end that.
void set_protection(Pen& pen, std::uint16_t mode) {
  if (mode == 1) pen.attrs |= attrs::PROTECTED;
  if (mode == 0 || mode == 2) pen.attrs &= static_cast<CellAttrs>(~attrs::PROTECTED);
}

// DECSTR: modes, region and margins, character sets, rendition and saved cursor back to their initial
// state; the screen's contents and the cursor position stay.
void soft_reset(TerminalScreen& screen) {
  ScreenGrid& grid = screen.active_grid();
  screen.cursor_visible = true;
  screen.insert_mode = false;
  screen.grapheme_clusters = false;
  screen.origin_mode = false;
  screen.autowrap = true;
  screen.app_cursor_keys = false;
  screen.side_margin_mode = false;
  grid.top = 0;
  grid.bottom = last_row(grid);
  grid.reset_side_margins();
  grid.charsets = CharsetState{};
  grid.pen = Pen{};
  grid.saved = SavedCursor{};
}

Outcome csi_plain(TerminalScreen& screen, std::uint8_t final_byte, std::span<const std::uint16_t> params) {
  ScreenGrid& grid = screen.active_grid();
  const std::uint16_t count = count_of(params);
  const std::uint16_t first = params.empty() ? 0 : params[0];
  switch (final_byte) {
    case '@':
      insert_chars(screen, count);
      return Outcome::Changed;
    case 'A':
    case 'F':
      grid.row = moved_up(grid, count);
      if (final_byte == 'F') grid.col = grid.line_start(screen.origin_mode);
      break;
    case 'B':
    case 'E':
      grid.row = moved_down(grid, count);
      if (final_byte == 'E') grid.col = grid.line_start(screen.origin_mode);
      break;
    case 'C':
      grid.col = moved_right(grid, count);
      break;
    case 'a':
      // HPR and VPR are not held by the margins.
      grid.col = clamp_to(std::uint32_t{grid.col} + count, 0, last_col(grid));
      break;
    case 'D':
      grid.col = moved_left(grid, count);
      break;
    case 'G':
    case '`':
      grid.col = column_of(screen, grid, params, 0);
      break;
    case 'H':
    case 'f':
      cursor_position(screen, grid, params);
      break;
    case 'I': {
      if (grid.cols == 0) return Outcome::Nothing;
      const std::uint16_t from = grid.col;
      // Stops where no further stop can be reached, whatever the count.
      for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t stop = next_tab_stop(screen, grid);
        if (stop == grid.col) break;
        grid.col = stop;
      }
      // As with HT: a tab that goes nowhere leaves a pending wrap pending.
      if (grid.col == from) return Outcome::Motion;
      break;
    }
    case 'J':
      return erase_display(screen, grid, first, erase_cells);
    case 'K':
      return erase_line(screen, grid, first, erase_cells);
    case 'L':
      insert_lines(screen, count);
      return Outcome::Changed;
    case 'M':
      delete_lines(screen, count);
      return Outcome::Changed;
    case 'P':
      delete_chars(screen, count);
      return Outcome::Changed;
    case 'S':
      scroll_region_up(screen, grid.top, grid.bottom, count);
      return Outcome::Changed;
    case 'T':
      scroll_region_down(screen, grid.top, grid.bottom, count);
      return Outcome::Changed;
    case 'X':
      erase_chars(screen, count);
      return Outcome::Changed;
    case 'Z':
      if (grid.cols == 0) return Outcome::Nothing;
      for (std::uint16_t i = 0; i < count && grid.col > 0; ++i) grid.col = previous_tab_stop(screen, grid);
      break;
    case 'b':
      if (screen.last_printed == 0) return Outcome::Nothing;
      repeat_character(screen, screen.last_printed, count);
      return Outcome::Changed;
    case 'c':
      send_reply(screen, "\x1b[?6c");
      return Outcome::CursorDependent;
    case 'd':
      grid.row = screen.origin_mode ? clamp_to(position_of(params, 0) + grid.top, grid.top, grid.bottom)
                                    : clamp_to(position_of(params, 0), 0, last_row(grid));
      break;
    case 'e':
      grid.row = clamp_to(std::uint32_t{grid.row} + count, 0, last_row(grid));
      break;
    case 'g':
      if (first == 0 && grid.col < screen.tab_stops.size()) screen.tab_stops[grid.col] = false;
      if (first == 3) std::fill(screen.tab_stops.begin(), screen.tab_stops.end(), false);
      return Outcome::CursorDependent;
    case 'h':
    case 'l':
      // Of the ANSI modes only insert (4) is kept.
      for (const std::uint16_t mode : params) {
        if (mode == 4) screen.insert_mode = final_byte == 'h';
      }
      return Outcome::CursorDependent;
    case 'n':
      return device_status(screen, params);
    case 'r':
      return set_scroll_region(screen, grid, params);
    case 's':
      if (screen.side_margin_mode) return set_side_margins(screen, grid, params);
      save_cursor(screen, grid);
      return Outcome::CursorDependent;
    case 't':
      if (first == 18) send_reply(screen, fmt::format("\x1b[8;{};{}t", screen.rows, screen.cols));
      return Outcome::CursorDependent;
    case 'u':
      restore_cursor(screen, grid);
      return Outcome::CursorDependent;
    default:
      return Outcome::Nothing;
  }
  // Every case that breaks out of the switch is a cursor motion.
  grid.pending_wrap = false;
  return Outcome::Motion;
}

Outcome csi_with_intermediates(TerminalScreen& screen, std::uint8_t final_byte,
                               std::span<const std::uint16_t> params,
                               std::span<const std::uint8_t> intermediates) {
  const std::uint8_t lead = intermediates[0];
  if (lead == '?' && (final_byte == 'h' || final_byte == 'l')) {
    for (const std::uint16_t mode : params) set_private_mode(screen, mode, final_byte == 'h');
    // Reverse video changes every cell's look.
    if (std::find(params.begin(), params.end(), 5) != params.end()) return Outcome::Changed;
    return Outcome::CursorDependent;
  }
  if (lead == '?' && final_byte == 'n') return device_status(screen, params);
  if (lead == '?' && final_byte == 'p' && intermediates.size() == 2 && intermediates[1] == '$') {
    report_private_mode(screen, params.empty() ? 0 : params[0]);
    return Outcome::CursorDependent;
  }
  const std::uint16_t first = params.empty() ? 0 : params[0];
  if (lead == '?' && final_byte == 'J')
    return erase_display(screen, screen.active_grid(), first, selective_erase_cells);
  if (lead == '?' && final_byte == 'K')
    return erase_line(screen, screen.active_grid(), first, selective_erase_cells);
  if (lead == '"' && final_byte == 'q') {
    set_protection(screen.active_grid().pen, first);
    return Outcome::Nothing;
  }
  if (lead == '!' && final_byte == 'p') {
    soft_reset(screen);
    return Outcome::CursorDependent;
  }
  if (lead == '>' && final_byte == 'c') {
    send_reply(screen, "\x1b[>0;0;0c");
    return Outcome::CursorDependent;
  }
  if (lead == ' ' && intermediates.size() == 1 && final_byte == 'q') {
    const std::uint16_t style = params.empty() ? 0 : params[0];
    if (style <= 6) screen.cursor_style = static_cast<CursorStyle>(style == 0 ? 0 : style - 1);
    return Outcome::CursorDependent;
  }
  return Outcome::Nothing;
}

// ESC sequences with an intermediate act by it: character set designations, double-size lines and
// the screen alignment pattern. The rest (announcers, ...) change nothing.
void esc_with_intermediate(TerminalScreen& screen, std::uint8_t final_byte, std::uint8_t intermediate) {
  ScreenGrid& grid = screen.active_grid();
  switch (intermediate) {
    case '(':
    case ')':
    case '*':
    case '+':
      grid.charsets.designated[intermediate - '('] = charset_for_final(final_byte);
      return;
    case '#':
      if (final_byte == '8') {
        account(screen, [&] {
          fill_with_alignment_pattern(screen);
          return Outcome::Changed;
        });
      } else if (final_byte >= '3' && final_byte <= '6') {
        static constexpr std::array<LineSize, 4> kSizes{
            LineSize::DoubleHeightTop, LineSize::DoubleHeightBottom, LineSize::Single, LineSize::DoubleWidth};
        account(screen, [&] {
          set_cursor_line_size(screen, kSizes[final_byte - '3']);
          return Outcome::Changed;
        });
      }
      return;
    default:
      return;
  }
}

}  // namespace

void send_reply(TerminalScreen& screen, std::string_view bytes) {
  if (screen.reply_callback) screen.reply_callback(bytes);
}

void screen_execute(TerminalScreen& screen, std::uint8_t byte) {
  ScreenGrid& grid = screen.active_grid();
  end_repeatable_character(screen);
  switch (byte) {
    case 0x07:
      if (screen.bell_callback) screen.bell_callback();
      return;
    case 0x08:
      grid.pending_wrap = false;
      grid.col = moved_left(grid, 1);
      break;
    case 0x09: {
      if (grid.cols == 0) return;
      // At the last column the tab goes nowhere and a pending wrap stays pending.
      const std::uint16_t stop = next_tab_stop(screen, grid);
      if (stop != grid.col) grid.pending_wrap = false;
      grid.col = stop;
      break;
    }
    case 0x0A:
    case 0x0B:
    case 0x0C:
      grid.pending_wrap = false;
      line_feed(screen);
      break;
    case 0x0D:
      grid.pending_wrap = false;
      grid.col = grid.line_start(screen.origin_mode);
      break;
    case 0x0E:
    case 0x0F:
      grid.charsets.invoked = byte == 0x0E ? 1 : 0;
      return;
    default:
      return;
  }
  record_change(screen);
}

void full_reset(TerminalScreen& screen) {
  reset_grid(screen.primary);
  reset_grid(screen.alternate);
  screen.alternate_active = false;
  screen.cursor_visible = true;
  set_title(screen, "");
  screen.app_cursor_keys = false;
  screen.origin_mode = false;
  screen.autowrap = true;
  screen.alternate_scroll = true;
  screen.mouse_x10 = screen.mouse_normal = screen.mouse_button_event = screen.mouse_any_event = false;
  screen.focus_events = false;
  screen.mouse_sgr = false;
  screen.bracketed_paste = false;
  screen.synchronized_output = false;
  screen.win32_input_mode = false;
  screen.reverse_video = false;
  screen.insert_mode = false;
  screen.grapheme_clusters = false;
  screen.side_margin_mode = false;
  screen.cursor_style = CursorStyle::BlinkingBar;
  screen.last_printed = 0;
  screen.hyperlinks.clear();
  reset_hyperlink_index(screen);
  screen.current_link = 0;
  screen.prompt_marks.clear();
  screen.primary_scrollback.clear();
  screen.primary_scrollback_wrapped.clear();
  screen.alternate_scrollback.clear();
  screen.alternate_scrollback_wrapped.clear();
  screen.tab_stops = default_tab_stops(screen.cols);
  reset_scroll_log(screen);
}

void screen_esc_dispatch(TerminalScreen& screen, std::uint8_t final_byte,
                         std::span<const std::uint8_t> intermediates) {
  ScreenGrid& grid = screen.active_grid();
  end_repeatable_character(screen);
  if (!intermediates.empty()) {
    esc_with_intermediate(screen, final_byte, intermediates[0]);
    return;
  }
  account(screen, [&] {
    switch (final_byte) {
      case 'D':
        grid.pending_wrap = false;
        line_feed(screen);
        return Outcome::Changed;
      case 'E':
        grid.pending_wrap = false;
        grid.col = grid.line_start(screen.origin_mode);
        line_feed(screen);
        return Outcome::Changed;
      case '7':
        save_cursor(screen, grid);
        return Outcome::CursorDependent;
      case '8':
        restore_cursor(screen, grid);
        return Outcome::CursorDependent;
      case 'H':
        if (grid.col < screen.tab_stops.size()) screen.tab_stops[grid.col] = true;
        return Outcome::CursorDependent;
      case 'M':
        grid.pending_wrap = false;
        // Outside the side margins the top margin holds the cursor without scrolling.
        if (grid.rows > 0 && grid.row == grid.top) {
          if (!grid.inside_side_margins(grid.col)) return Outcome::CursorDependent;
          scroll_region_down(screen, grid.top, grid.bottom, 1);
          return Outcome::Changed;
        }
        if (grid.row > 0) --grid.row;
        return Outcome::CursorDependent;
      case 'c':
        full_reset(screen);
        return Outcome::Changed;
      default:
        return Outcome::Nothing;
    }
  });
}

bool screen_csi_dispatch(TerminalScreen& screen, std::uint8_t final_byte,
                         std::span<const std::uint16_t> params, SubParamMask sub_params,
                         std::span<const std::uint8_t> intermediates) {
  // The commonest sequence changes only the pen, which shows nothing until text is written with
  // it: no change to account for.
  if (final_byte == 'm' && intermediates.empty()) {
    apply_sgr(screen.active_grid().pen, params, sub_params);
    end_repeatable_character(screen);
    return false;
  }
  const bool settled = account(screen, [&] {
    return intermediates.empty() ? csi_plain(screen, final_byte, params)
                                 : csi_with_intermediates(screen, final_byte, params, intermediates);
  });
  // REP itself included: a second one has no character right before it.
  end_repeatable_character(screen);
  return settled;
}

}  // namespace velbrin::vt
