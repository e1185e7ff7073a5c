#include "agents/launcher/agent_pane_relaunch.h"

#include <chrono>

#include "agents/launcher/running_sessions.h"
#include "panes/pane_state_cleanup.h"
#include "panes/session_names.h"
#include "panes/session_refresh.h"
#include "panes/terminal_sizes.h"
#include "runtime/dock_actions.h"

namespace velbrin::agents {
namespace {

// The stored id first, then the id the ended session was last known by.
std::optional<std::string> resume_id(const agent_state::AgentsState& agents, dock::PaneId pane,
                                     const pane_table::PaneSession& session,
                                     const agent_state::AgentLaunchSpec& spec) {
  if (spec.session_id) return spec.session_id;
  const std::vector<std::string> known =
      pane_session_ids(agents, pane, session, claude_folders_from_environment().claude_config_dir);
  if (known.empty()) return std::nullopt;
  return known.front();
}

void refresh_views(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                   const runtime::WorkspaceState& workspace,
                   const model_providers::ModelProvidersState& model_providers) {
  if (panes::agent_dock_shown(workspace)) panes::refresh_session_views(panes, agents, model_providers);
}

}  // namespace

runtime::Task relaunch_agent_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                  const runtime::LookState& look, runtime::WorkspaceState& workspace,
                                  const model_providers::ModelProvidersState& model_providers,
                                  const panes::WindowContentView& content, dock::PaneId pane,
                                  const agent_launch::HostEnvironment& host) {
  const pane_table::PaneSession* ended = panes.panes.find(pane);
  if (!ended || !ended->end_state) return {};
  const std::optional<agent_state::AgentLaunchSpec> spec = agent_state::launch_spec_of_session(*ended);
  if (!spec) return {};
  const std::optional<std::string> id = resume_id(agents, pane, *ended, *spec);
  // Numbered while the ended session still held its slot, the new one would take another number.
  std::optional<pane_table::PlaceNumber> number = ended->place_number;
  // Listed before the start, so the rollout the new Codex session writes is not among them.
  std::optional<remote_hosts::CodexLaunchRecord> watch =
      codex_launch_watch(spec->agent, *ended->launch_target, std::chrono::system_clock::now());
  const expected<dock::PaneId, std::string> started =
      id ? start_resumed_agent_pane(panes, agents, look, workspace, content, {spec->agent, *id},
                                    spec->project, host)
         : start_fresh_agent_pane(panes, agents, look, workspace, content, spec->agent, spec->project,
                                  spec->options, host);
  if (!started) {
    panes.panes.find(pane)->end_state = vt::SessionRestartFailed{started.error()};
    refresh_views(panes, agents, workspace, model_providers);
    return {};
  }
  // Started in a free slot, then moved into the pane's own; the ended session goes with the move.
  std::optional<pane_table::PaneSession> fresh = panes.panes.remove(*started);
  fresh->launch_args = spec->options.extra_args;
  fresh->launch_env = spec->options.env;
  *panes.panes.find(pane) = std::move(*fresh);
  panes::keep_restarted_pane_number(panes, pane, std::move(number));
  // What the ended session's polls left would otherwise show for the new one, and the free slot
  // the start used keeps nothing of it.
  panes::forget_pane_state(agents, pane);
  panes::forget_pane_state(agents, *started);
  if (watch) agents.codex_watch_table.insert_or_assign(pane, agent_state::CodexBinding{std::move(*watch)});
  if (const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, pane)) {
    panes::relayout_window(panes, workspace, content, place->window);
    panes::resize_tab_to_group_size(panes, workspace, place->window, place->group);
  }
  refresh_views(panes, agents, workspace, model_providers);
  return {};
}

}  // namespace velbrin::agents
