#include "agents/codex/capacity_retry.h"

#include <mutex>

#include "panes/session_input.h"
#include "vt/screen_text.h"

namespace velbrin::agents {

std::vector<dock::PaneId> capacity_blocked_sessions(const runtime::PanesState& panes) {
  std::vector<dock::PaneId> blocked;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    if (session->kind != pane_table::SessionKind::Codex || session->exited->load()) continue;
    // A session joined through Live Share runs on its host: only the host answers for its agent.
    if (!session->child) continue;
    const auto& screen = session->terminal->screen();
    std::lock_guard lock(screen->mutex);
    if (vt::screen_contains_text(screen->screen, kCapacityNotice)) blocked.push_back(pane);
  }
  return blocked;
}

runtime::Task handle_capacity_retry_tick(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                         runtime::StatusNoticeState& notice) {
  if (!agents.auto_retry_capacity) return {};
  for (const dock::PaneId pane : capacity_blocked_sessions(panes))
    (void)panes::send_input_to_pane(panes, agents, notice, pane, "continue\r");
  return {};
}

}  // namespace velbrin::agents
