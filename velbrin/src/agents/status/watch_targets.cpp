/*
 * Works out which panes the status polls should follow and what each poll must know about them.
 * agent_watch_targets describes the live panes that run on this machine, and watched_local_targets
 * narrows them to those wanted by the dock, a share or a scheduled input. For Codex panes the
 * description also holds what tells one pane's rollout from another's. The state is only read, and
 * the lists returned own their data.
 */
#include "agents/status/watch_targets.h"

#include <algorithm>
#include <mutex>

#include "agent_launch/preset_launch.h"
#include "agents/codex/binding.h"
#include "agents/scheduled_targets.h"
#include "panes/session_refresh.h"
#include "project_view/codex/codex_store.h"
#include "share_state/state.h"

namespace velbrin::agents {
namespace {

using pane_table::PaneSession;

// Folds an empty string into no value, so callers have one kind of absence to test before falling
// back.
std::optional<std::string> nonempty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

bool local_codex_pane(const PaneSession& session) {
  return session.agent == session::AgentKind::Codex && runs_here(session);
}

// Two Codex sessions in one folder: each follows only its own rollout. Another pane's known
// rollout, or a closed pane's, is never this one's, a rollout begun after a later launch in the
// folder that has yet to find its own belongs to that launch, and while an earlier launch has
// yet to find its own, this one takes the rollout begun first after it.
void keep_to_own_rollout(const agent_state::AgentsState& agents, const runtime::PanesState& panes,
                         dock::PaneId pane, const PaneSession& session, CodexLaunch& launch) {
  launch.claimed_ids.insert(agents.closed_codex_rollouts.begin(), agents.closed_codex_rollouts.end());
  for (const dock::PaneId other : panes.panes.live_panes()) {
    // The dereference relies on each id from live_panes being present in the table.
    const PaneSession& rival = *panes.panes.find(other);
    if (other == pane || !local_codex_pane(rival)) continue;
    const std::string followed = codex_rollout_id(agents, other, rival);
    if (!followed.empty()) {
      // A rival whose rollout is known only adds its id to the claimed ones; its folder and launch
      // time no longer matter.
      launch.claimed_ids.insert(followed);
      continue;
    }
    if (!project_view::same_project_folder(rival.cwd.value_or(""), session.cwd.value_or(""))) continue;
    const std::uint64_t launched = codex_launched_at_ms(agents, other, rival);
    // Keeps the nearest later launch. For a pane launched at 1000 with waiting rivals at 3000 and
    // 2000, next_launch_at becomes 3000 and then 2000, while a rival at 500 sets
    // earlier_launch_waiting instead.
    if (launched > launch.launched_at && (!launch.next_launch_at || launched < *launch.next_launch_at))
      launch.next_launch_at = launched;
    if (launched < launch.launched_at) launch.earlier_launch_waiting = true;
  }
}

std::optional<CodexLaunch> codex_launch(const agent_state::AgentsState& agents,
                                        const runtime::PanesState& panes, dock::PaneId pane,
                                        const PaneSession& session) {
  if (session.agent != session::AgentKind::Codex) return std::nullopt;
  CodexLaunch launch{
      codex_rollout_id(agents, pane, session), codex_launched_at_ms(agents, pane, session), {}};
  if (const auto record = agents.codex_watch_table.find(pane); record != agents.codex_watch_table.end())
    launch.baseline_ids = record->second.launch.baseline_ids;
  // A pane that knows its rollout has nothing to tell apart, so the pass over the other panes is
  // skipped.
  if (launch.rollout_id.empty()) keep_to_own_rollout(agents, panes, pane, session, launch);
  return launch;
}

}  // namespace

bool runs_here(const PaneSession& session) {
  // A joined session counts as neither local nor SSH, whatever its launch target says. A session
  // without a target counts as local.
  if (session.joined) return false;
  return !session.launch_target ||
         std::holds_alternative<pane_table::launch_target::Local>(*session.launch_target);
}

// The pointer leads into the session's launch target, so it must not be used after the session is
// gone or its target replaced.
const pane_table::launch_target::Ssh* ssh_place(const PaneSession& session) {
  if (session.joined || !session.launch_target) return nullptr;
  return std::get_if<pane_table::launch_target::Ssh>(&*session.launch_target);
}

std::optional<std::string> profile_model(const runtime::PanesState& panes, const PaneSession& session) {
  if (session.profile_id.empty()) return std::nullopt;
  const auto& profiles = panes.launch_profiles.profiles;
  const auto found = std::ranges::find(profiles, session.profile_id, &launch_profiles::LaunchProfile::id);
  // An unknown profile and a profile with an empty model both give no value.
  return found == profiles.end() ? std::nullopt : nonempty(found->agent.model);
}

std::uint64_t unix_ms(std::chrono::system_clock::time_point when) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  // Times before the epoch become 0, because casting a negative count to unsigned would wrap: -1
  // would turn into 18446744073709551615.
  return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

std::string screen_title(const PaneSession& session) {
  if (!session.terminal) return {};
  vt::LockedScreen& shared = *session.terminal->screen();
  // The title is copied into the return value before the lock is released, so the caller's string
  // cannot change under it.
  std::lock_guard lock(shared.mutex);
  return shared.screen.title;
}

bool pane_shared(const PaneSession& session) {
  // A share counts as soon as it is starting, before there is a snapshot to ask. Later both
  // share_host and share must be set, and a status other than Ended counts as shared.
  if (session.share_starting) return true;
  if (!session.share_host || !session.share) return false;
  const share_state::SharingSnapshot snapshot = share_state::live_share_state_snapshot(session.share);
  return !std::holds_alternative<share_state::sharing_status::Ended>(snapshot.status);
}

bool any_pane_shared(const runtime::PanesState& panes) {
  return std::ranges::any_of(panes.panes.live_panes(),
                             [&](dock::PaneId pane) { return pane_shared(*panes.panes.find(pane)); });
}

std::set<dock::PaneId> panes_awaited_by_scheduled_inputs(const schedule_state::ScheduledInputState& schedule,
                                                         const runtime::PanesState& panes,
                                                         const runtime::WorkspaceState& workspace) {
  const std::vector<dock::PaneId> awaited = readiness_watch_sessions(schedule, panes, workspace);
  return {awaited.begin(), awaited.end()};
}

std::vector<LocalStatusTarget> agent_watch_targets(const agent_state::AgentsState& agents,
                                                   const runtime::PanesState& panes) {
  std::vector<LocalStatusTarget> targets;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const PaneSession& session = *panes.panes.find(pane);
    // Joined panes and panes launched elsewhere are skipped, so the result can be shorter than the
    // list of live panes.
    if (!runs_here(session)) continue;
    LocalStatusTarget target;
    target.cwd = session.cwd.value_or("");
    target.session_id = nonempty(session.launch_session_id);
    // The model the pane was launched with, before the agent's own files name one.
    target.model_hint = agent_launch::launched_model(session.launch_args);
    // The launch arguments win; the profile is looked up only when they name no model.
    if (!target.model_hint) target.model_hint = profile_model(panes, session);
    target.codex_launch = codex_launch(agents, panes, pane, session);
    // Only Claude Code and Codex panes with a child process get a pid; for others the field keeps
    // its default.
    if ((session.agent == session::AgentKind::ClaudeCode || session.agent == session::AgentKind::Codex) &&
        session.child)
      target.pid = session.child->process_id();
    // relevant_local_targets rebuilds the pane id from this key, so it must stay the pane's own
    // value.
    target.key = pane.value;
    target.kind = session.agent;
    targets.push_back(std::move(target));
  }
  return targets;
}

