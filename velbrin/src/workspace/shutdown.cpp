/*
 * Stops the live sessions in groups and then runs the action that was waiting for them.
 * start_shutdown builds the groups and stops the first session of each; handle_shutdown_tick polls
 * them and starts the next session as one ends. Groups run side by side, while the sessions inside
 * a group go one after another. The progress lives in workspace.pending_shutdown between ticks,
 * and complete_shutdown_action ends the run. The entry points check that field first, so a second
 * shutdown does not replace a running one.
 */
#include "workspace/shutdown.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <map>

#include "base/log.h"
#include "launch_profiles/profile_lookup.h"
#include "panes/pane_close.h"
#include "session/session_reader.h"
#include "workspace/window_place_file.h"
#include "workspace/workbench_io.h"

namespace velbrin::workspace {
namespace {

namespace lp = launch_profiles;
using Clock = std::chrono::steady_clock;

// Shell and custom profiles have no agent name, so shutdown_group_key gives their panes a group of
// their own.
std::optional<std::string_view> agent_name(lp::ProfileAgentKind kind) {
  switch (kind) {
    case lp::ProfileAgentKind::ClaudeCode:
      return "claude-code";
    case lp::ProfileAgentKind::OpenCode:
      return "opencode";
    case lp::ProfileAgentKind::Aider:
      return "aider";
    case lp::ProfileAgentKind::Shell:
    case lp::ProfileAgentKind::Custom:
      break;
  }
  return std::nullopt;
}

// The prefixes keep the kinds of target apart: a WSL distro "dev" gives "wsl:dev", an SSH host
// "dev" just "dev".
std::string location_of(const lp::ProfileTarget& target) {
  namespace t = lp::profile_target;
  if (const auto* ssh = std::get_if<t::Ssh>(&target)) return ssh->host;
  if (const auto* wsl = std::get_if<t::Wsl>(&target)) return "wsl:" + wsl->distro;
  if (const auto* container = std::get_if<t::Container>(&target))
    return "container:" + container->image.value_or("");
  return "local";
}

// The file name without its last extension; a leading dot alone and ".." keep the whole name.
std::string program_stem(const std::string& program) {
  // For example "/opt/Claude.EXE" gives "claude", "a.tar.gz" gives "a.tar" and ".profile" stays
  // whole. Only ASCII letters are lowered, so the result does not depend on the locale.
  const std::string name = std::filesystem::path(program).filename().string();
  const std::size_t dot = name.rfind('.');
  std::string stem = name == ".." || dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return stem;
}

std::string time_stamp() { return session::local_timestamp_hundredths(std::chrono::system_clock::now()); }

// Starts stopping the group's next session; sessions already gone are passed over.
void close_next_session_in_group(runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                 const ShutdownSteps& steps, runtime::CloseGroup& group,
                                 Clock::time_point now) {
  // Session states are 0 for waiting, 1 for stopping, 2 for ended and 3 for killed. The loop runs
  // until one session really has a child to wait for, so a row of sessions already gone costs no
  // extra ticks.
  while (group.next < group.sessions.size()) {
    runtime::ClosingSession& session = group.sessions[group.next];
    log::info(log::kApp, "[{}] closing session {} '{}' (group '{}')", time_stamp(), session.pane.value,
              session.name, group.key);
    // close_pane returns nothing, so growth of closing_children is the sign that a running child
    // was handed over. The size must be read before the call.
    const std::size_t closing = panes.closing_children.size();
    steps.close_pane(session.pane, now);
    if (panes.closing_children.size() > closing) {
      // The shutdown waits for this child itself, with its own deadline.
      group.stopping = panes::take_newest_closing_child(panes);
      // The hang-up always comes before the kill, also with a short time-out.
      group.hang_up_at = now + std::min<Clock::duration>(panes::kCloseGrace, workspace.shutdown_timeout / 2);
      group.deadline = now + workspace.shutdown_timeout;
      session.state = 1;
      // group.next still points at this session; poll_group advances it once the child has ended.
      return;
    }
    log::info(log::kApp, "[{}]   session {} already gone, marking Done", time_stamp(), session.pane.value);
    session.state = 2;
    ++group.next;
  }
}

// A group is open while a child is being stopped or a session is still in state 0 or 1.
bool group_open(const runtime::CloseGroup& group) {
  return group.stopping || std::any_of(group.sessions.begin(), group.sessions.end(),
                                       [](const runtime::ClosingSession& s) { return s.state < 2; });
}

// Polls the group's stopping session; true when it moved on to its next one.
bool poll_group(runtime::CloseGroup& group, Clock::time_point now) {
  // A finished group has no stopping child, so later ticks pass over it.
  if (!group.stopping) return false;
  const bool in_list = group.next < group.sessions.size();
  runtime::ClosingSession* session = in_list ? &group.sessions[group.next] : nullptr;
  const std::string name = session ? session->name : std::string();
  // Tested before the deadline, so a child that exited just in time counts as ended and not as
  // killed.
  if (group.stopping->try_wait()) {
    if (session) {
      log::info(log::kApp, "[{}] session '{}' exited cleanly", time_stamp(), name);
      session->state = 2;
    }
  } else if (group.deadline && now >= *group.deadline) {
    // A hang-up and an immediate kill; the child is reaped before the handle goes.
    group.stopping->terminate(std::chrono::milliseconds(0));
    if (session) {
      log::info(log::kApp, "session '{}' timed out, force-killed", name);
      session->state = 3;
    }
  } else {
    if (group.hang_up_at && now >= *group.hang_up_at) {
      group.stopping->hang_up();
      // Cleared so that the hang-up is sent once and not again on each tick until the deadline.
      group.hang_up_at.reset();
    }
    return false;
  }
  // The old child and its times go before the index moves on, leaving the group empty for the
  // caller to start the next session with fresh deadlines.
  group.stopping.reset();
  group.hang_up_at.reset();
  group.deadline.reset();
  ++group.next;
  return true;
}

}  // namespace

// The profile decides first, the program name only when the session has no profile. Two panes with
// an OpenCode profile on host "box" share "box:opencode" and stop in turn; a shell in pane 7 gets
// "solo:7". A profile id that is no longer found also leads to a solo group.
std::string shutdown_group_key(const runtime::PanesState& panes, dock::PaneId pane,
                               const pane_table::PaneSession& session) {
  if (!session.profile_id.empty()) {
    const lp::LaunchProfile* profile =
        lp::find_launch_profile(panes.launch_profiles.profiles, session.profile_id);
    if (profile) {
      if (const auto agent = agent_name(profile->agent.kind))
        return fmt::format("{}:{}", location_of(profile->target), *agent);
    }
    return fmt::format("solo:{}", pane.value);
  }
  const std::string stem = program_stem(session.program);
  if (stem == "aider" || stem == "codex" || stem == "opencode" || stem == "claude") return "local:" + stem;
  return fmt::format("solo:{}", pane.value);
}

// Callers must make sure that no shutdown is pending, as this does not check and would overwrite
// it.
runtime::Task start_shutdown(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                             self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                             runtime::ShutdownAction action,
                             const std::optional<std::filesystem::path>& config_dir) {
  // Saved whatever follows, before any session stops.
  save_workbench_layout(panes, workspace, config_dir);
  save_window_place(workspace, config_dir);
  steps.close_rooms();
  std::map<std::string, runtime::CloseGroup> by_key;
  std::vector<std::string> listed;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    // A session without a child has nothing to stop and joins no group.
    if (!session.child) continue;
    const std::string key = shutdown_group_key(panes, pane, session);
    listed.push_back(fmt::format("\"{}({})\"", session.label, key));
    // Creates the group on first use; later panes with the same key are added behind, in the order
    // of live_panes, which is then the order they stop in.
    runtime::CloseGroup& group = by_key[key];
    group.key = key;
    group.sessions.push_back({session.label, pane, 0});
  }
  if (by_key.empty()) {
    log::info(log::kApp, "no live sessions \u2014 completing shutdown action now");
    return complete_shutdown_action(workspace, self_update, steps, action);
  }
  log::info(log::kApp, "CloseRequested: {} live sessions, groups: [{}]", listed.size(),
            fmt::join(listed, ", "));

