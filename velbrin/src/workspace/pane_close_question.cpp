/*
 * Closes a tab at once or stores a question first, depending on what its pane is running.
 * close_tab_or_ask resolves the address to a pane and asks busy_program for a name; a name becomes
 * workspace.pane_close_question, no name leads to close_now. answer_pane_close later takes that
 * question out and, on a yes, looks the pane up again by its id.
 */
#include "workspace/pane_close_question.h"

#include <utility>

#include "agent_state/agent_names.h"
#include "agent_state/attention_state.h"
#include "pane_table/pane_table.h"

namespace velbrin::workspace {
namespace {

// Checks the window, the group and the index in turn, so an outdated address gives nothing. With
// three tabs, index 2 finds a pane and index 3 does not. holds_group has to pass first, because
// the result of tabs_of is dereferenced without a test.
std::optional<dock::PaneId> pane_at(const runtime::WorkspaceState& workspace,
                                    const runtime::TabAddress& tab) {
  const auto window = workspace.window_states.find(tab.window);
  if (window == workspace.window_states.end() || !window->second.dock.holds_group(tab.group))
    return std::nullopt;
  const auto tabs = window->second.dock.tabs_of(tab.group);
  if (tab.index >= tabs->panes.size()) return std::nullopt;
  return tabs->panes[tab.index];
}

// An agent is its pane's own child, so its foreground says nothing: its card's state does.
std::optional<std::string> busy_program(const runtime::PanesState& panes,
                                        const agent_state::AgentsState& agents, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return std::nullopt;
  if (session->agent) {
    const auto attention = agents.attention_states.find(pane);
    if (attention != agents.attention_states.end() &&
        attention->second.code == agent_state::attention_code::kWorking)
      return std::string(agent_state::agent_display_name(*session->agent));
  }
  // An agent that is not working also gets here and is judged by its child's foreground program.
  if (!session->child) return std::nullopt;
  return session->child->foreground_program();
}

void close_now(runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle,
               const runtime::TabAddress& tab) {
  // The tab leaves the dock first; the session is closed only for the pane id this returns.
  if (const auto pane = runtime::close_pane(workspace, tab.window, tab.group, tab.index))
    lifecycle.close_session_of_pane(*pane);
}

}  // namespace

void close_tab_or_ask(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                      runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle,
                      const runtime::TabAddress& tab) {
  const std::optional<dock::PaneId> pane = pane_at(workspace, tab);
  if (!pane) return;
  if (std::optional<std::string> program = busy_program(panes, agents, *pane)) {
    // Stores the pane id rather than the tab index, which can shift while the question is open. An
    // earlier question is replaced.
    workspace.pane_close_question = runtime::PaneCloseQuestion{tab.window, *pane, std::move(*program)};
    return;
  }
  close_now(workspace, lifecycle, tab);
}

runtime::Task answer_pane_close(runtime::WorkspaceState& workspace, panes::PaneLifecycle& lifecycle,
                                bool close) {
  // Taken out before the answer is looked at, so a no clears the question too.
  const std::optional<runtime::PaneCloseQuestion> question =
      std::exchange(workspace.pane_close_question, std::nullopt);
  if (!question || !close) return {};
  // The pane may have moved, also to another window, while the question was open.
  for (const auto& [id, window] : workspace.window_states) {
    if (const std::optional<dock::PanePlace> place = window.dock.find_pane(question->pane)) {
      close_now(workspace, lifecycle, {id, place->group, place->index});
      // Leaves the loop at once, since close_now works on the workspace whose windows are being
      // iterated.
      break;
    }
  }
  return {};
}

}  // namespace velbrin::workspace
