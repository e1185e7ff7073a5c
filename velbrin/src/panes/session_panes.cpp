/*
 * Starts child programs on pseudo-terminals and turns them into registered panes. A given command,
 * the default shell and a launch profile all pass through start_pane, which spawns the child and
 * hands it to register_terminal_spawn; that prepares the screen, starts the reader and the exit
 * watch, and enters the pane in the table last. Errors travel up as text, and the SessionPanes
 * methods turn them into an empty result. Closing goes the other way: the session leaves the table
 * first and is then ended with a grace period.
 */
#include "panes/session_panes.h"

#include <chrono>
#include <mutex>

#include "agent_launch/profile_command.h"
#include "app_paths/app_paths.h"
#include "base/log.h"
#include "launch_profiles/profile_lookup.h"
#include "pane_table/terminal_settings.h"
#include "panes/initial_size.h"
#include "panes/pane_close.h"
#include "panes/pane_state_cleanup.h"
#include "panes/profile_provider.h"
#include "runtime/status_notice.h"
#include "session/agent_session_state.h"
#include "session/session_reader.h"
#include "session/session_spawn.h"
#include "session/ssh_exit_notice.h"
#include "stores/session_state.h"

namespace velbrin::panes {
namespace {

// The caller fills in what it knows of the pane (profile, agent, target, scanner); the fields that
// come from the child are set in register_terminal_spawn. A failed spawn returns before anything
// is registered.
expected<dock::PaneId, std::string> start_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                               const runtime::LookState& look,
                                               const session::PtyCommand& command, const std::string& title,
                                               pane_table::PaneSession pane,
                                               std::optional<std::string> exit_notice,
                                               pane_state::GridSize grid) {
  auto spawn = session::spawn_terminal_session(command, title, grid.columns, grid.rows);
  // The kind has to be set before registration, which picks the terminal settings by it. Without
  // an agent the pane keeps the kind it came with.
  if (!spawn) return fail(spawn.error());
  // The two enumerations share their numbers.
  if (pane.agent) pane.kind = static_cast<pane_table::SessionKind>(*pane.agent);
  return register_terminal_spawn(panes, agents, look, std::move(*spawn), std::move(pane), {},
                                 std::move(exit_notice));
}

// Kinds without a session::AgentKind of their own give none, so start_pane leaves the pane's kind
// alone. The switch has no default label, which lets a compiler that checks enum switches point
// out a newly added kind.
std::optional<session::AgentKind> profile_agent(launch_profiles::ProfileAgentKind kind) {
  switch (kind) {
    case launch_profiles::ProfileAgentKind::ClaudeCode:
      return session::AgentKind::ClaudeCode;
    case launch_profiles::ProfileAgentKind::OpenCode:
      return session::AgentKind::OpenCode;
    case launch_profiles::ProfileAgentKind::Aider:
    case launch_profiles::ProfileAgentKind::Shell:
    case launch_profiles::ProfileAgentKind::Custom:
      break;
  }
  return std::nullopt;
}

// Where a profile's session runs.
pane_table::LaunchTarget profile_launch_target(const launch_profiles::LaunchProfile& profile) {
  namespace target = launch_profiles::profile_target;
  if (const auto* wsl = std::get_if<target::Wsl>(&profile.target))
    return pane_table::launch_target::Wsl{wsl->distro};
  // A profile without a remote folder gives an empty one here, which the session picker then shows
  // as an empty title.
  if (const auto* ssh = std::get_if<target::Ssh>(&profile.target))
    return pane_table::launch_target::Ssh{ssh->host, ssh->cwd.value_or(""), ssh->port};
  if (std::holds_alternative<target::Container>(profile.target))
    return pane_table::launch_target::Container{};
  // Whatever is not WSL, SSH or a container counts as local, so a new kind of target needs its own
  // test above.
  return pane_table::launch_target::Local{};
}

// An SSH profile's pane says so when its connection ends.
std::optional<std::string> profile_exit_notice(const launch_profiles::LaunchProfile& profile) {
  const auto* ssh = std::get_if<launch_profiles::profile_target::Ssh>(&profile.target);
  if (!ssh) return std::nullopt;
  return session::ssh_profile_closed_message(ssh->host);
}

}  // namespace

