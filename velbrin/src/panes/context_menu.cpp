#include "panes/context_menu.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "live_share/messages.h"
#include "panes/messages.h"
#include "panes/pane_input.h"
#include "panes/test_agent_request.h"
#include "workspace/dock_actions.h"
#include "workspace/dock_messages.h"
#include "workspace/input_claims.h"

namespace velbrin::handlers {

app::Task request_pane_context_menu(const app::WorkspaceState& workspace, dock::PaneId pane, app::Point at,
                                    const OverlayRequest& request) {
  const std::optional<actions::PaneLocation> place = actions::locate_pane(workspace, pane);
  if (!place) return {};
  return request(
      app::FocusTarget{app::FocusTargetKind::WindowDialog, 0, place->window.value, pane.value, at});
}

bool open_pane_context_menu(app::InputClaimsState& claims, app::WorkspaceState& workspace,
                            app::WindowId window, dock::PaneId pane, app::Point at) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end() || !found->second.dock.find_pane(pane)) return false;
  close_pane_context_menus(claims, workspace);
  found->second.context_menu = app::PaneContextMenu{pane, at};
  return true;
}

bool close_pane_context_menus(app::InputClaimsState& claims, app::WorkspaceState& workspace) {
  std::vector<app::WindowId> closed;
  for (auto& [id, window] : workspace.window_states) {
    if (window.context_menu) closed.push_back(id);
    window.context_menu.reset();
  }
  for (const app::WindowId window : closed)
    app::remove_input_claims_of_kind(claims, workspace, app::FocusTargetKind::WindowDialog, window.value);
  return !closed.empty();
}

bool event_closes_pane_menu(const app::TerminalEvent& event) {
  using namespace app::terminal_event;
  return !std::holds_alternative<CommitText>(event) && !std::holds_alternative<Input>(event) &&
         !std::holds_alternative<ContextMenu>(event) && !std::holds_alternative<Resize>(event);
}

app::Task reformat_pane(app::PanesState& panes, app::WorkspaceState& workspace, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return {};
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  {
    const auto& screen = session->terminal->screen();
    std::lock_guard lock(screen->mutex);
    columns = screen->screen.cols;
    rows = screen->screen.rows;
  }
  if (columns < 2) return {};
  handle_pane_resized(panes, workspace,
                      app::PaneResized{pane, static_cast<std::uint16_t>(columns - 1), rows});
  // The size comes back even when the wait fails.
  const app::AppMessage restore = app::PaneResized{pane, columns, rows};
  return app::job_task(
      [restore] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return restore;
      },
      restore);
}

bool is_pane_menu_action(const app::AppMessage& message) {
  return message.get_if<app::PasteSelection>() || message.get_if<app::TestAgentDialogOpened>() ||
         message.get_if<app::OpenShareDialog>() || message.get_if<app::CopyShareBrowserLink>() ||
         message.get_if<app::RotateShareInvite>() || message.get_if<app::StopSharing>() ||
         message.get_if<app::LeaveRelayedSession>() || message.get_if<app::OpenJoinDialog>() ||
         message.get_if<app::DockBackRequested>();
}

}  // namespace velbrin::handlers
