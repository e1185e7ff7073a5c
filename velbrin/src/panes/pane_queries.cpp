/*
 * Answers questions about a pane from its session's view and terminal screen, each read under its
 * own mutex, and picks an agent from the launch history. A missing session gives an empty or
 * default answer, so callers need not check that the pane still exists.
 */
#include "panes/pane_queries.h"

#include <mutex>

#include "agent_state/last_agent.h"
#include "pane_state/selection_text.h"
#include "runtime/dock_actions.h"

namespace velbrin::panes {

std::optional<std::string> pane_selection_text(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->view) return std::nullopt;
  std::optional<pane_state::PaneSelection> range;
  {
    std::lock_guard lock(session->view->lock);
    // A captured text decides the answer even when it is empty: the result is then none, and the
    // live selection is not tried.
    if (session->view->selection_text_cache) {
      const std::string& cached = *session->view->selection_text_cache;
      return cached.empty() ? std::nullopt : std::optional<std::string>(cached);
    }
    // Copied while the view is locked, because the range is used after that lock is gone.
    range = session->view->selection;
  }
  // The view's lock is released before the screen's is taken.
  if (!range || !session->terminal) return std::nullopt;
  const auto& screen = session->terminal->screen();
  // Held until the text has been built, so the screen cannot change under the selection while its
  // cells are read.
  std::lock_guard lock(screen->mutex);
  std::string text =
      pane_state::selection_to_text(screen->screen, *range, pane_table::runs_coding_agent(*session));
  return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

void clear_pane_selection(runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->view) return;
  std::lock_guard lock(session->view->lock);
  pane_state::clear_selection(*session->view);
}

InputModes focused_terminal_input_modes(const runtime::PanesState& panes,
                                        const runtime::WorkspaceState& workspace) {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  const pane_table::PaneSession* session = focused ? panes.panes.find(*focused) : nullptr;
  if (!session || !session->terminal) return {};
  const auto& screen = session->terminal->screen();
  std::lock_guard lock(screen->mutex);
  return {screen->screen.app_cursor_keys, screen->screen.win32_input_mode};
}

std::uint8_t recent_agent_kind(const std::vector<stores::RecentLocation>& locations,
                               const std::vector<stores::RecentLaunch>& launches) {
  std::string_view agent;
  // Any recent location outranks the launches, even if its agent is not one the lookup below
  // recognises.
  if (!locations.empty()) {
    agent = locations.front().agent;
  } else if (!launches.empty()) {
    agent = launches.front().agent;
  }
  return static_cast<std::uint8_t>(agent_state::launched_agent_kind(agent));
}

}  // namespace velbrin::panes
