/*
 * Moves text between a pane's terminal, the system clipboard and the primary selection. The
 * middle-click paste and the insertion of a selection both go through paste_text_into_pane, which
 * ends the selection, encodes the text by the modes of the pane's screen and passes it to
 * write_to_session; paste_text_to_session uses the session's writer directly and adds Enter. The
 * selected text lives in a cache in the pane's view, which select_all_pane_text fills and
 * insert_pane_selection reads. Where the view lock and the screen mutex are both held, the view
 * lock is taken first.
 */
#include "panes/copy_paste.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "pane_state/selection_text.h"
#include "panes/pane_chords.h"
#include "panes/pane_queries.h"
#include "panes/session_input.h"
#include "runtime/dock_actions.h"
#include "session/terminal.h"
#include "vt/input_encoders.h"

namespace velbrin::panes {

bool is_paste_chord(const input::KeyPress& key) {
  return is_pane_chord(key, PaneChord::paste) || is_pane_chord(key, PaneChord::paste_from_insert);
}
bool is_copy_chord(const input::KeyPress& key) { return is_pane_chord(key, PaneChord::copy); }
bool is_select_all_chord(const input::KeyPress& key) { return is_pane_chord(key, PaneChord::select_all); }

// Also false when set_clipboard_text reports failure. Without a selection that call is never
// reached, so the clipboard keeps what it had.
bool copy_pane_selection(const runtime::PanesState& panes, dock::PaneId pane,
                         clipboard::Clipboard& clipboard) {
  const std::optional<std::string> selected = pane_selection_text(panes, pane);
  return selected && clipboard::set_clipboard_text(clipboard, *selected);
}

namespace {

// The text as the session's program asked for pastes.
std::string encoded_paste(const pane_table::PaneSession& session, std::string_view text) {
  // Both modes are read under one lock so that they belong to the same moment. The lock ends with
  // the block, before the encoding, so a long paste does not keep the screen locked.
  bool bracketed = false;
  bool win32_input = false;
  {
    const auto& screen = session.terminal->screen();
    std::lock_guard lock(screen->mutex);
    bracketed = screen->screen.bracketed_paste;
    win32_input = screen->screen.win32_input_mode;
  }
  // Agents take a tab as a key of their own (completion, focus), so their pastes carry spaces.
  const bool agent = pane_table::runs_coding_agent(session);
  return vt::encode_paste_for_terminal(text, bracketed, win32_input, agent);
}

}  // namespace

void paste_text_into_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                          runtime::StatusNoticeState& notice, dock::PaneId pane, std::string_view text) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return;
  // Like typing, a paste ends the selection.
  clear_pane_selection(panes, pane);
  (void)write_to_session(panes, agents, notice, pane, encoded_paste(*session, text));
}

void paste_text_to_session(const pane_table::PaneTable& panes, dock::PaneId pane, std::string_view text) {
  const pane_table::PaneSession* session = panes.find(pane);
  // Empty text has to stop here: the Enter added below would otherwise be sent alone and submit
  // whatever already stands at the prompt.
  if (text.empty() || !session || !session->writer) return;
  // Enter after the closing marker, so the agent takes the text as a submitted message.
  const std::string bytes = encoded_paste(*session, text) + '\r';
  (void)session->writer->write(bytes);
  session->bell->store(false);
}

bool paste_primary_into_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                             runtime::StatusNoticeState& notice, dock::PaneId pane,
                             clipboard::Clipboard& clipboard) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || session->exited->load()) return false;
  const auto text = clipboard.primary_text();
  // Three ways to have nothing to paste: the read gave no result, the result holds no text, or the
  // text has no characters. Returning before the paste also leaves the pane's selection in place.
  if (!text || !*text || (*text)->empty()) return false;
  paste_text_into_pane(panes, agents, notice, pane, **text);
  return true;
}

void select_all_pane_text(runtime::PanesState& panes, dock::PaneId pane, clipboard::Clipboard* clipboard) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return;
  // Both locks are held until the text has been extracted, so the lines cannot change between
  // choosing the range and reading it.
  std::lock_guard view_lock(session->view->lock);
  const auto& screen = session->terminal->screen();
  std::lock_guard screen_lock(screen->mutex);
  const vt::TerminalScreen& shown = screen->screen;
  const std::uint64_t lines = pane_state::active_scrollback_length(shown) + shown.rows;
  // With no lines, `lines - 1` below would wrap around to a huge row number.
  if (lines == 0) return;
  pane_state::PaneViewState& view = *session->view;
  view.selection = pane_state::PaneSelection{
      .anchor = {0, 0},
      .head = {static_cast<std::uint32_t>(std::min<std::uint64_t>(lines - 1, UINT32_MAX)), UINT16_MAX}};
  // The selection's line numbers hold only for this screen and this amount of discarded history,
  // so both are recorded with it.
  view.selection_screen = shown.alternate_active ? 1 : 0;
  view.seen_evicted_lines = shown.scrollback_discarded_total;
  view.selection_text_cache =
      pane_state::selection_to_text(shown, *view.selection, pane_table::runs_coding_agent(*session));
  if (clipboard && view.selection_text_cache)
    clipboard::set_primary_selection_text(*clipboard, *view.selection_text_cache);
}

bool insert_pane_selection(runtime::PanesState& panes, agent_state::AgentsState& agents,
                           runtime::StatusNoticeState& notice, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || session->exited->load()) return false;
  // A copy, because the paste ends the selection the cache belongs to, and because the text is
  // used after the view lock is released.
  std::optional<std::string> selected;
  {
    std::lock_guard lock(session->view->lock);
    selected = session->view->selection_text_cache;
  }
  if (!selected || selected->empty()) return false;
  paste_text_into_pane(panes, agents, notice, pane, *selected);
  return true;
}

}  // namespace velbrin::panes
