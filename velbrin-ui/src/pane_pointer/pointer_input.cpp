/*
 * Turns pointer actions over a terminal pane into changes of its view state and an ordered list of
 * outputs for the caller. pane_pointer_event filters the action, hit_cell resolves the pointer to
 * a cell, a text line, the screen's modes and, for a left press, a link, and a Handler built on
 * that snapshot edits the state and queues outputs. A press stores the anchor, click mode and
 * pending link that later moves and the release read back. auto_scroll_drag carries a drag on past
 * the pane's edge, and pane_focus_lost drops a press without its release. The screen's mutex is
 * taken in short scopes and is not held across helpers that lock it themselves.
 */
#include "pane_pointer/pointer_input.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "pane_pointer/pane_links.h"
#include "pane_pointer/pressed_link.h"
#include "pane_pointer/wheel_report.h"
#include "pane_pointer/word_range.h"
#include "pane_state/selection_text.h"

namespace velbrin::pane_pointer {
namespace {

// A selection names its lines in 32 bits; the rows a pane holds never reach past them.
std::uint32_t selection_line(std::uint64_t line) {
  // Saturates at 4294967295, since a plain cast would wrap a larger number to a small line.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(line, std::numeric_limits<std::uint32_t>::max()));
}

using pane_state::PaneSelection;
using pane_state::PaneViewState;
using pane_state::SelectionAnchor;
using pane_state::SelectionMode;
using pane_state::SelectionPoint;
using pane_state::SelectionShape;

// Values of press_state beside kNoPress. The first move event turns 0 into 1, even within the same
// cell, and release() opens a pending link only from 0.
constexpr std::uint8_t kPressed = 0;
constexpr std::uint8_t kDragged = 1;
// Values of autoscroll_direction beside kPointerInside: above makes scroll_offset grow, below
// makes it shrink.
constexpr std::uint8_t kAbove = 0;
constexpr std::uint8_t kBelow = 1;
// 64-bit history lengths are cut to this before they meet the 32-bit line numbers and scroll
// offsets.
constexpr std::uint64_t kMaxLine = 0xFFFFFFFFu;
// Stands for the end of a row whatever its width, so whole-line selections need not know the
// column count.
constexpr std::uint16_t kLastColumn = 65535;

// Numbers start at 1 and are shared by all panes of the process. Relaxed order is enough because
// only their uniqueness counts; no other data is published through the counter.
std::uint64_t next_press_serial() {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}

// The cell index along one axis: floor(offset / size) within 0..65535, then the grid's last one.
std::uint16_t grid_index(float offset, float size, std::uint16_t count) {
  // The clamp comes before the cast, as converting an out-of-range double to an integer is
  // undefined. Offset 37 with size 8 gives 4.625, so cell 4; offset -3 gives -1, so cell 0. 0/0 is
  // NaN and passes through the clamp, hence the check on the next line.
  const double cell = std::clamp(std::floor(static_cast<double>(offset) / size), 0.0, 65535.0);
  const auto index = std::isnan(cell) ? std::uint16_t{0} : static_cast<std::uint16_t>(cell);
  // An empty grid gives 0; count - 1 would convert to 65535 there and let the index through.
  return std::min<std::uint16_t>(index, count == 0 ? 0 : count - 1);
}

// The line of the text a screen row shows in a view `scroll_offset` lines back.
std::uint32_t view_line(std::uint64_t history, std::uint32_t row, std::uint32_t scroll_offset) {
  const std::uint64_t line = std::min(history + row, kMaxLine);
  return static_cast<std::uint32_t>(line > scroll_offset ? line - scroll_offset : 0);
}

PaneSelection linear(SelectionMode mode, SelectionPoint anchor, SelectionPoint head) {
  return PaneSelection{SelectionShape::linear, mode, anchor, head};
}

// From the press's anchor to the pointer's cell `to`; a press that selected by word or by line
// takes whole words or whole logical lines at both ends.
PaneSelection dragged_selection(vt::LockedScreen& screen, const SelectionAnchor& anchor, SelectionPoint to) {
  // In cell mode both points go through unchanged, so a backwards drag leaves the head before the
  // anchor. Word and line mode take the screen's lock here, so the caller must not hold it.
  SelectionPoint from{anchor.line, anchor.column};
  if (anchor.mode == SelectionMode::word) {
    std::lock_guard lock(screen.mutex);
    const WordRange a = word_range_at(screen.screen, anchor.line, anchor.column);
    // A head past the last column takes the word in it.
    const auto last = static_cast<std::uint16_t>(screen.screen.cols == 0 ? 0 : screen.screen.cols - 1);
    const WordRange b = word_range_at(screen.screen, to.line, std::min(to.column, last));
    const bool backwards = to < from;
    // The end chosen for the anchor keeps its own word selected in either direction. With the
    // anchor's word at columns 10 to 15 and the pointer's at 2 to 6 of the same line, the
    // selection runs from 15 back to 2.
    from = backwards ? a.end : a.first;
    to = backwards ? b.first : b.end;
  } else if (anchor.mode == SelectionMode::line) {
    // Whole logical lines, from the far end of the anchor's to the far end of the pointer's.
    std::lock_guard lock(screen.mutex);
    const pane_state::LogicalRows a = pane_state::logical_rows_at(screen.screen, anchor.line);
    const pane_state::LogicalRows b = pane_state::logical_rows_at(screen.screen, to.line);
    const bool backwards = to < from;
    // If the anchor's logical line covers rows 5 to 7 and the pointer's rows 2 to 3, the selection
    // runs from the end of row 7 back to column 0 of row 2.
    from = backwards ? SelectionPoint{selection_line(a.last), kLastColumn}
                     : SelectionPoint{selection_line(a.first), 0};
    to = backwards ? SelectionPoint{selection_line(b.first), 0}
                   : SelectionPoint{selection_line(b.last), kLastColumn};
  }
  return linear(anchor.mode, from, to);
}

// Where the pointer is, in the pane and in the text, and the screen's modes at that moment.
struct CellHit {
  // Offset from the pane's top left corner, already clamped to the pane when a press is followed
  // outside it.
  PointerPosition relative;
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  // Where a drag's selection ends: the cell's own column, or the column count past the last
  // column's right edge, so that the last column can be selected (a selection's end is exclusive).
  std::uint16_t head_column = 0;
  // Counted from the oldest line of the history, so it names text rather than a place in the view.
  std::uint32_t line = 0;
  // A copy, so that it can be read after the lock is released.
  PointerModes modes;
  std::optional<TerminalLink> link;  // left presses only
};

// Takes the screen's lock, so it must be called without it. The result is held by value and stays
// usable once the screen moves on.
CellHit hit_cell(const PointerContext& context, const PaneViewState& state, PointerPosition relative,
                 bool look_up_link) {
  CellHit hit;
  hit.relative = relative;
  std::uint32_t row = grid_index(relative.y, context.cells.cell_height, context.cells.rows);
  std::uint16_t column = grid_index(relative.x, context.cells.cell_width, context.cells.columns);
  std::lock_guard lock(context.screen->mutex);
  const vt::TerminalScreen& screen = context.screen->screen;
  // When rows are cut off at the top, the first row drawn is not the screen's first: drawn row 3
  // with 10 rows hidden is screen row 13.
  if (context.cells.fit_to_pane)
    row = std::min<std::uint64_t>(row + std::uint64_t{context.cells.rows_hidden_above}, 65535);
  // The indexes were bounded by the context's grid, which may differ in size from the screen now
  // locked, so they are bounded again by the screen's own size.
  hit.row = static_cast<std::uint16_t>(std::min<std::uint32_t>(row, screen.rows == 0 ? 0 : screen.rows - 1u));
  hit.column = std::min<std::uint16_t>(column, screen.cols == 0 ? 0 : screen.cols - 1);
  // With 80 columns 8 wide, x = 639 ends the selection at column 79 and x = 640 at column 80,
  // which includes the last cell.
  const bool past_last_column =
      relative.x >= static_cast<float>(context.cells.columns) * context.cells.cell_width;
  hit.head_column = past_last_column ? screen.cols : hit.column;
  hit.line = view_line(std::min(pane_state::active_scrollback_length(screen), kMaxLine), hit.row,
                       state.scroll_offset);
  hit.modes = pointer_modes_of(screen);
  // link_at_cell needs the lock held, so the lookup is done here and its result travels in the
  // hit.
  if (look_up_link) {
    hit.link = link_at_cell(context.link_context, screen, state.scroll_offset, hit.row, hit.column, true);
  }
  return hit;
}

// Serves one event: one action method is called, then take(). State, interaction and context are
// held by reference and must outlive it.
class Handler {
 public:
  Handler(PaneViewState& state, PaneInteraction& interaction, const PointerContext& context, CellHit hit)
      : state_(state), interaction_(interaction), context_(context), hit_(std::move(hit)) {}

