/*
 * Keeps the pane menu's state in each window's context_menu and ties it to the input claims. A
 * request finds the pane's window and passes a focus target on; opening then sets the state, after
 * closing_pane_context_menus has cleared every window, so at most one menu is left open. Keys are
 * swallowed while the target window has a menu. Reformatting is separate from that state: it
 * resizes the pane twice, with a pause between.
 */
#include "panes/context_menu.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "panes/dock_requests.h"
#include "panes/messages.h"
#include "panes/pane_input.h"
#include "panes/test_agent_request.h"
#include "runtime/dock_actions.h"
#include "runtime/input_claims.h"
#include "runtime/key_presses.h"

namespace velbrin::panes {

runtime::Task request_pane_context_menu(const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                        element::Point at, const runtime::OverlayRequest& request) {
  const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, pane);
  if (!place) return {};
  // The target carries the kind WindowDialog and the window's value, the same pair
  // close_pane_context_menus uses to remove claims.
  return request(
      runtime::FocusTarget{runtime::FocusTargetKind::WindowDialog, 0, place->window.value, pane.value, at});
}

bool open_pane_context_menu(runtime::InputClaimsState& claims, runtime::WorkspaceState& workspace,
                            runtime::WindowId window, dock::PaneId pane, element::Point at) {
  const auto found = workspace.window_states.find(window);
  // Check before closing anything, so that a refused open leaves an already open menu alone.
  if (found == workspace.window_states.end() || !found->second.dock.find_pane(pane)) return false;
  // Close first: it resets this window's menu too and would wipe the new one if it came after.
  close_pane_context_menus(claims, workspace);
  found->second.context_menu = runtime::PaneContextMenu{pane, at};
  return true;
}

bool close_pane_context_menus(runtime::InputClaimsState& claims, runtime::WorkspaceState& workspace) {
  std::vector<runtime::WindowId> closed;
  for (auto& [id, window] : workspace.window_states) {
    // Note the window before the reset, which erases the sign that it had a menu.
    if (window.context_menu) closed.push_back(id);
    window.context_menu.reset();
  }
  // Claims are removed after the loop, because the call is given the same workspace whose windows
  // the loop walks.
  for (const runtime::WindowId window : closed)
    runtime::remove_input_claims_of_kind(claims, workspace, runtime::FocusTargetKind::WindowDialog,
                                         window.value);
  return !closed.empty();
}

bool pane_menu_key(runtime::InputClaimsState& claims, runtime::WorkspaceState& workspace,
                   const runtime::KeyPressed& press) {
  const std::optional<runtime::WindowId> target = runtime::target_window_id(workspace);
  // Without a target window the end iterator stands in, so one test covers no target, an unknown
  // window and no menu.
  const auto window = target ? workspace.window_states.find(*target) : workspace.window_states.end();
  if (window == workspace.window_states.end() || !window->second.context_menu) return false;
  if (runtime::is_escape_press(press)) close_pane_context_menus(claims, workspace);
  return true;
}

bool event_closes_pane_menu(const runtime::TerminalEvent& event) {
  using namespace runtime::terminal_event;
  // A right click is left out as well, since open_pane_context_menu replaces the old menu itself.
  return !std::holds_alternative<CommitText>(event) && !std::holds_alternative<Input>(event) &&
         !std::holds_alternative<ContextMenu>(event) && !std::holds_alternative<Resize>(event);
}

runtime::Task reformat_pane(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                            dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return {};
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  {
    const auto& screen = session->terminal->screen();
    // Copy the size and let the mutex go before the resize is handled, so that it does not run
    // under this lock.
    std::lock_guard lock(screen->mutex);
    columns = screen->screen.cols;
    rows = screen->screen.rows;
  }
  // A grid one column wide would be narrowed to 0.
  if (columns < 2) return {};
  // An 80 by 24 grid becomes 79 by 24 at once and 80 by 24 again when the task's message is
  // handled; the rows stay the same.
  handle_pane_resized(panes, workspace, PaneResized{pane, static_cast<std::uint16_t>(columns - 1), rows});
  // The size comes back even when the wait fails.
  const runtime::AppMessage restore = PaneResized{pane, columns, rows};
  return runtime::job_task(
      [restore] {
        // The pause runs inside the job, not in this call. It gives the program time to notice the
        // narrower size before the old one returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return restore;
      },
      restore);
}

bool is_pane_menu_action(const runtime::AppMessage& message) {
  return message.get_if<PasteSelection>() || message.get_if<TestAgentDialogOpened>() ||
         message.get_if<panes::DockBackRequested>();
}

}  // namespace velbrin::panes
