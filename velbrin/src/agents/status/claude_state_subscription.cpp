/*
 * Selects the Claude Code panes to poll and turns the polled states into a message. The pane's
 * value serves as session index on the way out and comes back unchanged in the signal, which ties
 * a state to its pane.
 */
#include "agents/status/claude_state_subscription.h"

#include "agents/status/messages.h"
#include "agents/status/watch_targets.h"

namespace velbrin::agents {

std::vector<ClaudeSessionWatch> claude_session_watches(const runtime::PanesState& panes) {
  std::vector<ClaudeSessionWatch> watches;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    // Dereferenced without a test: this relies on every id from live_panes() being found in the
    // same table.
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    // Elsewhere the child is the client that reaches the agent: its process has no session file here.
    if (session.agent != session::AgentKind::ClaudeCode || !session.child || !runs_here(session)) continue;
    if (const std::optional<std::uint32_t> pid = session.child->process_id())
      watches.push_back({pane.value, *pid});
  }
  return watches;
}

runtime::AppMessage claude_session_signals(std::vector<ClaudeLiveState> states) {
  ClaudeSessionFilesLoaded loaded;
  loaded.signals.reserve(states.size());
  for (ClaudeLiveState& state : states) {
    // Code 255 (unknown) becomes an absent state, while 0, 1 and 2 pass through as they are.
    loaded.signals.push_back(
        {std::move(state.session_id), state.session_index,
         state.state == kClaudeUnknown ? std::nullopt : std::optional<std::uint8_t>(state.state),
         std::move(state.name)});
  }
  return loaded;
}

std::optional<runtime::Subscription> claude_live_state_row(const runtime::PanesState& panes, bool isolated) {
  if (isolated) return std::nullopt;
  std::vector<ClaudeSessionWatch> watches = claude_session_watches(panes);
  // With nothing to watch there is no subscription at all, rather than one that polls an empty
  // list.
  if (watches.empty()) return std::nullopt;
  return claude_sessions_stream_subscription(std::move(watches), claude_session_signals);
}

}  // namespace velbrin::agents