std::vector<LocalStatusTarget> relevant_local_targets(const runtime::PanesState& panes,
                                                      std::vector<LocalStatusTarget> targets, bool dock_shown,
                                                      const std::set<dock::PaneId>& also) {
  // With the dock shown every target passes, and neither shares nor the extra panes are consulted.
  if (dock_shown) return targets;
  std::erase_if(targets, [&](const LocalStatusTarget& target) {
    const dock::PaneId pane{target.key};
    const PaneSession* session = panes.panes.find(pane);
    // A pane no longer in the table is dropped, and the null test must come first because
    // pane_shared takes a reference.
    return session == nullptr || (!pane_shared(*session) && !also.contains(pane));
  });
  return targets;
}

std::vector<LocalStatusTarget> watched_local_targets(const agent_state::AgentsState& agents,
                                                     const runtime::PanesState& panes,
                                                     const runtime::WorkspaceState& workspace,
                                                     const schedule_state::ScheduledInputState& schedule) {
  const bool dock_shown = panes::agent_dock_shown(workspace);
  const bool wanted = dock_shown || any_pane_shared(panes);
  const std::set<dock::PaneId> awaited = panes_awaited_by_scheduled_inputs(schedule, panes, workspace);
  // Gathering targets walks the live panes, so it is skipped when nothing wants a status. With the
  // dock hidden, nothing shared and one local pane awaited, only that pane's target comes back.
  if (!wanted && awaited.empty()) return {};
  return relevant_local_targets(panes, agent_watch_targets(agents, panes), dock_shown, awaited);
}

std::vector<OpenCodeTarget> opencode_discovery_records(const agent_state::AgentsState& agents,
                                                       const runtime::PanesState& panes) {
  std::vector<OpenCodeTarget> records;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const PaneSession& session = *panes.panes.find(pane);
    // A pane with an entry in opencode_session_ids needs no discovery and is left out.
    if (session.kind != pane_table::SessionKind::OpenCode || agents.opencode_session_ids.contains(pane))
      continue;
    // The index holds the pane's id, not a position in this list. The project's path is preferred
    // to the pane's folder, and with neither the directory is empty.
    records.push_back({.session_index = pane.value,
                       .directory = session.project ? session.project->path : session.cwd.value_or(""),
                       .session_id = session.launch_session_id,
                       .title = screen_title(session),
                       .launched_at_ms = unix_ms(session.created_at)});
  }
  return records;
}

}  // namespace velbrin::agents