  std::vector<PaneOutput> take() { return std::move(out_); }

  void press() {
    const bool shift = context_.modifiers.shift;
    std::optional<TerminalLink> link;
    // Runs after hit_cell has released the lock. hit_.link is moved from here, so the rest of the
    // method uses the local link.
    if (hit_.link) link = check_pressed_link(std::move(*hit_.link));
    // Ctrl or logo opens the link at once, even when the program tracks the mouse. The return
    // comes before any press state is set, so this press starts no drag, click count or report.
    if (link && (context_.modifiers.ctrl || context_.modifiers.logo)) {
      if (shift) {
        out_.push_back(pane_output::OpenLinkWithShift{std::move(*link), window_x(), window_y()});
      } else {
        out_.push_back(pane_output::OpenLink{std::move(*link), window_x(), window_y()});
      }
      return;
    }
    // Kept for release(), which decides whether the press was a plain click. Assigning also drops
    // a link left by an earlier press, and a shift press stores none.
    interaction_.pending_link = shift ? std::nullopt : std::move(link);
    state_.press_serial = next_press_serial();

    std::optional<std::string> report;
    // Shift keeps the press for the pane. The button counts as held by the program only if bytes
    // were really encoded; otherwise the press selects text as usual.
    if (hit_.modes.tracking() && !shift) report = encode(vt::MouseButton::Left, vt::MouseAction::Press);
    state_.report_button_held = report.has_value();
    // Lets drag() skip motion within the cell just reported; empty means that the next motion
    // counts as a new cell.
    state_.last_reported_cell = report ? std::optional(reported_cell()) : std::nullopt;
    if (report) out_.push_back(pane_output::MouseReport{std::move(*report)});

    // Counted for reported presses too, so the anchor's mode is right in either case.
    const SelectionMode mode = count_click();
    {
      std::lock_guard lock(context_.screen->mutex);
      const vt::TerminalScreen& screen = context_.screen->screen;
      // Line numbers count from the oldest line kept, so the anchor is stored along with the
      // number of lines discarded by then and the screen, primary or alternate, it belongs to.
      state_.seen_evicted_lines = screen.scrollback_discarded_total;
      state_.selection_screen = screen.alternate_active ? 1 : 0;
      state_.selection_text_cache.reset();
      state_.selection_anchor = pane_state::SelectionAnchor{hit_.line, hit_.column, mode};
      state_.autoscroll_direction = pane_state::kPointerInside;
      state_.press_state = kPressed;
      if (state_.report_button_held) {
        // A click the program takes, double or triple too, selects nothing of the pane's own.
        state_.selection.reset();
      } else if (mode == SelectionMode::word) {
        const WordRange word = word_range_at(screen, hit_.line, hit_.column);
        state_.selection = linear(mode, word.first, word.end);
      } else if (mode == SelectionMode::line) {
        const pane_state::LogicalRows rows = pane_state::logical_rows_at(screen, hit_.line);
        state_.selection =
            linear(mode, {selection_line(rows.first), 0}, {selection_line(rows.last), kLastColumn});
      } else {
        // A single click selects nothing until it is dragged; release() takes the missing
        // selection as one sign of a plain click.
        state_.selection.reset();
      }
    }
    out_.push_back(pane_output::Redraw{});
  }

