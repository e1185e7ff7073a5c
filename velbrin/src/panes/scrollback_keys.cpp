/*
 * Turns a scrollback key into a new view offset for the focused pane. The key is matched against
 * the chord table, the screen's history and height are read under the screen's lock, and the
 * offset is then changed under the view's lock.
 */
#include "panes/scrollback_keys.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include "pane_state/selection_text.h"
#include "panes/pane_chords.h"
#include "runtime/dock_actions.h"

namespace velbrin::panes {

std::optional<ScrollbackMove> scrollback_move(const input::KeyPress& key, bool alternate_screen) {
  if (alternate_screen) return std::nullopt;
  constexpr std::pair<PaneChord, ScrollbackMove> kMoves[] = {
      {PaneChord::history_page_back, ScrollbackMove::page_back},
      {PaneChord::history_page_forward, ScrollbackMove::page_forward},
      {PaneChord::history_top, ScrollbackMove::top},
      {PaneChord::history_live, ScrollbackMove::live},
  };
  for (const auto& [chord, move] : kMoves)
    if (is_pane_chord(key, chord)) return move;
  return std::nullopt;
}

std::uint32_t scrolled_offset(ScrollbackMove move, std::uint32_t offset, std::uint64_t history,
                              std::uint16_t rows) {
  // History is counted in 64 bits but the offset has 32, so the top is capped to what the offset
  // can hold.
  const std::uint64_t top = std::min<std::uint64_t>(history, std::numeric_limits<std::uint32_t>::max());
  // An offset beyond the present history is pulled back first, so a page forward starts from the
  // real top. With 100 history lines and 24 rows, offset 90 goes back to 100 and forward to 66.
  const std::uint64_t now = std::min<std::uint64_t>(offset, top);
  switch (move) {
    case ScrollbackMove::page_back:
      return static_cast<std::uint32_t>(std::min(top, now + rows));
    case ScrollbackMove::page_forward:
      // The comparison keeps the unsigned subtraction from wrapping: offset 10 with 24 rows gives
      // 0.
      return static_cast<std::uint32_t>(now > rows ? now - rows : 0);
    case ScrollbackMove::top:
      return static_cast<std::uint32_t>(top);
    case ScrollbackMove::live:
      return 0;
  }
  return 0;
}

bool scroll_focused_pane_by_key(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                const input::KeyPress& key) {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  const pane_table::PaneSession* session = focused ? panes.panes.find(*focused) : nullptr;
  if (!session) return false;
  std::optional<ScrollbackMove> move;
  std::uint64_t history = 0;
  std::uint16_t rows = 0;
  {
    const auto& screen = session->terminal->screen();
    // The block releases the screen's lock before the view's is taken, so the two are not held
    // together here.
    std::lock_guard lock(screen->mutex);
    move = scrollback_move(key, screen->screen.alternate_active);
    history = pane_state::active_scrollback_length(screen->screen);
    rows = screen->screen.rows;
  }
  if (!move) return false;
  std::lock_guard lock(session->view->lock);
  session->view->scroll_offset = scrolled_offset(*move, session->view->scroll_offset, history, rows);
  // The key counts as used even when the view was already at the end and did not move.
  return true;
}

}  // namespace velbrin::panes
