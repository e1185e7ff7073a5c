/*
 * Decides which Codex session belongs to which pane, from the readings the status polls deliver.
 * apply_codex_bindings matches each reading to its pane's entry in codex_watch_table, and
 * update_codex_binding moves that entry from nothing to a seen rollout and on to a bound id. The
 * lookups below read the same table, so their answers change as bindings advance. Retiring a pane
 * reads its entry too, so it has to happen while the entry still exists.
 */
#include "agents/codex/binding.h"

#include <algorithm>

#include "agents/status/watch_targets.h"

namespace velbrin::agents {
namespace {

// Rollouts are picked from two seconds before the launch on; the same slack applies here.
constexpr std::int64_t kLaunchSlackMs = 2000;
// After a conversation reset, how long the polls may find nothing before the previous session
// is taken back (100 ns units).
constexpr std::int64_t kCandidateWait = 300'000'000;

std::uint64_t launched_at_ms(const agent_state::CodexBinding& binding) {
  return remote_hosts::file_time_to_unix_ms(binding.launch.launched_at);
}

// The id may refer to binding.candidate_id itself, as in promote_candidate, so it must be copied
// into bound_id before the candidate is reset.
void bind_session(agent_state::CodexBinding& binding, const std::string& id) {
  binding.bound_id = id;
  binding.seen_id.reset();
  binding.seen_size = 0;
  binding.candidate_id.reset();
  binding.pending = false;
}

// A candidate that waited long enough without a new session being found is bound again.
bool promote_candidate(agent_state::CodexBinding& binding, std::int64_t now) {
  const std::int64_t since = binding.launch.launched_at;
  if (!binding.pending || now < since || now - since < kCandidateWait || !binding.candidate_id) return false;
  bind_session(binding, *binding.candidate_id);
  return true;
}

}  // namespace

bool update_codex_binding(agent_state::CodexBinding& binding, agent_state::AgentLiveStatus& reading,
                          std::int64_t now) {
  // Only a missing reference can bring the candidate back; a reference with an empty id leaves
  // everything as it is.
  if (!reading.session_ref) return promote_candidate(binding, now);
  if (reading.session_ref->session_id.empty()) return false;
  const agent_state::SessionRef& found = *reading.session_ref;
  // For a launch at 10,000 ms, a rollout begun at 7,999 is dropped and one begun at 8,000 is kept.
  // Confirmed rollouts skip this test, as a resumed session may be older than the pane.
  if (!found.confirmed && found.started_at_ms &&
      *found.started_at_ms < static_cast<std::int64_t>(launched_at_ms(binding)) - kLaunchSlackMs) {
    reading.session_ref.reset();
    return false;
  }
  // The pane's own process names its session: a binding made by the polls' guess gives way.
  if (binding.bound_id && (!found.written_by_pane || *binding.bound_id == found.session_id)) return false;
  if (found.confirmed) {
    bind_session(binding, found.session_id);
    return true;
  }
  // A first sighting, or a different id than last time, restarts the comparison. It returns true
  // although nothing is bound yet, because the remembered sighting is a change too.
  if (binding.seen_id != found.session_id) {
    binding.seen_id = found.session_id;
    binding.seen_size = found.progress;
    return true;
  }
  // The size of the first sighting stays the mark to beat: 500 followed by 500 changes nothing,
  // 500 followed by 800 binds.
  if (binding.seen_size >= found.progress) return false;
  bind_session(binding, found.session_id);
  return true;
}

bool apply_codex_bindings(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                          std::vector<agent_state::PaneLiveStatus>& readings, std::int64_t now) {
  bool changed = false;
  for (auto& [index, reading] : readings) {
    const dock::PaneId pane{index};
    const pane_table::PaneSession* session = panes.panes.find(pane);
    const auto binding = agents.codex_watch_table.find(pane);
    if (session == nullptr || session->agent != session::AgentKind::Codex ||
        binding == agents.codex_watch_table.end())
      continue;
    // The update stands left of the || so that it runs for every matching reading; the other way
    // round, the first change would skip the rest.
    changed = update_codex_binding(binding->second, reading, now) || changed;
  }
  return changed;
}

std::optional<std::string> codex_bound_session_id(const agent_state::AgentsState& agents, dock::PaneId pane) {
  const auto binding = agents.codex_watch_table.find(pane);
  if (binding == agents.codex_watch_table.end()) return std::nullopt;
  return binding->second.bound_id;
}

std::string codex_rollout_id(const agent_state::AgentsState& agents, dock::PaneId pane,
                             const pane_table::PaneSession& session) {
  const auto binding = agents.codex_watch_table.find(pane);
  // After a reset with prefer_bound, the launch id names the earlier conversation and must not be
  // used, even while nothing is bound and the result is empty.
  const bool prefer_bound = binding != agents.codex_watch_table.end() && binding->second.prefer_bound;
  if (!prefer_bound && session.launch_session_id && !session.launch_session_id->empty())
    return *session.launch_session_id;
  return codex_bound_session_id(agents, pane).value_or("");
}

void retire_codex_rollout(agent_state::AgentsState& agents, dock::PaneId pane,
                          const pane_table::PaneSession& session) {
  if (session.agent != session::AgentKind::Codex) return;
  std::string rollout = codex_rollout_id(agents, pane, session);
  if (const auto binding = agents.codex_watch_table.find(pane);
      rollout.empty() && binding != agents.codex_watch_table.end() && binding->second.seen_id)
    rollout = *binding->second.seen_id;
  // A pane that never had a rollout adds nothing, which keeps empty ids out of the set.
  if (!rollout.empty()) agents.closed_codex_rollouts.insert(std::move(rollout));
}

std::uint64_t codex_launched_at_ms(const agent_state::AgentsState& agents, dock::PaneId pane,
                                   const pane_table::PaneSession& session) {
  if (const auto binding = agents.codex_watch_table.find(pane); binding != agents.codex_watch_table.end())
    return launched_at_ms(binding->second);
  return unix_ms(session.created_at);
}

std::vector<LocalStatusTarget> codex_targets(const std::vector<LocalStatusTarget>& targets) {
  std::vector<LocalStatusTarget> codex;
  std::ranges::copy_if(targets, std::back_inserter(codex),
                       [](const LocalStatusTarget& target) { return target.codex_launch.has_value(); });
  return codex;
}

}  // namespace velbrin::agents