  void drag(PointerPosition raw) {
    const pane_state::ReportedCell cell = reported_cell();
    if (!context_.modifiers.shift && state_.last_reported_cell != cell) {
      const bool held = state_.report_button_held;
      // With the button held, either motion mode asks for the report; without it only any-event
      // mode does, and the report then names no button.
      const bool wanted = held ? (hit_.modes.mouse.mouse_button_event || hit_.modes.mouse.mouse_any_event)
                               : hit_.modes.mouse.mouse_any_event;
      if (wanted) {
        if (auto report =
                encode(held ? vt::MouseButton::Left : vt::MouseButton::None, vt::MouseAction::Motion)) {
          state_.last_reported_cell = cell;
          out_.push_back(pane_output::MouseReport{std::move(*report)});
        }
      }
    }
    // Hovering ends here: it may be reported, but it changes no selection.
    if (state_.press_state == pane_state::kNoPress) return;

    // Read before both fields are overwritten below, for the comparison at the end of the method.
    const bool was_past =
        state_.press_state == kDragged && state_.autoscroll_direction != pane_state::kPointerInside;
    state_.press_state = kDragged;
    // A drag the program is told of is the program's alone: no selection of ours, nor its scroll.
    if (state_.report_button_held) return;
    const PaneBounds& bounds = context_.bounds;
    // Uses the raw position, because the one in hit_ was clamped to the pane. With the pane at y =
    // 100 and 300 high, 90 is above, 401 is below and 400 still counts as inside.
    state_.autoscroll_direction = raw.y < bounds.y                   ? kAbove
                                  : raw.y - bounds.y > bounds.height ? kBelow
                                                                     : pane_state::kPointerInside;
    // auto_scroll_drag runs without a pointer position and extends the selection from this cell.
    state_.drag_cell = pane_state::CellPosition{hit_.row, hit_.head_column};
    state_.selection = dragged_selection(*context_.screen, state_.selection_anchor,
                                         SelectionPoint{hit_.line, hit_.head_column});
    state_.selection_text_cache.reset();
    out_.push_back(pane_output::Redraw{});
    // Sent only when the pointer crosses between inside and past the top or bottom edge, either
    // way, not for each move beyond it.
    if (was_past != (state_.autoscroll_direction != pane_state::kPointerInside))
      out_.push_back(pane_output::AutoScroll{});
  }

