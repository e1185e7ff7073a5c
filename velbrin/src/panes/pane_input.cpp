#include "panes/pane_input.h"

#include <chrono>
#include <mutex>
#include <string_view>

#include "pane_state/pane_view_state.h"
#include "panes/pane_chrome.h"
#include "panes/session_input.h"
#include "panes/terminal_key_bytes.h"
#include "panes/terminal_sizes.h"
#include "runtime/dock_actions.h"
#include "session/terminal.h"
#include "vt/input_encoders.h"

namespace velbrin::panes {

runtime::Task handle_pane_resized(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                  const PaneResized& resized) {
  resize_pane_terminal(panes, resized.pane, resized.columns, resized.rows);
  // A status bar below the terminal takes rows of its pane: what is left is not its group's grid,
  // and the live tabs behind it keep theirs.
  if (const pane_table::PaneSession* session = panes.panes.find(resized.pane);
      session && shows_session_status_bar(*session))
    return {};
  // Only a shown tab has a widget to report its size: that is the grid of its whole group.
  if (const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, resized.pane))
    apply_group_grid_size(panes, workspace,
                          {place->window, place->group, resized.pane, resized.columns, resized.rows});
  return {};
}

runtime::Task handle_pane_focus(runtime::WorkspaceState& workspace, dock::PaneId pane) {
  if (const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, pane)) {
    runtime::select_tab(workspace, place->window, place->group, place->index);
    workspace.last_focused_window = place->window;
  }
  return {};
}

namespace {

// What the user types ends the selection and brings a scrolled-back view to the live screen,
// where the typing shows.
IoResult<void> send_typed_input(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                runtime::StatusNoticeState& notice, dock::PaneId pane,
                                std::string_view bytes) {
  if (const pane_table::PaneSession* session = panes.panes.find(pane)) {
    std::lock_guard lock(session->view->lock);
    session->view->scroll_offset = 0;
  }
  return send_input_to_pane(panes, agents, notice, pane, bytes);
}

// A key leaves every view as it was only in a shell's pane whose bell waits for no answer (an
// agent's pane keeps what was typed for its titles), at the live screen with no selection and no
// search for the key to end.
bool key_leaves_views(const pane_table::PaneSession& pane) {
  if (pane.kind != pane_table::SessionKind::Shell || pane.bell->load()) return false;
  std::lock_guard lock(pane.view->lock);
  return !pane.view->find && !pane.view->selection && pane.view->scroll_offset == 0;
}

// Committed text shows at the pane's cursor until the program echoes it.
void echo_committed_text(const pane_table::PaneSession& pane, std::string_view text) {
  const auto& screen = pane.terminal->screen();
  std::lock_guard view_lock(pane.view->lock);
  std::lock_guard screen_lock(screen->mutex);
  const vt::ScreenGrid& grid = screen->screen.active_grid();
  pane_state::echo_committed_text(*pane.view, text, {grid.row, grid.col}, screen->screen.change_counter,
                                  std::chrono::steady_clock::now());
}

TerminalInputModes input_modes_of(const pane_table::PaneSession& pane) {
  const auto& screen = pane.terminal->screen();
  std::lock_guard lock(screen->mutex);
  return {screen->screen.app_cursor_keys, screen->screen.win32_input_mode};
}

}  // namespace

runtime::Task handle_pane_commit(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                 runtime::StatusNoticeState& notice, dock::PaneId pane,
                                 const std::string& text) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || text.empty() || session->exited->load()) return {};
  if (send_typed_input(panes, agents, notice, pane,
                       vt::encode_text_as_win32_input(text, input_modes_of(*session).win32_input)))
    echo_committed_text(*session, text);
  return {};
}

runtime::Task handle_pane_input(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                runtime::StatusNoticeState& notice, dock::PaneId pane,
                                const std::string& bytes) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (session && !bytes.empty() && !session->exited->load())
    (void)write_to_session(panes, agents, notice, pane, bytes);
  return {};
}

KeyWrite write_key_to_focused_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                   runtime::StatusNoticeState& notice,
                                   const runtime::WorkspaceState& workspace, const input::KeyPress& key,
                                   const std::optional<std::string>& text) {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  if (!focused) return KeyWrite::none;
  const pane_table::PaneSession* pane = panes.panes.find(*focused);
  if (!pane || pane->exited->load()) return KeyWrite::none;
  const std::optional<std::string> bytes = terminal_key_bytes(key, text, pane->kind, input_modes_of(*pane));
  if (!bytes || bytes->empty()) return KeyWrite::none;
  const bool quiet = key_leaves_views(*pane);
  // A refused write is shown as a notice.
  const bool written = send_typed_input(panes, agents, notice, *focused, *bytes).has_value();
  return quiet && written ? KeyWrite::typed_quietly : KeyWrite::typed;
}

}  // namespace velbrin::panes
