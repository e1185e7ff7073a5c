#pragma once

// Coding agents in new panes of the target window: a listed session resumed by its id, or a
// fresh session in a project (a catalog project or a folder picked at some location).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agent_launch/host_lookup.h"
#include "agent_state/agent_launch_spec.h"
#include "agent_state/state.h"
#include "base/expected.h"
#include "catalog_state/state.h"
#include "pane_table/launch_target.h"
#include "pane_table/pane_project.h"
#include "panes/pane_grids.h"
#include "project_view/agent_kind.h"
#include "remote_hosts/dock_stats_params.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"

namespace velbrin::agents {

// A session the agent dock listed, to be resumed.
struct ListedSession {
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  std::string id;
  friend bool operator==(const ListedSession&, const ListedSession&) = default;
};

// What the user sees when an agent could not be started in a project or a folder: its program is
// missing, the folder is gone, or there is no tab group to put it in.
inline constexpr std::string_view kProjectOpenFailed =
    "Could not open this project. Check the directory and Agent installation.";
// Why a launch started nothing when the target window has no focused tab group.
inline constexpr std::string_view kNoTabGroup = "no tab group to open it in";
// And when a listed session could not be resumed.
inline constexpr std::string_view kSessionOpenFailed =
    "Could not open this session. Check the directory and Agent installation.";

// No project: this machine.
pane_table::LaunchTarget launch_target_for_project(const std::optional<agent_state::LaunchProject>& project);

// The agent's session in a new pane that is not docked yet: resumed by its id (an empty id, or one
// that would read as an option of the agent, starts nothing), or fresh with the options' extra
// arguments and environment. The error says why nothing started: the command line that could not
// start and the reason.
expected<dock::PaneId, std::string> start_resumed_agent_pane(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    const runtime::WorkspaceState& workspace, const panes::WindowContentView& content,
    const ListedSession& session, const std::optional<agent_state::LaunchProject>& project,
    const agent_launch::HostEnvironment& host);
expected<dock::PaneId, std::string> start_fresh_agent_pane(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    const runtime::WorkspaceState& workspace, const panes::WindowContentView& content,
    session::AgentKind agent, const std::optional<agent_state::LaunchProject>& project,
    const std::optional<agent_state::LaunchOptions>& options, const agent_launch::HostEnvironment& host);

// A Codex session started on this machine or over SSH is watched for the session file it creates;
// other agents and WSL sessions are not.
std::optional<remote_hosts::CodexLaunchRecord> codex_launch_watch(
    session::AgentKind agent, const pane_table::LaunchTarget& where,
    std::chrono::system_clock::time_point launched_at);

// Nothing starts without a target window that has a focused tab group. The new pane becomes the
// last, active tab of that group; the session is recorded as placed there and, for a project still
// in the catalog, as a recent launch. The error says why the session did not start.
expected<dock::PaneId, std::string> launch_agent_session(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    runtime::WorkspaceState& workspace, const catalog_state::ProjectCatalogState& catalog,
    const panes::WindowContentView& content, const ListedSession& session,
    const std::optional<agent_state::LaunchProject>& project,
    const agent_launch::HostEnvironment& host = agent_launch::HostEnvironment::current());

// A fresh session. Without a focused tab group in the target window nothing starts either, so
// no session runs undocked. The error says why the session did not start.
expected<dock::PaneId, std::string> launch_agent_for_project(
    runtime::PanesState& panes, agent_state::AgentsState& agents, const runtime::LookState& look,
    runtime::WorkspaceState& workspace, const panes::WindowContentView& content, session::AgentKind agent,
    const std::optional<agent_state::LaunchProject>& project,
    const std::optional<agent_state::LaunchOptions>& options,
    const agent_launch::HostEnvironment& host = agent_launch::HostEnvironment::current());

}  // namespace velbrin::agents