  void release() {
    // Must be worked out before end_press(), which resets press_state. The second click of a
    // double click has word mode, so it does not open the link again.
    const bool open = state_.press_state == kPressed && !state_.selection && !context_.modifiers.shift &&
                      state_.selection_anchor.mode == SelectionMode::cell;
    // Taken out whether or not it opens, so a later release cannot find it.
    std::optional<TerminalLink> link = std::exchange(interaction_.pending_link, std::nullopt);
    end_press();
    if (open && link) out_.push_back(pane_output::OpenLink{std::move(*link), window_x(), window_y()});
  }

  void context_menu() {
    // A right press during a left one ends that first: the program gets its release, or the
    // selection its text, ahead of the menu.
    if (state_.press_state != pane_state::kNoPress || state_.report_button_held) {
      interaction_.pending_link.reset();
      end_press();
    }
    out_.push_back(pane_output::ContextMenu{window_x(), window_y()});
  }

  void wheel(const pointer::Wheel& wheel) {
    const double cell_height = context_.cells.cell_height;
    if (context_.modifiers.ctrl) {
      // Pixel deltas become cell heights: 48 pixels at height 16 are 3 steps. With ctrl the event
      // ends here even at 0 steps, so it neither scrolls nor reaches the program.
      const std::int32_t steps =
          saturating_steps(wheel.in_pixels ? wheel.delta_y / cell_height : wheel.delta_y);
      if (steps != 0) out_.push_back(pane_output::Zoom{steps});
      return;
    }
    // Line deltas lose their fraction before they are multiplied: at 3 lines a notch, 2.7 gives 6
    // and 0.5 gives 0.
    const std::int32_t lines =
        wheel.in_pixels
            ? saturating_steps(wheel.delta_y / cell_height)
            : saturating_steps(static_cast<double>(context_.wheel_lines) * std::trunc(wheel.delta_y));
    // When the encoder yields a report, the program has the wheel and the view stays where it is.
    if (auto report =
            encode_wheel_report(hit_.modes, context_.modifiers.shift, lines, hit_.row, hit_.column)) {
      out_.push_back(pane_output::MouseReport{std::move(*report)});
      return;
    }
    std::uint64_t history = 0;
    {
      std::lock_guard lock(context_.screen->mutex);
      history = std::min(pane_state::active_scrollback_length(context_.screen->screen), kMaxLine);
    }
    // Signed 64-bit, so that scrolling down can pass below zero before it is clamped: offset 2
    // with -3 lines gives 0. Upwards, offset 99 with 3 lines stops at a history of 100.
    const std::int64_t offset = state_.scroll_offset;
    if (lines > 0) {
      state_.scroll_offset = static_cast<std::uint32_t>(std::min<std::int64_t>(history, offset + lines));
    } else if (lines < 0) {
      state_.scroll_offset = static_cast<std::uint32_t>(std::max<std::int64_t>(0, offset + lines));
    }
    out_.push_back(pane_output::Redraw{});
  }

