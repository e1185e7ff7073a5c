/*
 * Drives the launcher overlay's life cycle. Opening takes two steps: the toggle only asks for
 * keyboard focus through `request`, and showing the overlay later sets the kind and builds its
 * rows. Closing goes the other way, ending the launcher's input claims before the overlay state is
 * closed. The forget functions change a store first and then rebuild the rows of a visible
 * launcher from it.
 */
#include "agents/launcher/overlay.h"
#include "agents/session_palette.h"

#include <vector>

#include "agent_state/last_agent.h"
#include "agents/status/remote_claude_scan.h"
#include "runtime/input_claims.h"
#include "runtime/status_notice.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"

namespace velbrin::agents {
namespace {

agent_state::LauncherKind kind_of(bool new_session) {
  return new_session ? agent_state::LauncherKind::New : agent_state::LauncherKind::Recent;
}

}  // namespace

// Closing the session palette and folding the projects happen before any decision, so they take
// effect even when no window is found and nothing opens.
runtime::Task toggle_launcher_overlay(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                                      const runtime::WorkspaceState& workspace, bool new_session,
                                      const runtime::OverlayRequest& request) {
  close_session_palette(agents);
  agents.launcher.expanded_project.reset();
  const agent_state::LauncherKind kind = kind_of(new_session);
  // An empty `visible` equals no kind. When the other kind is shown this does not match, and the
  // request below asks for the new kind without closing the old one here.
  if (agents.launcher.visible == kind) {
    release_launcher_focus(agents, claims, workspace, kind);
    return runtime::Task{};
  }
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  if (!window) return runtime::Task{};
  // Nothing is marked visible yet; open_launcher_overlay does that. The kind travels as the
  // target's sub-kind and the window as its owner.
  return request(runtime::FocusTarget{runtime::FocusTargetKind::LauncherOverlay,
                                      static_cast<std::uint8_t>(kind), window->value, 0});
}

runtime::Task show_launcher_overlay(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                    catalog_state::ProjectCatalogState& catalog,
                                    agent_state::LauncherKind kind, const RecentPanelContext& context) {
  close_session_palette(agents);
  agents.launcher.expanded_project.reset();
  // The rows are built from what is stored now, so the menu does not wait for the remote scan
  // started below.
  open_launcher_overlay(panes, agents, catalog, kind, context);
  // The recent sessions check which remote Claude Code transcripts are still there.
  if (kind == agent_state::LauncherKind::Recent)
    return start_remote_claude_scan(agents, catalog, context.isolated);
  return runtime::Task{};
}

void close_launcher_overlay(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                            const runtime::WorkspaceState& workspace) {
  // A launcher without rows is one that launcher_menu_view cannot draw, so there is nothing to
  // close yet.
  if (!agents.launcher.rows || !agents.launcher.visible) return;
  release_launcher_focus(agents, claims, workspace, *agents.launcher.visible);
}

void close_launcher_for_launch(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                               const runtime::WorkspaceState& workspace) {
  if (agents.launcher.visible) release_launcher_focus(agents, claims, workspace, *agents.launcher.visible);
  // Runs whether or not a kind was visible, so a launch also clears launcher state that the
  // release above had no reason to touch.
  agents.launcher.close();
}

void open_launcher_overlay(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                           catalog_state::ProjectCatalogState& catalog, agent_state::LauncherKind kind,
                           const RecentPanelContext& context) {
  agents.launcher.visible = kind;
  // A failure belongs to the launch that was tried before; without the reset its note would head
  // the newly opened menu.
  agents.launcher.failure.reset();
  refresh_recent_panel(panes, agents, catalog, kind, context);
}

void release_launcher_focus(agent_state::AgentsState& agents, runtime::InputClaimsState& claims,
                            const runtime::WorkspaceState& workspace, agent_state::LauncherKind kind) {
  // The ids are collected first because ending a claim can change the map that the loop walks.
  std::vector<std::uint64_t> ended;
  for (const auto& [id, claim] : claims.input_claims)
    if (claim.target.kind == runtime::FocusTargetKind::LauncherOverlay) ended.push_back(id);
  for (const std::uint64_t id : ended) runtime::end_input_claim(claims, workspace, id);
  // A release can arrive for a kind that is no longer shown. Giving up Recent while New is visible
  // ends the claims but leaves New open.
  if (agents.launcher.visible == kind) agents.launcher.close();
}

// At most one row is unfolded at a time: with "a" open, pressing "b" leaves only "b" open, and
// pressing "b" again folds it.
void toggle_launcher_row(std::optional<std::string>& expanded, const std::string& key) {
  if (expanded == key) {
    expanded.reset();
  } else {
    expanded = key;
  }
}

void forget_launcher_location(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                              catalog_state::ProjectCatalogState& catalog, const std::string& path,
                              const agent_state::AgentLocation& location, const RecentPanelContext& context) {
  stores::forget_recent_location(catalog.recent_location_store, location, path);
  if (agents.launcher.visible)
    refresh_recent_panel(panes, agents, catalog, *agents.launcher.visible, context);
}

void forget_launcher_session(const runtime::PanesState& panes, agent_state::AgentsState& agents,
                             catalog_state::ProjectCatalogState& catalog, runtime::StatusNoticeState& notice,
                             const ForgetRecentSession& forget, const RecentPanelContext& context) {
  const bool saved =
      stores::forget_recent_launches(agents.recent_launch_store, [&](const stores::RecentLaunch& e) {
        // All four values must agree, and every launch that matches goes, not just the newest. The
        // stored agent is text, so it is converted to a kind before it is compared with the row's.
        return e.session_id == forget.session_id && e.project_id == forget.project_id &&
               e.project_name == forget.project_name &&
               agent_state::launched_agent_kind(e.agent) == forget.agent;
      });
  if (!saved) show_status_notice(notice, "forget failed: the recent sessions could not be saved");
  // Done after a failed save too, so the menu shows what the store really holds.
  if (agents.launcher.visible)
    refresh_recent_panel(panes, agents, catalog, *agents.launcher.visible, context);
}

}  // namespace velbrin::agents