expected<dock::PaneId, std::string> start_pane_session(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    const runtime::WorkspaceState& workspace, const WindowContentView& content,
    const session::PtyCommand& command, const std::string& title, std::string profile_id,
    std::optional<session::AgentKind> agent, std::optional<std::string> exit_notice,
    std::shared_ptr<session::ScannerState> scanner) {
  // The grid size is worked out while the arguments are prepared, so it reflects the workspace
  // before this pane exists.
  return start_pane(
      panes, agents, look, command, title,
      pane_table::PaneSession{
          .profile_id = std::move(profile_id), .agent = agent, .session_state = std::move(scanner)},
      std::move(exit_notice), initial_terminal_size(panes, workspace, content));
}

// The order matters: the settings go in first, then the pane takes the child's parts, then the
// reader and the watch start on them, and the table gets the pane last. A reader that fails to
// start therefore leaves no entry in the table.
expected<dock::PaneId, std::string> register_terminal_spawn(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    session::TerminalSpawn spawn, pane_table::PaneSession pane, session::OutputCopy output_copy,
    std::optional<std::string> exit_notice) {
  {
    // The screen is changed under its mutex, and the block releases it before the reader starts.
    // Since the reader starts later, the first output already meets the right scrollback, theme
    // and kind.
    std::lock_guard lock(spawn.screen->mutex);
    pane_table::apply_terminal_settings(
        spawn.screen->screen, {panes.scrollback_rows, look.theme, agents.codex_fullscreen}, pane.kind);
    // Only a new screen takes the mode: a running program may have set it since.
    spawn.screen->screen.grapheme_clusters = panes.grapheme_clusters;
  }
  // These overwrite whatever the caller put in the same fields; the profile id, agent and launch
  // target pass through unchanged.
  pane.label = spawn.label;
  pane.program = spawn.program;
  pane.cwd = spawn.cwd;
  pane.terminal = session::new_terminal(spawn.screen);
  pane.writer = spawn.writer;
  pane.child = std::move(spawn.handle);
  // The reader works on the same exit and bell flags as the pane, so it must be given them before
  // the pane is moved into the table below. It also needs the terminal, writer and child set just
  // above.
  auto reading = session::start_session_reader(*pane.child, {.terminal = pane.terminal,
                                                             .scanner = pane.session_state,
                                                             .writer = pane.writer,
                                                             .exited = pane.exited,
                                                             .bell = pane.bell,
                                                             .exit_notice = std::move(exit_notice),
                                                             .output_copy = std::move(output_copy)});
  // On failure the handle ends the child as it goes.
  if (!reading) return fail(reading.error());
  // A missing exit watch does not fail the start: it is logged, the pane is registered all the
  // same, and exit_watch_armed is not set.
  if (auto watching = session::watch_session_exit(*pane.child, pane.exited)) {
    pane.exit_watch_armed = true;
  } else {
    log::write_line(log::kApp, "native child exit watcher unavailable: " + watching.error());
  }
  // The pane is moved away here, so nothing after this line may use it.
  return register_pane(panes, agents, std::move(pane));
}

std::optional<dock::PaneId> SessionPanes::start_default_shell(pane_state::GridSize size) {
  // Without a fixed shell the lookup runs at each start, so a theme changed in between is taken
  // into account for the next shell.
  const session::PtyCommand shell = shell_ ? *shell_ : session::default_shell_command(look_.theme.appearance);
  auto pane =
      start_pane(panes_, agents_, look_, shell, "shell", pane_table::PaneSession{}, std::nullopt, size);
  if (pane) return *pane;
  // The reason goes both to the log and to the status notice, as the caller receives only an empty
  // result.
  log::write_line(log::kApp, "terminal start failed: " + pane.error());
  runtime::show_status_notice(notice_, pane.error());
  return std::nullopt;
}

