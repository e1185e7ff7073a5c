#include "panes/session_reaping.h"

#include <algorithm>
#include <chrono>

#include "agent_state/agent_launch_spec.h"
#include "agent_state/attention_detection.h"
#include "base/log.h"
#include "native_session/interactive_session.h"
#include "native_surface/deferred_steps.h"
#include "panes/session_refresh.h"
#include "runtime/dock_actions.h"
#include "session/session_reader.h"

namespace velbrin::panes {
namespace {

// The exit code of ssh itself when it could not reach the host or lost it.
constexpr int kSshConnectionFailed = 255;

bool polled(const pane_table::PaneSession& pane) {
  return pane.child && !pane.exit_watch_armed && !pane.exited->load();
}

bool shows_manager_run(const orchestrator_state::OrchestratorState& orchestrator, dock::PaneId pane) {
  return std::ranges::any_of(orchestrator.run_sessions,
                             [&](const auto& entry) { return entry.second == pane; });
}

std::string optional_code_text(std::optional<int> code) {
  return code ? "Some(" + std::to_string(*code) + ")" : "None";
}

// A Manager run's session always stays on screen; an agent pane does while the setting keeps it
// and it can be started again.
bool held_on_exit(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                  const orchestrator_state::OrchestratorState& orchestrator, dock::PaneId id) {
  if (shows_manager_run(orchestrator, id)) return true;
  const pane_table::PaneSession& pane = *panes.panes.find(id);
  return agents.keep_agent_pane_on_exit && pane.kind != pane_table::SessionKind::Shell &&
         agent_state::launch_spec_of_session(pane).has_value();
}

// The session stays on screen with its exit recorded.
void hold_exited_session(runtime::PanesState& panes, dock::PaneId id) {
  pane_table::PaneSession& pane = *panes.panes.find(id);
  std::optional<int> code;
  if (pane.child) {
    if (const std::optional<os::ExitStatus> status = pane.child->try_wait()) code = status->exit_code;
  }
  const bool over_ssh =
      pane.launch_target && std::holds_alternative<pane_table::launch_target::Ssh>(*pane.launch_target);
  // ssh ends with 255 when the connection failed or dropped, and with the remote program's own
  // code otherwise: an agent that quit or is missing on the host is an exit, not a lost link.
  const bool connection_lost = over_ssh && (!code || *code == kSshConnectionFailed);
  pane.end_state =
      connection_lost ? vt::SessionEndState(vt::SessionSshDisconnected{}) : vt::SessionExited{code};
  pane.ended_at = std::chrono::system_clock::now();
  if (pane.run_launch) pane.run_launch->child_ended(code);
  log::write_line(log::kApp, "[" + session::local_timestamp_hundredths(std::chrono::system_clock::now()) +
                                 "] holding exited session " + std::to_string(id.value) +
                                 " (code=" + optional_code_text(code) + ")");
}

bool detached_and_empty(const runtime::WindowState& window) {
  if (window.kind != runtime::WindowKind::Detached) return false;
  const auto tabs = window.dock.tabs_of(window.dock.root);
  return tabs && tabs->panes.empty();
}

}  // namespace

bool exit_poll_needed(const runtime::PanesState& panes) {
  const std::vector<dock::PaneId> live = panes.panes.live_panes();
  return std::any_of(live.begin(), live.end(), [&](dock::PaneId id) {
    const pane_table::PaneSession& pane = *panes.panes.find(id);
    // An armed watcher reports the exit itself. Also while an ended session waits for its code.
    return pane.child && !pane.exit_watch_armed &&
           (!pane.exited->load() || (!pane.end_state && !pane.child->try_wait()));
  });
}

void poll_child_exits(runtime::PanesState& panes) {
  for (const dock::PaneId id : panes.panes.live_panes()) {
    const pane_table::PaneSession& pane = *panes.panes.find(id);
    if (polled(pane) && pane.child->try_wait()) pane.exited->store(true);
  }
}

bool session_end_unrecorded(const runtime::PanesState& panes) {
  const std::vector<dock::PaneId> live = panes.panes.live_panes();
  return std::any_of(live.begin(), live.end(), [&](dock::PaneId id) {
    const pane_table::PaneSession& pane = *panes.panes.find(id);
    return pane.exited->load() && !pane.end_state;
  });
}

runtime::Task reap_exited_sessions(const SessionSlices& slices, const SessionCloser& close) {
  runtime::PanesState& panes = slices.panes;
  agent_state::AgentsState& agents = slices.agents;
  runtime::WorkspaceState& workspace = slices.workspace;
  std::vector<runtime::WindowId> emptied;
  bool held = false;
  for (const dock::PaneId id : panes.panes.live_panes()) {
    const pane_table::PaneSession& pane = *panes.panes.find(id);
    // A held session's exit is already recorded.
    if (!pane.exited->load() || pane.end_state) continue;
    if (held_on_exit(panes, agents, slices.orchestrator, id)) {
      // The reader can meet the end of the output a moment before the child can be reaped; the
      // exit code decides how the session is counted, so the hold waits for it.
      if (pane.child && !pane.child->try_wait()) continue;
      hold_exited_session(panes, id);
      held = true;
      continue;
    }
    if (const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, id)) {
      runtime::close_pane(workspace, place->window, place->group, place->index);
      const runtime::WindowState& window = workspace.window_states.at(place->window);
      if (detached_and_empty(window) &&
          std::find(emptied.begin(), emptied.end(), place->window) == emptied.end())
        emptied.push_back(place->window);
    }
    log::write_line(log::kApp, "[" + session::local_timestamp_hundredths(std::chrono::system_clock::now()) +
                                   "] reaping exited session " + std::to_string(id.value));
    close(id);
  }
  // A held session's exit decides its state at once: the status bar counts it by its code.
  if (held) {
    if (agent_dock_shown(workspace)) {
      refresh_session_views(panes, agents, slices.model_providers);
    } else {
      agent_state::detect_agent_attention(agents, panes);
    }
  }
  std::vector<runtime::Task> closes;
  for (const runtime::WindowId window : emptied)
    closes.push_back(native_surface::close_window_after_native_stop(slices.native_surface, slices.claims,
                                                                    workspace, window));
  return runtime::batch_tasks(std::move(closes));
}

}  // namespace velbrin::panes
