#include "panes/terminal_sizes.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "pane_state/pane_view_state.h"
#include "panes/pane_grids.h"
#include "session/terminal.h"

namespace velbrin::panes {

void resize_pane_terminal(runtime::PanesState& panes, dock::PaneId pane, std::uint16_t columns,
                          std::uint16_t rows) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  // A joined session's screen keeps its host's size; its pane scales it to fit instead.
  if (!session || !session->terminal || session->relay) return;
  // The view is held throughout so that it moves with the text it shows.
  std::unique_lock<std::mutex> view_lock;
  if (session->view) view_lock = std::unique_lock(session->view->lock);
  const vt::HistoryView view{0, session->view ? session->view->scroll_offset : 0};
  // A shared terminal's joiners get the new size in the order of its output.
  const std::optional<vt::HistoryView> kept =
      session::resize_shared_terminal(*session->terminal, columns, rows, view);
  if (!kept) return;
  if (session->view) {
    // Rows the selection named have moved.
    session->view->scroll_offset = kept->scroll_offset;
    pane_state::clear_selection(*session->view);
    session->view->autoscroll_direction = pane_state::kPointerInside;
    view_lock.unlock();
  }
  // A child that has gone cannot be resized; the screen keeps its new size all the same.
  if (session->child) {
    (void)session->child->resize(
        os::PtySize{std::max<std::uint16_t>(columns, 1), std::max<std::uint16_t>(rows, 1)});
  }
}

namespace {

void apply_group_grid(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                      runtime::WindowId window, dock::NodeId group, pane_state::GridSize grid) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end() || !found->second.dock.holds_group(group)) return;
  found->second.group_grid_sizes[group] = grid;
  const auto tabs = found->second.dock.tabs_of(group);
  const std::vector<dock::PaneId> tab_panes(tabs->panes.begin(), tabs->panes.end());
  for (const dock::PaneId pane : tab_panes) resize_pane_terminal(panes, pane, grid.columns, grid.rows);
}

}  // namespace

void relayout_window(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                     const WindowContentView& content, runtime::WindowId window) {
  for (const GroupGrid& laid : window_group_grids(panes, workspace, content, window)) {
    apply_group_grid(panes, workspace, window, laid.group, laid.grid);
  }
}

runtime::Task apply_group_grid_size(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                    const GroupGridResized& resized) {
  const auto found = workspace.window_states.find(resized.window);
  // A group that went away since the layout (its slot freed or reused) is ignored.
  if (found == workspace.window_states.end() || !found->second.dock.holds_group(resized.group)) return {};
  const auto tabs = found->second.dock.tabs_of(resized.group);
  if (std::find(tabs->panes.begin(), tabs->panes.end(), resized.pane) == tabs->panes.end()) return {};
  apply_group_grid(panes, workspace, resized.window, resized.group, {resized.columns, resized.rows});
  return {};
}

void resize_tab_to_group_size(runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                              runtime::WindowId window, dock::NodeId group) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end() || !found->second.dock.holds_group(group)) return;
  const auto size = found->second.group_grid_sizes.find(group);
  const auto tabs = found->second.dock.tabs_of(group);
  if (size == found->second.group_grid_sizes.end() || tabs->active >= tabs->panes.size()) return;
  resize_pane_terminal(panes, tabs->panes[tabs->active], size->second.columns, size->second.rows);
}

}  // namespace velbrin::panes
