#include "agents/launcher/update.h"

#include "agents/launcher/launches.h"
#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "agents/status/remote_claude_scan.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_launcher(const handlers::LaunchSlices& slices, FamilyMessage<LauncherMessages>& message,
                     const LauncherContext& context) {
  PanesState& panes = slices.panes;
  AgentsState& agents = slices.agents;
  WorkspaceState& workspace = slices.workspace;
  ProjectCatalogState& catalog = slices.catalog;
  InputClaimsState& claims = slices.claims;
  return message.visit(Overloaded{
      [&](ToggleLauncherOverlay& toggle) {
        return handlers::toggle_launcher_overlay(agents, claims, workspace, toggle.new_session,
                                                 context.overlay);
      },
      [&](CloseLauncherOverlay&) {
        handlers::close_launcher_overlay(agents, claims, workspace);
        return Task{};
      },
      [&](RemoteClaudeTranscriptsListed& listed) {
        handlers::prune_recent_claude_launches(
            panes, agents, catalog, listed.listing,
            handlers::current_recent_panel_context(agents, context.isolated));
        return Task{};
      },
      [&](ResumeRecentLaunch& resume) {
        return handlers::handle_resume_recent_launch(slices, context.content, resume.session_id);
      },
      [&](LaunchAgentInProject& launch) {
        return handlers::handle_launch_agent_in_project(slices, context.content, launch);
      },
      [&](ToggleLauncherProjectRow& toggle) {
        handlers::toggle_launcher_row(agents.launcher.expanded_project, toggle.key);
        return Task{};
      },
      [&](LaunchAgentInFolder& launch) {
        return handlers::handle_launch_agent_in_folder(slices, context.content, launch);
      },
      [&](ForgetRecentLocation& forget) {
        handlers::forget_launcher_location(panes, agents, catalog, forget.path, forget.location,
                                           handlers::current_recent_panel_context(agents, context.isolated));
        return Task{};
      },
      [&](ToggleLauncherLocationRow& toggle) {
        handlers::toggle_launcher_row(agents.launcher.expanded_location, toggle.key);
        return Task{};
      },
      [&](ForgetRecentSession& forget) {
        handlers::forget_launcher_session(panes, agents, catalog, slices.notice, forget,
                                          handlers::current_recent_panel_context(agents, context.isolated));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
