/*
 * Turns the agent panes on SSH hosts into polling jobs and folds the answers back into the
 * per-pane maps of AgentsState. session_status_job builds the job; poll_remote_session_status_once
 * splits it by host, marks each host as in flight and runs the poll in a task, whose message
 * apply_remote_session_status takes. That checks the sequence and the job, then spread_statuses
 * merges the script readings before merge_helper_answers fills Codex token figures still missing.
 * The job is built anew when an answer arrives and compared with the polled one, so what goes into
 * a target also decides which answers are accepted.
 */
#include "agents/status/remote_session_status.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>

#include "agents/codex/binding.h"
#include "agents/status/agent_status_stream.h"
#include "agents/status/messages.h"
#include "agents/status/poll_results.h"
#include "agents/status/polled_prompt.h"
#include "agents/status/remote_dock_stats.h"
#include "agents/status/status_merge.h"
#include "agents/status/watch_targets.h"
#include "app_paths/app_paths.h"
#include "panes/session_rows.h"
#include "remote_hosts/session_status_job.h"
#include "remote_hosts/status_jobs_by_host.h"
#include "session/session_reader.h"

namespace velbrin::agents {
namespace {

using pane_table::PaneSession;

// The id a poll last found wins over the one the pane was launched with, since the pane may have
// moved to another session after its launch.
std::string polled_or_launch_id(const agent_state::AgentsState& agents, dock::PaneId pane,
                                const PaneSession& session) {
  if (const auto polled = agents.pane_live_session_id.find(pane); polled != agents.pane_live_session_id.end())
    return polled->second;
  return session.launch_session_id.value_or("");
}

// Gathers up to three ways to find the session: the polled or launch id, the id captured in the
// pane's session state, and the last remote process id. One of them is enough; with none the
// result is nullopt and session_status_job leaves the pane out.
std::optional<remote::ClaudeRemoteTarget> claude_target(const agent_state::AgentsState& agents,
                                                        dock::PaneId pane, const PaneSession& session,
                                                        const pane_table::launch_target::Ssh& ssh) {
  remote::ClaudeRemoteTarget target{.host = ssh.destination,
                                    .session_id = polled_or_launch_id(agents, pane, session),
                                    .cwd = ssh.folder,
                                    .key = pane.value,
                                    .port = ssh.port};
  if (session.session_state) {
    // The captured session and the process id are read under one lock, so both come from the same
    // moment of the shared session state.
    std::lock_guard lock(session.session_state->lock);
    if (session.session_state->captured) target.alt_session_id = session.session_state->captured->session_id;
    target.remote_pid = session.session_state->last_remote_pid;
  }
  if (target.session_id.empty() && target.alt_session_id.empty() && !target.remote_pid) return std::nullopt;
  return target;
}

// The fields are filled by position, so their order must match HelperStatusTarget. The parameters
// are copied into an ordered map.
remote_hosts::HelperStatusTarget helper_target(const RemoteStatusTarget& target) {
  return {target.destination,
          target.project_path,
          target.session_id,
          target.model,
          target.session_index,
          std::map<std::string, std::string>(target.parameters.begin(), target.parameters.end()),
          target.port};
}

// No reading stays nullopt and does not become Quiet: spread_statuses erases the pane's entry on
// nullopt but stores Quiet as a real state.
std::optional<agent_state::ClaudeActivity> claude_activity(std::optional<remote::AgentActivity> activity) {
  if (!activity) return std::nullopt;
  switch (*activity) {
    case remote::AgentActivity::Busy:
      return agent_state::ClaudeActivity::Busy;
    case remote::AgentActivity::Waiting:
      return agent_state::ClaudeActivity::Attention;
    case remote::AgentActivity::Idle:
      return agent_state::ClaudeActivity::Quiet;
  }
  return std::nullopt;
}

// The reading completed from the pane's previous status: what this poll could not see stays,
// but nothing of an earlier session carries over to a new one except the account's usage and
// the folder's git facts.
agent_state::AgentLiveStatus completed(agent_state::AgentLiveStatus fresh,
                                       const agent_state::AgentLiveStatus* previous, bool other_session) {
  if (previous == nullptr) return fresh;
  // Usage and git are filled in before the session check, because they hold across sessions.
  // Tokens, model, effort and session reference come after it, so a pane that moves from session A
  // to B does not show A's token count under B.
  if (!fresh.usage) fresh.usage = previous->usage;
  if (!fresh.git) fresh.git = previous->git;
  if (other_session) return fresh;
  // The test is on present, not on the amount: a fresh reading of 0 used tokens that is marked
  // present replaces the earlier figures.
  if (!fresh.tokens.present) fresh.tokens = previous->tokens;
  if (!fresh.model) fresh.model = previous->model;
  if (!fresh.effort) fresh.effort = previous->effort;
  if (!fresh.session_ref) fresh.session_ref = previous->session_ref;
  return fresh;
}

// What one batch did: changed asks for a redraw, while session_changed also holds back the
// helper's answers of this poll and restarts the helper's own poll.
struct Spread {
  bool changed = false;
  bool session_changed = false;
};

// Handles each status on its own: skip a closed pane, count misses, build the fresh reading,
// complete it from the stored one, and record a new session id last. The comparison with the old
// id has to come before that id is overwritten.
Spread spread_statuses(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                       const remote_hosts::RemoteStatusPolled& polled) {
  Spread spread;
  for (const remote::RemoteSessionStatus& status : polled.batch.statuses) {
    const dock::PaneId pane{status.key};
    const PaneSession* session = panes.panes.find(pane);
    // The pane may have been closed while the poll ran.
    if (session == nullptr) continue;
    // An answer clears the pane's miss mark. The first miss inserts the mark and leaves the pane
    // alone; on the next miss in a row the insert fails and the nearly empty reading goes through,
    // which drops the Claude activity. The mark stays until an answer comes, so further misses go
    // through as well.
    if (!polled.batch.unanswered.contains(status.key)) {
      agents.remote_status_missed.erase(pane);
    } else if (agents.remote_status_missed.insert(pane).second) {
      continue;  // one miss in a row: the last reading stands
    }
    const auto known = agents.pane_live_session_id.find(pane);
    // A status without a session id never counts as another session. With A stored, a reading of B
    // is one, a reading of A or of no id is not; with nothing stored, any id is.
    const bool other_session = status.session_id && (known == agents.pane_live_session_id.end() ||
                                                     known->second != *status.session_id);
    agent_state::AgentLiveStatus fresh = live_status_of(status);
    // The call stands left of the || so that it runs even when changed is already true. Swapped
    // round, the first change would keep the later updates from being stored. The same order is
    // kept for the other updates below.
    spread.changed = settle_polled_prompt(agents, pane, fresh.activity, polled.sequence) || spread.changed;
    if (session->agent == session::AgentKind::Codex && status.session_id) {
      // The script reports no rollout size: a rollout it picked is bound through the remote
      // helper's answers, which do; one it looked up by the pane's own id binds at once.
      const auto target =
          std::ranges::find(polled.job.codex_targets, status.key, &remote::CodexRemoteTarget::key);
      // Asked for id A and answered with A, the rollout was looked up. If the job named another id
      // and the script came back with B, it was picked, and the binding is not touched here.
      const bool looked_up =
          target != polled.job.codex_targets.end() && target->session_id == *status.session_id;
      fresh.session_ref = agent_state::SessionRef{*status.session_id, 0, std::nullopt, looked_up};
      const auto binding = agents.codex_watch_table.find(pane);
      if (looked_up && binding != agents.codex_watch_table.end())
        spread.changed = update_codex_binding(binding->second, fresh,
                                              panes::file_time_of(std::chrono::system_clock::now())) ||
                         spread.changed;
    }
    const auto previous = agents.pane_status.find(pane);
    // Runs after the session reference is set, so the stored reference is used only when this
    // reading brought none and the session is the same.
    fresh = completed(std::move(fresh), previous == agents.pane_status.end() ? nullptr : &previous->second,
                      other_session);
    spread.changed = upsert_status_if_changed(agents.pane_status, pane, std::move(fresh)) || spread.changed;
    const std::optional<agent_state::ClaudeActivity> activity = claude_activity(status.activity);
    if (session->agent == session::AgentKind::ClaudeCode && activity) {
      // For a new entry try_emplace has already stored the value, and added ends the expression.
      // For an existing one the exchange stores the new value and reports whether it differs, so
      // Busy after Busy is no change.
      const auto [entry, added] = agents.claude_activity.try_emplace(pane, *activity);
      spread.changed = added || std::exchange(entry->second, *activity) != *activity || spread.changed;
    } else if (session->agent == session::AgentKind::ClaudeCode) {
      // The host missed a second poll, or said nothing of a turn: an earlier reading is no longer
      // current, and the pane is judged by its screen until the host tells again.
      spread.changed = agents.claude_activity.erase(pane) > 0 || spread.changed;
    }
    // other_session is true only when the status carries an id, so the dereference needs no check
    // of its own.
    if (other_session) {
      agents.pane_live_session_id.insert_or_assign(pane, *status.session_id);
      spread.changed = spread.session_changed = true;
    }
  }
  return spread;
}

// The remote helper's answers for Codex panes that still have no token figures.
bool merge_helper_answers(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                          const remote_hosts::RemoteStatusPolled& polled) {
  // Panes that had no figures when the poll began may have got them from the script readings just
  // merged, so the polled targets are checked again. Only those still lacking figures are passed
  // on as polled.
  std::set<dock::PaneId> wanting;
  for (const remote_hosts::HelperStatusTarget& target : polled.job.helper_targets) {
    if (lacks_token_figures(agents.pane_status, dock::PaneId{target.key}))
      wanting.insert(dock::PaneId{target.key});
  }
  std::vector<agent_state::PaneLiveStatus> answers;
  for (const auto& [key, answer] : polled.batch.helper_stats)
    answers.emplace_back(key, app_live_status(answer));
  // Without force, a pane that a newer poll has already answered keeps that answer.
  return merge_remote_dock_answers(agents, panes, answers, wanting, polled.sequence, false);
}

}  // namespace

// Called both to start a poll and to judge its answer, so it only reads state. A change in what it
// puts into a host's targets while a poll is out makes that poll's answer stale.
remote_hosts::RemoteStatusJob session_status_job(const agent_state::AgentsState& agents,
                                                 const runtime::PanesState& panes) {
  remote_hosts::RemoteStatusJob job;
  std::vector<dock::PaneId> remote_agents = panes.panes.live_panes();
  // A kept pane whose agent ended has no turn to ask about: polling it would cost a login a period.
  std::erase_if(remote_agents, [&](dock::PaneId pane) {
    // Panes that pass have an SSH place and an agent, which is why the loop below dereferences
    // both without a check.
    const PaneSession& session = *panes.panes.find(pane);
    return ssh_place(session) == nullptr || !session.agent || session.end_state;
  });
  // Asked after every step: without an agent on an SSH host there is nothing to poll or look for.
  if (remote_agents.empty()) return job;
  for (const dock::PaneId pane : remote_agents) {
    const PaneSession& session = *panes.panes.find(pane);
    const pane_table::launch_target::Ssh* ssh = ssh_place(session);
    switch (*session.agent) {
      case session::AgentKind::ClaudeCode:
        if (auto target = claude_target(agents, pane, session, *ssh))
          job.claude_targets.push_back(std::move(*target));
        break;
      case session::AgentKind::Codex:
        // The launch time goes along as a lower bound beside the rollout id.
        job.codex_targets.push_back({.not_before_ms = codex_launched_at_ms(agents, pane, session),
                                     .host = ssh->destination,
                                     .session_id = codex_rollout_id(agents, pane, session),
                                     .cwd = ssh->folder,
                                     .key = pane.value,
                                     .port = ssh->port});
        break;
      case session::AgentKind::OpenCode:
        job.opencode_targets.push_back({.host = ssh->destination,
                                        .session_id = polled_or_launch_id(agents, pane, session),
                                        .project_path = ssh->folder,
                                        .terminal_title = screen_title(session),
                                        .key = pane.value,
                                        .not_before_ms = unix_ms(session.created_at),
                                        .port = ssh->port});
        break;
    }
  }
  for (const RemoteStatusTarget& target : codex_dock_stats_targets(agents, panes)) {
    // codex_dock_stats_targets makes its own choice of panes, so its list is cut down to the panes
    // kept above. session_index holds the pane's id.
    if (std::ranges::find(remote_agents, dock::PaneId{target.session_index}) != remote_agents.end())
      job.helper_targets.push_back(helper_target(target));
  }
  return job;
}

remote_hosts::RemoteStatusWatch session_status_watch(const agent_state::AgentsState& agents,
                                                     const runtime::PanesState& panes) {
  // A period of 0 is raised to 1 second, so the loop never runs without a pause.
  return {session_status_job(agents, panes), std::max<std::uint64_t>(agents.remote_status_secs, 1)};
}

agent_state::AgentLiveStatus live_status_of(const remote::RemoteSessionStatus& status) {
  agent_state::AgentLiveStatus live;
  if (status.tokens)
    live.tokens = agent_state::TokenFigures{true, status.tokens->first, status.tokens->second};
  if (status.git) live.git = git_facts(*status.git);
  // Activity stays unset when the script gave none of these five, which keeps "nothing said" apart
  // from "not busy".
  if (status.title || status.session_name || status.last_prompt || status.last_action || status.activity) {
    // The title goes before the session name. The last field is true for Busy alone, so Waiting,
    // Idle and no activity all give false; claude_activity is what tells them apart.
    live.activity =
        agent_state::SessionActivity{status.title ? status.title : status.session_name, status.last_prompt,
                                     status.last_action, status.activity == remote::AgentActivity::Busy};
  }
  live.model = status.model;
  live.effort = status.effort;
  // The turn state is kept only together with an update time; without one the stamp stays at its
  // default.
  if (status.updated_at_ms) {
    live.stamp.value = *status.updated_at_ms;
    if (status.turn_state) live.stamp.code = static_cast<std::uint16_t>(*status.turn_state);
  }
  return live;
}

runtime::Task poll_remote_session_status_once(agent_state::AgentsState& agents,
                                              const runtime::PanesState& panes, bool isolated) {
  ensure_app_paths();
  if (isolated) return {};
  runtime::Task polls;
  for (remote_hosts::RemoteStatusJob& job :
       remote_hosts::status_jobs_by_host(session_status_job(agents, panes))) {
    // The insert claims the host, and a host already claimed is skipped. The claim is released in
    // apply_remote_session_status, so both the result and the join failure below must send a
    // message, or the host would not be polled on request again.
    if (!agents.remote_status_in_flight.insert(*remote_hosts::status_job_host(job)).second) continue;
    // Drawn before the task starts, so polls are ranked by when they were asked and not by when
    // they finish.
    const std::uint64_t sequence = next_remote_status_sequence();
    polls = runtime::batch_two_tasks(
        std::move(polls),
        runtime::job_task(
            [job, sequence] {
              remote_hosts::RemoteStatusBatch batch =
                  remote_hosts::poll_remote_session_status(job, remote_hosts::process_status_roads());
              return runtime::AppMessage(RemoteSessionStatusLoaded{{job, std::move(batch), sequence, true}});
            },
            [job, sequence](const runtime::JoinFailure&) {
              // Without a batch: it only ends the host's poll.
              return runtime::AppMessage(RemoteSessionStatusLoaded{{job, {}, sequence, true}});
            }));
  }
  return polls;
}

runtime::Task apply_remote_session_status(agent_state::AgentsState& agents, const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          const catalog_state::ProjectCatalogState& catalog,
                                          const model_providers::ModelProvidersState& model_providers,
                                          const RemoteSessionStatusLoaded& loaded) {
  const remote_hosts::RemoteStatusPolled& polled = loaded.polled;
  const std::optional<remote_hosts::StatusHost> host = remote_hosts::status_job_host(polled.job);
  if (!host) return {};
  // Released before the checks that can drop the batch, so that an outdated answer frees its host
  // too.
  if (polled.on_demand) agents.remote_status_in_flight.erase(*host);
  // Overtaken by a later poll of its host, or made for another job of that host (a pane came or
  // went, an id was learnt): dropped whole. The sequence is checked first, as it costs nothing.
  const auto last = agents.remote_status_seq.find(*host);
  // With 7 as the last sequence taken from the host, 6 and 7 are dropped and 8 goes on.
  if (last != agents.remote_status_seq.end() && polled.sequence <= last->second) return {};
  const std::vector<remote_hosts::RemoteStatusJob> current =
      remote_hosts::status_jobs_by_host(session_status_job(agents, panes));
  if (std::ranges::find(current, polled.job) == current.end()) return {};
  // Recorded only for a batch that is taken: a dropped one must not block an earlier poll that
  // still fits the current job.
  agents.remote_status_seq.insert_or_assign(*host, polled.sequence);
  const Spread spread = spread_statuses(agents, panes, polled);
  // A new session's figures come with the remote helper's restarted poll.
  const bool helper_changed = !spread.session_changed && merge_helper_answers(agents, panes, polled);
  // Entries of closed panes are removed before the changes are shown.
  const auto gone = [&](const auto& entry) { return panes.panes.find(entry.first) == nullptr; };
  std::erase_if(agents.pane_live_session_id, gone);
  std::erase_if(agents.pane_status, gone);
  std::erase_if(agents.claude_activity, gone);
  if (spread.changed || helper_changed) {
    show_status_changes(agents, panes, workspace, catalog, model_providers);
  }
  runtime::Task next;
  // Both follow-ups are sent as messages and can go out together: the helper's restart for a
  // changed session, and the one-shot request while a Codex pane lacks figures.
  if (spread.session_changed) next = runtime::task_done(RefreshRemoteDockStats{});
  // A Codex session the discovery found but whose figures are still missing is asked directly.
  if (!codex_dock_stats_targets(agents, panes).empty())
    next = runtime::batch_two_tasks(std::move(next), runtime::task_done(PollCodexDockStats{}));
  return next;
}

}  // namespace velbrin::agents
