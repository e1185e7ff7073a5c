#include "agents/status/claude_state_subscription.h"

#include "agents/status/messages.h"

namespace velbrin::app {

std::vector<app_streams::ClaudeSessionWatch> claude_session_watches(const PanesState& panes) {
  std::vector<app_streams::ClaudeSessionWatch> watches;
  for (const PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    if (session.agent != AgentKind::ClaudeCode || !session.child) continue;
    if (const std::optional<std::uint32_t> pid = session.child->process_id())
      watches.push_back({pane.value, *pid});
  }
  return watches;
}

AppMessage claude_session_signals(std::vector<app_streams::ClaudeLiveState> states) {
  ClaudeSessionFilesLoaded loaded;
  loaded.signals.reserve(states.size());
  for (app_streams::ClaudeLiveState& state : states) {
    loaded.signals.push_back(
        {std::move(state.session_id), state.session_index,
         state.state == app_streams::kClaudeUnknown ? std::nullopt : std::optional<std::uint8_t>(state.state),
         std::move(state.name)});
  }
  return loaded;
}

std::optional<Subscription> claude_live_state_row(const PanesState& panes, bool isolated) {
  if (isolated) return std::nullopt;
  std::vector<app_streams::ClaudeSessionWatch> watches = claude_session_watches(panes);
  if (watches.empty()) return std::nullopt;
  return app_streams::claude_sessions_stream_subscription(std::move(watches), claude_session_signals);
}

}  // namespace velbrin::app