  runtime::PendingShutdown shutdown{{}, std::move(action), 0};
  const Clock::time_point now = Clock::now();
  for (auto& [key, group] : by_key) {
    log::info(log::kApp, "[{}] shutdown group '{}': {} session(s)", time_stamp(), key, group.sessions.size());
    // The group is moved out of the map, so its size has to be logged before this.
    shutdown.groups.push_back(std::move(group));
  }
  // The first sessions are stopped now instead of on the first tick, all measured from the same
  // moment.
  for (runtime::CloseGroup& group : shutdown.groups)
    close_next_session_in_group(panes, workspace, steps, group, now);
  // Possible when every child was already gone; the action then runs at once and pending_shutdown
  // is never set.
  if (std::none_of(shutdown.groups.begin(), shutdown.groups.end(), group_open) &&
      panes.closing_children.empty())
    return complete_shutdown_action(workspace, self_update, steps, shutdown.action);
  workspace.pending_shutdown = std::move(shutdown);
  return {};
}

runtime::Task request_program_close(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                    self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                    const std::optional<std::filesystem::path>& config_dir) {
  // Repeated close requests end here, so they neither reopen the question nor start a second
  // shutdown.
  if (workspace.pending_shutdown || workspace.close_confirmation_pending) return {};
  if (workspace.confirm_on_close) {
    workspace.close_confirmation_pending = true;
    return {};
  }
  return start_shutdown(panes, workspace, self_update, steps, runtime::ExitAfterShutdown{}, config_dir);
}