 private:
  float window_x() const { return context_.bounds.x + hit_.relative.x; }
  float window_y() const { return context_.bounds.y + hit_.relative.y; }

  pane_state::ReportedCell reported_cell() const { return pane_state::ReportedCell{hit_.row, hit_.column}; }

  // Empty when the encoder has nothing to send for these modes; callers then treat the event as
  // not reported.
  std::optional<std::string> encode(vt::MouseButton button, vt::MouseAction action) const {
    return vt::encode_mouse_report(vt::MouseInput{hit_.row, hit_.column, button, action}, hit_.modes.mouse);
  }

  // A press on the cell of the previous one within the interval counts on: 2 selects a word, 3
  // and more a line.
  SelectionMode count_click() {
    bool repeat = false;
    if (state_.last_click_at) {
      // A clock value earlier than the last click counts as no time elapsed instead of a negative
      // span.
      const auto elapsed =
          std::max(context_.now - *state_.last_click_at, pane_state::Instant::duration::zero());
      repeat = elapsed <= kMultiClickInterval && state_.last_click_row == hit_.line &&
               state_.last_click_column == hit_.column;
    }
    std::uint8_t count = 1;
    // Quick clicks on one cell count 1, 2, 3, 3 and so on, so a fourth click still selects the
    // line and the count cannot overflow.
    if (repeat) count = state_.click_count == 1 ? 2 : state_.click_count >= 2 ? 3 : 1;
    state_.last_click_at = context_.now;
    state_.last_click_row = hit_.line;
    state_.last_click_column = hit_.column;
    state_.click_count = count;
    return count == 2 ? SelectionMode::word : count == 3 ? SelectionMode::line : SelectionMode::cell;
  }

