#include "agents/launcher/agent_session_launch.h"

#include <fmt/format.h>

#include <chrono>

#include "agent_launch/agent_command.h"
#include "agent_state/agent_names.h"
#include "agents/codex/watch.h"
#include "agents/launcher/recent_launch_record.h"
#include "base/log.h"
#include "base/unicode_text.h"
#include "panes/session_names.h"
#include "panes/session_panes.h"
#include "panes/session_rows.h"
#include "runtime/dock_actions.h"
#include "session/agent_session_state.h"
#include "session/ssh_exit_notice.h"

namespace velbrin::agents {
namespace {

using pane_table::LaunchTarget;
namespace target = projects::target;

agent_launch::AgentCommandOptions command_options(const agent_state::AgentsState& agents,
                                                  const runtime::LookState& look) {
  return {.claude_inline = !agents.claude_fullscreen,
          .codex_inline = !agents.codex_fullscreen,
          .appearance = look.theme.appearance};
}

std::optional<agent_launch::AgentLocation> location_of(
    const std::optional<agent_state::LaunchProject>& project) {
  if (!project) return std::nullopt;
  return agent_launch::AgentLocation{project->path, project->target};
}

// The line an SSH pane shows when the connection ends; none while ended agent panes are kept.
std::optional<std::string> exit_notice(const agent_state::AgentsState& agents,
                                       const std::optional<agent_state::LaunchProject>& project) {
  if (!project || agents.keep_agent_pane_on_exit) return std::nullopt;
  const auto* ssh = std::get_if<target::Ssh>(&project->target);
  if (!ssh) return std::nullopt;
  return session::ssh_connection_closed_message(ssh->host, ssh->user);
}

// On an SSH host the agent's process is learnt from its output: the host's shell announces the
// process the agent takes over, and the status poll of the host asks for that process's session.
// Once it is known nothing more of the output is read.
std::shared_ptr<session::ScannerState> remote_agent_scanner(
    session::AgentKind agent, const std::optional<agent_state::LaunchProject>& project) {
  if (agent != session::AgentKind::ClaudeCode || !project ||
      !std::holds_alternative<target::Ssh>(project->target))
    return nullptr;
  return session::agent_session_state(agent_launch::session_tracker::ClaudeSession{.reads_session_id = false},
                                      project->path);
}

bool has_focused_group(runtime::WorkspaceState& workspace) {
  const runtime::WindowState* window = runtime::target_window_state(workspace);
  return window && window->dock.focused;
}

// The program and its arguments as a user would type them.
std::string command_line(const agent_launch::LaunchCommand& command) {
  if (command.args.empty()) return command.program;
  return fmt::format("{} {}", command.program, fmt::join(command.args, " "));
}

// Starts the command in a new, undocked pane that remembers what it runs and where.
expected<dock::PaneId, std::string> start_agent_pane(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    const runtime::WorkspaceState& workspace, const panes::WindowContentView& content,
    session::AgentKind agent, const agent_launch::LaunchResult& command,
    const std::optional<agent_state::LaunchProject>& project) {
  if (!command) {
    log::write_line(log::kApp, "agent launch refused: " + command.error());
    return fail(command.error());
  }
  const std::string name(agent_state::agent_display_name(agent));
  auto pane =
      panes::start_pane_session(panes, agents, look, workspace, content, *command, name + " session", {},
                                agent, exit_notice(agents, project), remote_agent_scanner(agent, project));
  if (!pane) {
    log::write_line(log::kApp, "agent start failed: " + pane.error());
    return fail(command_line(*command) + ": " + pane.error());
  }
  pane_table::PaneSession& session = *panes.panes.find(*pane);
  session.label = name;
  session.launch_target = launch_target_for_project(project);
  session.project = project;
  // Over SSH the place is the host's folder, known only now.
  panes::number_new_pane(panes, *pane);
  return *pane;
}

}  // namespace

LaunchTarget launch_target_for_project(const std::optional<agent_state::LaunchProject>& project) {
  if (!project) return pane_table::launch_target::Local{};
  if (const auto* wsl = std::get_if<target::Wsl>(&project->target))
    return pane_table::launch_target::Wsl{wsl->distro};
  if (const auto* ssh = std::get_if<target::Ssh>(&project->target)) {
    // A user of white space only counts as none; any other is joined as stored.
    std::string destination =
        trim_unicode_white_space(ssh->user).empty() ? ssh->host : ssh->user + "@" + ssh->host;
    return pane_table::launch_target::Ssh{std::move(destination), project->path, ssh->port};
  }
  return pane_table::launch_target::Local{};
}

expected<dock::PaneId, std::string> start_resumed_agent_pane(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    const runtime::WorkspaceState& workspace, const panes::WindowContentView& content,
    const ListedSession& listed, const std::optional<agent_state::LaunchProject>& project,
    const agent_launch::HostEnvironment& host) {
  // The id comes from stored files: one that reads as an option would become a switch of the agent.
  if (listed.id.empty() || listed.id.starts_with('-')) {
    log::write_line(log::kApp, "agent resume refused: not a session id");
    return fail(std::string("not a session id"));
  }
  const auto command =
      agent_launch::agent_resume_args(listed.id, agent_state::agent_program_kind(listed.agent),
                                      location_of(project), command_options(agents, look), host);
  auto pane = start_agent_pane(panes, agents, look, workspace, content, listed.agent, command, project);
  if (pane) panes.panes.find(*pane)->launch_session_id = listed.id;
  return pane;
}

expected<dock::PaneId, std::string> start_fresh_agent_pane(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    const runtime::WorkspaceState& workspace, const panes::WindowContentView& content,
    session::AgentKind agent, const std::optional<agent_state::LaunchProject>& project,
    const std::optional<agent_state::LaunchOptions>& options, const agent_launch::HostEnvironment& host) {
  std::vector<std::string> args = options ? options->extra_args : std::vector<std::string>{};
  std::optional<agent_launch::EnvPairs> env;
  if (options) env = options->env;
  const auto command =
      agent_launch::build_agent_command(agent_state::agent_program_kind(agent), location_of(project),
                                        std::move(args), command_options(agents, look), env, host);
  auto pane = start_agent_pane(panes, agents, look, workspace, content, agent, command, project);
  if (pane && options) {
    pane_table::PaneSession& session = *panes.panes.find(*pane);
    session.launch_args = options->extra_args;
    session.launch_env = options->env;
  }
  return pane;
}

std::optional<remote_hosts::CodexLaunchRecord> codex_launch_watch(
    session::AgentKind agent, const LaunchTarget& where, std::chrono::system_clock::time_point launched_at) {
  if (agent != session::AgentKind::Codex || std::holds_alternative<pane_table::launch_target::Wsl>(where))
    return std::nullopt;
  return codex_watch_record(launched_at, std::holds_alternative<pane_table::launch_target::Local>(where));
}

expected<dock::PaneId, std::string> launch_agent_session(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    runtime::WorkspaceState& workspace, const catalog_state::ProjectCatalogState& catalog,
    const panes::WindowContentView& content, const ListedSession& listed,
    const std::optional<agent_state::LaunchProject>& project, const agent_launch::HostEnvironment& host) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  if (!window || !has_focused_group(workspace)) return fail(std::string(kNoTabGroup));
  const auto pane = start_resumed_agent_pane(panes, agents, look, workspace, content, listed, project, host);
  if (!pane) return pane;
  runtime::dock_as_new_tab(workspace, *pane);
  agents.session_placements.insert_or_assign(
      listed.id,
      agent_state::SessionPlacement{*window, *runtime::target_window_state(workspace)->dock.focused});
  if (project) record_recent_launch(agents, catalog, *project, listed.agent, listed.id);
  return *pane;
}

expected<dock::PaneId, std::string> launch_agent_for_project(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    runtime::WorkspaceState& workspace, const panes::WindowContentView& content, session::AgentKind agent,
    const std::optional<agent_state::LaunchProject>& project,
    const std::optional<agent_state::LaunchOptions>& options, const agent_launch::HostEnvironment& host) {
  if (!has_focused_group(workspace)) return fail(std::string(kNoTabGroup));
  std::optional<remote_hosts::CodexLaunchRecord> watch =
      codex_launch_watch(agent, launch_target_for_project(project), std::chrono::system_clock::now());
  const auto pane =
      start_fresh_agent_pane(panes, agents, look, workspace, content, agent, project, options, host);
  if (!pane) return pane;
  if (watch) agents.codex_watch_table.insert_or_assign(*pane, agent_state::CodexBinding{std::move(*watch)});
  // Its session id is known only once the status polls find it.
  if (project) agents.pending_recent_launches.insert(*pane);
  runtime::dock_as_new_tab(workspace, *pane);
  return *pane;
}

}  // namespace velbrin::agents
