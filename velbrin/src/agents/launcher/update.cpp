/*
 * Routes each launcher message to its handler and passes on only the state slices that handler
 * needs. Launches and resumes get the whole set of slices and return their own task, while
 * closing, forgetting and row toggles finish their work here and return an empty one.
 */
#include "agents/launcher/update.h"

#include "agents/launcher/launches.h"
#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "agents/status/remote_claude_scan.h"
#include "base/overloaded.h"

namespace velbrin::agents {

runtime::Task update_launcher(const LaunchSlices& slices, runtime::FamilyMessage<LauncherMessages>& message,
                              const LauncherContext& context) {
  // These are references into the root's state, so what the handlers change through them is
  // changed for the whole program.
  runtime::PanesState& panes = slices.panes;
  agent_state::AgentsState& agents = slices.agents;
  runtime::WorkspaceState& workspace = slices.workspace;
  catalog_state::ProjectCatalogState& catalog = slices.catalog;
  runtime::InputClaimsState& claims = slices.claims;
  return message.visit(Overloaded{
      [&](ToggleLauncherOverlay& toggle) {
        // Opening may have to go through the native surface, so the overlay request goes along and
        // the resulting task is returned; closing needs neither.
        return toggle_launcher_overlay(agents, claims, workspace, toggle.new_session, context.overlay);
      },
      [&](CloseLauncherOverlay&) {
        close_launcher_overlay(agents, claims, workspace);
        return runtime::Task{};
      },
      [&](RemoteClaudeTranscriptsListed& listed) {
        // The panel context is built anew for each message that needs it, so its clock and folders
        // are those of the moment of handling.
        prune_recent_claude_launches(panes, agents, catalog, listed.listing,
                                     current_recent_panel_context(agents, context.isolated));
        return runtime::Task{};
      },
      [&](ResumeRecentLaunch& resume) {
        return handle_resume_recent_launch(slices, context.content, resume.session_id);
      },
      [&](LaunchAgentInProject& launch) {
        return handle_launch_agent_in_project(slices, context.content, launch);
      },
      [&](ToggleLauncherProjectRow& toggle) {
        // Project and location rows share this helper but keep their expanded key in separate
        // fields, so toggling one kind leaves the other as it was.
        toggle_launcher_row(agents.launcher.expanded_project, toggle.key);
        return runtime::Task{};
      },
      [&](LaunchAgentInFolder& launch) {
        return handle_launch_agent_in_folder(slices, context.content, launch);
      },
      [&](ForgetRecentLocation& forget) {
        forget_launcher_location(panes, agents, catalog, forget.path, forget.location,
                                 current_recent_panel_context(agents, context.isolated));
        return runtime::Task{};
      },
      [&](ToggleLauncherLocationRow& toggle) {
        toggle_launcher_row(agents.launcher.expanded_location, toggle.key);
        return runtime::Task{};
      },
      [&](ForgetRecentSession& forget) {
        // Also gets the notice slice in writable form, unlike the other two calls that take a
        // panel context.
        forget_launcher_session(panes, agents, catalog, slices.notice, forget,
                                current_recent_panel_context(agents, context.isolated));
        return runtime::Task{};
      },
  });
}

}  // namespace velbrin::agents
