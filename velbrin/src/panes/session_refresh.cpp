/*
 * Applies session changes flagged elsewhere to the GUI state on each redraw tick. A tick with the
 * state reason gives up a stopped native surface, publishes and follows share metadata, detects
 * attention, reaps exited sessions and then rebuilds the rows if the Agent Dock is shown. The full
 * rebuild is also a function of its own, which reaping calls after it holds a session, so the two
 * sources call each other.
 */
#include "panes/session_refresh.h"

#include <algorithm>
#include <utility>

#include "agent_state/attention_detection.h"
#include "native_frame/frame_worker.h"
#include "native_surface/deferred_steps.h"
#include "panes/session_reaping.h"
#include "panes/session_rows.h"
#include "panes/share_metadata.h"
#include "redraw/redraw_signal.h"
#include "runtime/drawn_window.h"

namespace velbrin::panes {
namespace {

bool some_window_seen(const runtime::WorkspaceState& workspace) {
  return std::ranges::any_of(workspace.window_states, [](const auto& entry) {
    return !entry.second.minimized && !entry.second.covered;
  });
}

// A collapsed panel can still have the Agent Dock as its selected view, so both fields are
// checked.
bool shows_agent_dock(const runtime::WindowState& window) {
  return window.kind == runtime::WindowKind::Main && !window.side_panel_collapsed &&
         window.side_panel_view == runtime::SidePanelView::AgentDock;
}

// A frame worker that stopped on its own has put its pane back on the portable renderer: the
// surface it drew into is given up.
runtime::Task give_up_fallen_back_surface(native_surface::NativeSurfaceState& native_surface,
                                          runtime::InputClaimsState& claims,
                                          runtime::WorkspaceState& workspace,
                                          const native_surface::OverlayOpener& open) {
  // Only an Active surface has a window to look up here; in any other lifecycle state there is
  // nothing to give up.
  const auto* active = std::get_if<native_surface::LifecycleActive>(&native_surface.native_lifecycle);
  if (active == nullptr) return {};
  const auto found = workspace.window_states.find(active->window);
  if (found == workspace.window_states.end() || !found->second.frame_worker ||
      native_frame::native_frame_status(*found->second.frame_worker) !=
          native_frame::NativeFrameState::Stopped)
    return {};
  return native_surface::finish_native_surface_barrier(native_surface, claims, workspace, std::nullopt, open);
}

}  // namespace

bool agent_dock_shown(const runtime::WorkspaceState& workspace) {
  return std::ranges::any_of(workspace.window_states,
                             [](const auto& entry) { return shows_agent_dock(entry.second); });
}

bool running_card_visible(const agent_state::AgentsState& agents, const runtime::WorkspaceState& workspace) {
  const bool running = std::ranges::any_of(agents.session_rows, [](const agent_state::SessionRow& row) {
    // A held session keeps its row with `ended_at` set, so its time stands still and it does not
    // count as running.
    return row.kind != pane_table::SessionKind::Shell && !row.ended_at;
  });
  return running && std::ranges::any_of(workspace.window_states, [](const auto& entry) {
           return shows_agent_dock(entry.second) && runtime::window_is_drawn(entry.second);
         });
}

runtime::Task handle_session_refresh_tick(const SessionSlices& slices, const SessionCloser& close,
                                          std::uint32_t reasons, const native_surface::OverlayOpener& open) {
  runtime::PanesState& panes = slices.panes;
  agent_state::AgentsState& agents = slices.agents;
  runtime::WorkspaceState& workspace = slices.workspace;
  // This comes before the reason check so that output-only ticks move the spinner too;
  // update_sessions compares the counter before and after to tell whether views changed.
  if (agent_state::any_session_working(agents) && some_window_seen(workspace)) ++agents.spinner_frame;
  // Output alone changes no session state.
  if ((reasons & redraw::REDRAW_STATE) == 0) return {};
  runtime::Task given_up = give_up_fallen_back_surface(slices.native_surface, slices.claims, workspace, open);
  publish_share_metadata(panes, agents);
  follow_joined_metadata(panes);
  const bool changed = agent_state::detect_agent_attention(agents, panes);
  const bool dock_shown = agent_dock_shown(workspace);
  // A joiner's metadata change waits until the Agent Dock is shown.
  const bool views_dirty = dock_shown && agents.session_views_dirty->exchange(false);
  // Reaping precedes the row rebuild, so the new rows leave out the sessions closed here and show
  // the end of those held.
  runtime::Task reaped = reap_exited_sessions(slices, close);
  if (views_dirty) {
    refresh_session_views(panes, agents, slices.model_providers);
  } else if (changed && dock_shown) {
    // Rows alone are enough here, since metadata was published and attention detected earlier in
    // this tick.
    agents.session_rows = build_session_rows(panes, agents, slices.model_providers);
  }
  return runtime::batch_two_tasks(std::move(reaped), std::move(given_up));
}

void refresh_session_views(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                           const model_providers::ModelProvidersState& model_providers) {
  // Forgets the expansion of panes that have left the table; a held session is still in it and
  // stays expanded.
  std::erase_if(agents.expanded_session_rows,
                [&](dock::PaneId pane) { return panes.panes.find(pane) == nullptr; });
  publish_share_metadata(panes, agents);
  // The result is not needed because the rows are rebuilt either way, but the call must come
  // first: each row copies its attention state.
  agent_state::detect_agent_attention(agents, panes);
  agents.session_rows = build_session_rows(panes, agents, model_providers);
}

}  // namespace velbrin::panes