runtime::Task handle_termination_signal(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                        self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                        int signal, const std::optional<std::filesystem::path>& config_dir) {
  log::info(log::kApp, "termination signal {} — stopping sessions", signal);
  if (workspace.pending_shutdown) return {};
  // Dropped so that a later yes finds no open question and confirm_program_close does nothing.
  workspace.close_confirmation_pending = false;
  return start_shutdown(panes, workspace, self_update, steps, runtime::ExitAfterShutdown{}, config_dir);
}

runtime::Task confirm_program_close(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                    self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                    const std::optional<std::filesystem::path>& config_dir) {
  if (!workspace.close_confirmation_pending) return {};
  // Cleared before the shutdown test, so the question goes away even if sessions are already
  // stopping.
  workspace.close_confirmation_pending = false;
  if (workspace.pending_shutdown) return {};
  return start_shutdown(panes, workspace, self_update, steps, runtime::ExitAfterShutdown{}, config_dir);
}

runtime::Task handle_shutdown_tick(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                   self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                   Clock::time_point now) {
  if (!workspace.pending_shutdown) return {};
  // The exit must not wait a closing poll's longer period for them.
  panes::reap_closing_children(panes, now);
  runtime::PendingShutdown& shutdown = *workspace.pending_shutdown;
  ++shutdown.ticks;
  for (runtime::CloseGroup& group : shutdown.groups) {
    // A group moves on within the same tick, and each session gets its own full time-out. With 10
    // s and two sessions, the first ending at 3 s, the second has until 13 s; a group whose
    // sessions all hang takes about the sum of their time-outs.
    if (poll_group(group, now)) close_next_session_in_group(panes, workspace, steps, group, now);
  }
  // Children of panes closed before the shutdown are waited for too: none outlives the program.
  if (std::any_of(shutdown.groups.begin(), shutdown.groups.end(), group_open) ||
      !panes.closing_children.empty())
    return {};
  log::info(log::kApp, "all sessions closed \u2014 completing shutdown action");
  // The action is moved out first, because shutdown refers into pending_shutdown and the reset on
  // the next line destroys it.
  const runtime::ShutdownAction action = std::move(shutdown.action);
  workspace.pending_shutdown.reset();
  return complete_shutdown_action(workspace, self_update, steps, action);
}

// The action must not live inside workspace.pending_shutdown, since the reset below would destroy
// it while it is still being read. Closing one window returns a task and leaves the program
// running; the other actions go on to an install task or the exit.
runtime::Task complete_shutdown_action(runtime::WorkspaceState& workspace,
                                       self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                       const runtime::ShutdownAction& action) {
  if (const auto* close = std::get_if<runtime::CloseWindowAfterShutdown>(&action))
    return runtime::action_task(runtime::CloseWindow{close->window});
  workspace.pending_shutdown.reset();
  if (const auto* restart = std::get_if<runtime::RestartForUpdateAfterShutdown>(&action)) {
    // The program ends once the installer has started (its result message).
    self_update.update_state = self_update::UpdateState::Installing;
    // The release details are copied into the update state because the action does not outlive
    // this shutdown.
    self_update.update_version = restart->info.version;
    self_update.update_notes = restart->info.notes;
    self_update.update_published = restart->info.published;
    if (restart->install) return *restart->install;
  }
  // Reached by a plain exit, and by a restart that carries no install task; false says that no
  // update was installed.
  return steps.exit(false);
}

}  // namespace velbrin::workspace