// Builds the command in steps that depend on each other: the remembered session goes into the
// tracker, the tracker shapes the arguments, the provider is applied to the copy, and only then is
// the command built.
std::optional<dock::PaneId> SessionPanes::start_from_profile(std::string_view profile_id,
                                                             pane_state::GridSize size) {
  const launch_profiles::LaunchProfile* profile =
      launch_profiles::find_launch_profile(panes_.launch_profiles.profiles, profile_id);
  // An unknown profile and the isolated GUI are both turned away before any stored session is
  // read.
  if (profile == nullptr || app_paths().is_isolated()) return std::nullopt;
  // A Claude Code profile resumes the session its last pane captured.
  agent_launch::AgentSessionTracker tracker = agent_launch::tracker_for_profile(profile->agent.kind);
  const stores::SessionState remembered = stores::load_session_state(panes_.session_state_store, profile->id);
  // Either an id or a folder is enough to hand over; with both empty the tracker stays as it was
  // created.
  if (!remembered.id.empty() || !remembered.cwd.empty())
    agent_launch::set_resume_identity(tracker, {remembered.id, remembered.cwd});
  // The arguments and provider settings of this launch go into a copy, so the profile in the list
  // stays as the user saved it.
  launch_profiles::LaunchProfile launched = *profile;
  // This has to come after the resume identity is set, or the arguments would miss it, and before
  // the tracker is moved into the pane's session state.
  launched.agent.args = agent_launch::profile_agent_args(tracker, *profile);
  launched = with_profile_provider(model_providers_, secrets_, std::move(launched));
  // The builder takes the opposite of the fullscreen setting, hence the negation.
  const agent_launch::LaunchResult built = agent_launch::build_profile_launch_command(
      launched, !agents_.claude_fullscreen, look_.theme.appearance);
  if (!built) return std::nullopt;
  const session::PtyCommand command = session::with_start_folder(*built);
  // Relies on with_start_folder having filled in the folder, as an empty optional must not be
  // dereferenced. The copy goes to the session state, while the command keeps its own for the
  // spawn.
  std::string cwd = *command.cwd;
  // The title, id, agent and target come from the stored profile, not from the launch copy. The
  // profile pointer looks into the profile list and is used again after this call, so starting a
  // pane must not add to or reorder that list.
  auto pane = start_pane(panes_, agents_, look_, command, profile->name,
                         pane_table::PaneSession{.profile_id = profile->id,
                                                 .agent = profile_agent(profile->agent.kind),
                                                 .launch_target = profile_launch_target(*profile),
                                                 .session_state = session::agent_session_state(
                                                     std::move(tracker), std::move(cwd))},
                         profile_exit_notice(*profile), size);
  if (!pane) return std::nullopt;
  // A use is recorded only once the pane has started, so a failed launch leaves the record and its
  // store unchanged. The time is in milliseconds on the system clock.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  launch_profiles::record_profile_use(panes_.launch_profiles.profiles, panes_.mru, profile->id,
                                      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  stores::save_mru(panes_.mru_store, panes_.mru);
  return *pane;
}

void SessionPanes::close_session_of_pane(dock::PaneId pane) {
  // The closer runs first, as an argument, and what it takes out of the table is what gets ended.
  // The steady clock keeps the grace period unaffected by changes to the system time.
  end_session_with_grace(panes_, close_(pane), std::chrono::steady_clock::now());
}

// Passes no shell, so start_default_shell looks one up each time. The result holds references to
// the slices, which must outlive it; only the closer is its own.
SessionPanes default_session_panes(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                   const runtime::LookState& look, runtime::StatusNoticeState& notice,
                                   const model_providers::ModelProvidersState& model_providers,
                                   const runtime::SecretsState& secrets, SessionCloser close) {
  return SessionPanes(panes, agents, look, notice, model_providers, secrets, std::move(close));
}

}  // namespace velbrin::panes