  // Ends a press: the program gets the release, a finished selection is copied out.
  void end_press() {
    // The flag is cleared even if the modes have changed since the press and no release can be
    // encoded, so the button cannot stay held.
    if (state_.report_button_held) {
      state_.report_button_held = false;
      state_.last_reported_cell = reported_cell();
      if (auto report = encode(vt::MouseButton::Left, vt::MouseAction::Release)) {
        out_.push_back(pane_output::MouseReport{std::move(*report)});
      }
    }
    // Without a press in progress, an older selection is left alone and not copied out again.
    if (state_.press_state != pane_state::kNoPress) {
      state_.press_state = pane_state::kNoPress;
      if (state_.selection) {
        std::string text;
        {
          std::lock_guard lock(context_.screen->mutex);
          text = pane_state::selection_to_text(context_.screen->screen, *state_.selection,
                                               context_.keep_rows_apart);
        }
        if (!text.empty()) {
          // The cache takes its copy before the text is moved into the output. Empty text skips
          // both and falls through to the redraw.
          state_.selection_text_cache = text;
          out_.push_back(pane_output::SelectionText{std::move(text)});
          return;
        }
      }
    }
    out_.push_back(pane_output::Redraw{});
  }

  PaneViewState& state_;
  PaneInteraction& interaction_;
  const PointerContext& context_;
  CellHit hit_;
  std::vector<PaneOutput> out_;
};

// The left and top edges are inside, the right and bottom ones outside, so a point on an edge
// shared by two panes belongs to one of them.
bool inside(const PaneBounds& bounds, PointerPosition p) {
  return p.x >= bounds.x && p.x < bounds.x + bounds.width && p.y >= bounds.y &&
         p.y < bounds.y + bounds.height;
}

bool is_left(const PointerAction& action, bool pressed) {
  if (pressed) {
    const auto* press = std::get_if<pointer::Pressed>(&action);
    return press && press->button == PointerButton::Left;
  }
  const auto* release = std::get_if<pointer::Released>(&action);
  return release && release->button == PointerButton::Left;
}

}  // namespace

std::vector<PaneOutput> pane_pointer_event(PaneViewState& state, PaneInteraction& interaction,
                                           const PointerContext& context, const PointerAction& action,
                                           std::optional<PointerPosition> position) {
  if (!position || !context.screen) return {};
  const PaneBounds& bounds = context.bounds;
  PointerPosition relative{position->x - bounds.x, position->y - bounds.y};
  if (!inside(bounds, *position)) {
    // Outside, only a press in progress follows the pointer (to the pane's edge).
    const bool follows = std::holds_alternative<pointer::Moved>(action) || is_left(action, false);
    // A held report counts as well as a press, so the program still gets its release when the
    // button comes up outside the pane.
    if (!follows || (state.press_state == pane_state::kNoPress && !state.report_button_held)) return {};
    relative.x = std::clamp(relative.x, 0.0f, bounds.width);
    relative.y = std::clamp(relative.y, 0.0f, bounds.height);
  }

  const auto* press = std::get_if<pointer::Pressed>(&action);
  // The middle button pastes; it is never reported to the program, so it never competes with it.
  if (press && press->button == PointerButton::Middle) return {pane_output::PastePrimary{}};
  const bool left_press = is_left(action, true);
  // Left and right presses both ask for focus, and that output goes ahead of the ones the handler
  // queues.
  const bool focus_press =
      press && (press->button == PointerButton::Left || press->button == PointerButton::Right);
  const bool handled = left_press || focus_press || std::holds_alternative<pointer::Moved>(action) ||
                       is_left(action, false) || std::holds_alternative<pointer::Wheel>(action);
  // Other buttons, and releases of any but the left one, stop here before the screen is locked.
  if (!handled) return {};

  // Only a left press pays for the link lookup with its candidate paths.
  Handler handler(state, interaction, context, hit_cell(context, state, relative, left_press));
  std::vector<PaneOutput> out;
  if (focus_press) out.push_back(pane_output::Focus{});
  if (std::holds_alternative<pointer::Moved>(action)) {
    handler.drag(*position);
  } else if (left_press) {
    handler.press();
  } else if (focus_press) {
    handler.context_menu();
  } else if (is_left(action, false)) {
    handler.release();
  } else {
    handler.wheel(std::get<pointer::Wheel>(action));
  }
  for (PaneOutput& output : handler.take()) out.push_back(std::move(output));
  return out;
}

bool pointer_over_link(const PaneViewState& state, const PointerContext& context,
                       std::optional<PointerPosition> position) {
  if (!position || !context.screen || !context.link_context || !inside(context.bounds, *position))
    return false;
  // hit_cell locks and unlocks by itself, so it has to finish before the lock below is taken.
  // Hovering leaves candidate paths unresolved, unlike a press.
  const CellHit hit =
      hit_cell(context, state, {position->x - context.bounds.x, position->y - context.bounds.y}, false);
  std::lock_guard lock(context.screen->mutex);
  return link_at_cell(context.link_context, context.screen->screen, state.scroll_offset, hit.row, hit.column,
                      false)
      .has_value();
}

// Moves the view by at most one line a call, so the caller sets the pace by calling it again.
void auto_scroll_drag(PaneViewState& state, vt::LockedScreen& screen) {
  if (state.press_state != kDragged || state.autoscroll_direction == pane_state::kPointerInside) return;
  std::uint64_t history = 0;
  std::uint16_t last_row = 0;
  {
    std::lock_guard lock(screen.mutex);
    history = std::min(pane_state::active_scrollback_length(screen.screen), kMaxLine);
    last_row = screen.screen.rows == 0 ? 0 : screen.screen.rows - 1;
  }
  // The history may have become shorter since the offset was set, so the offset is brought back
  // into range first.
  const auto offset = static_cast<std::uint32_t>(std::min<std::uint64_t>(state.scroll_offset, history));
  std::uint32_t next = offset;
  if (state.autoscroll_direction == kAbove && offset < history) ++next;
  if (state.autoscroll_direction == kBelow && offset > 0) --next;
  state.scroll_offset = next;
  // At either end of the history there is no new line to take in, so the selection stays as it is;
  // the corrected offset has already been stored.
  if (next == offset) return;
  // The pointer is held on the view's first or last row, which now shows another line.
  const pane_state::CellPosition cell = state.drag_cell;
  const SelectionPoint head{view_line(history, std::min(cell.row, last_row), next), cell.column};
  state.selection = dragged_selection(screen, state.selection_anchor, head);
  state.selection_text_cache.reset();
}

// Drops the press without copying its text or clearing the selection, and returns the release the
// program is still owed, if any.
std::optional<pane_output::MouseReport> pane_focus_lost(pane_state::PaneViewState& state,
                                                        PaneInteraction& interaction,
                                                        vt::LockedScreen& screen) {
  interaction.pending_link.reset();
  state.press_state = pane_state::kNoPress;
  // Both fields are cleared before the early return, so a second call reports nothing.
  const bool held = std::exchange(state.report_button_held, false);
  const std::optional<pane_state::ReportedCell> cell = std::exchange(state.last_reported_cell, std::nullopt);
  if (!held || !cell) return std::nullopt;
  PointerModes modes;
  {
    std::lock_guard lock(screen.mutex);
    modes = pointer_modes_of(screen.screen);
  }
  // There is no pointer position here, so the release names the cell last reported, encoded for
  // the modes in force now rather than at the press.
  const vt::MouseInput release{static_cast<std::uint16_t>(std::min<std::uint32_t>(cell->row, 65535)),
                               cell->column, vt::MouseButton::Left, vt::MouseAction::Release};
  auto bytes = vt::encode_mouse_report(release, modes.mouse);
  if (!bytes) return std::nullopt;
  return pane_output::MouseReport{std::move(*bytes)};
}

}  // namespace velbrin::pane_pointer
