/*
 * Keeps the stored pane statuses current and tells callers whether anything changed.
 * merge_opencode_status copies the stored status, lays the polled facts over it and leaves the
 * comparison to upsert_status_if_changed. Sequence numbers live in a separate map and are claimed
 * without touching the statuses.
 */
#include "agents/status/status_merge.h"

namespace velbrin::agents {

bool upsert_status_if_changed(PaneStatusMap& statuses, dock::PaneId pane,
                              agent_state::AgentLiveStatus status) {
  const auto found = statuses.find(pane);
  if (found != statuses.end() && found->second == status) return false;
  statuses.insert_or_assign(pane, std::move(status));
  return true;
}

bool claim_status_seq(std::unordered_map<dock::PaneId, std::uint64_t>& status_seq, dock::PaneId pane,
                      std::uint64_t seq) {
  // The lookup inserts 0 for an unseen pane, so 0 is refused and 1 accepted. With 5 stored, 4 and
  // 5 are refused and 6 is recorded.
  std::uint64_t& last = status_seq[pane];
  if (last >= seq) return false;
  last = seq;
  return true;
}

bool lacks_token_figures(const PaneStatusMap& statuses, dock::PaneId pane) {
  const auto status = statuses.find(pane);
  return status == statuses.end() || !status->second.tokens.present || status->second.tokens.used == 0;
}

bool merge_opencode_status(std::unordered_map<dock::PaneId, std::string>& session_ids,
                           PaneStatusMap& statuses, dock::PaneId pane,
                           const project_view::OpenCodeSessionStatus& polled,
                           const std::optional<agent_state::SessionActivity>& activity) {
  const auto bound = session_ids.find(pane);
  // A first binding is recorded but is no session change, so facts stored earlier survive where
  // the poll brings none.
  const bool session_changed = bound != session_ids.end() && bound->second != polled.session_id;
  const bool recorded = bound == session_ids.end() || session_changed;
  if (recorded) session_ids.insert_or_assign(pane, polled.session_id);

  const auto stored = statuses.find(pane);
  agent_state::AgentLiveStatus merged =
      stored != statuses.end() ? stored->second : agent_state::AgentLiveStatus{};
  if (session_changed) {
    merged.activity.reset();
    merged.model.reset();
    merged.effort.reset();
  }
  if (polled.used_tokens) {
    merged.tokens = agent_state::TokenFigures{true, *polled.used_tokens, polled.limit_tokens};
  } else if (session_changed) {
    merged.tokens = {};
  }
  merged.stamp.value = polled.updated_at_ms;
  if (activity) {
    merged.activity = activity;
  } else if (session_changed) {
    merged.activity.reset();
  }
  if (polled.model || session_changed) merged.model = polled.model;
  if (polled.effort || session_changed) merged.effort = polled.effort;
  // The upsert stands left of the || so that it runs even when a binding was recorded; the other
  // way round, short-circuiting would skip storing the status.
  return upsert_status_if_changed(statuses, pane, std::move(merged)) || recorded;
}

}  // namespace velbrin::agents
