#include "app/family_updates.h"

#include "agents/launcher/launches.h"
#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "agents/status/remote_claude_scan.h"
#include "app/update_scope.h"
#include "base/overloaded.h"

namespace velbrin::app {

Task update_family(UpdateScope& scope, FamilyMessage<LauncherMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](ToggleLauncherOverlay& toggle) {
        return handlers::toggle_launcher_overlay(app, app, app, toggle.new_session, overlay_request(scope));
      },
      [&](CloseLauncherOverlay&) {
        handlers::close_launcher_overlay(app, app, app);
        return Task{};
      },
      [&](RemoteClaudeTranscriptsListed& listed) {
        handlers::prune_recent_claude_launches(app, app, app, listed.listing,
                                               handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
      [&](ResumeRecentLaunch& resume) {
        return handlers::handle_resume_recent_launch(app, resume.session_id);
      },
      [&](LaunchAgentInProject& launch) { return handlers::handle_launch_agent_in_project(app, launch); },
      [&](ToggleLauncherProjectRow& toggle) {
        handlers::toggle_launcher_row(app.launcher.expanded_project, toggle.key);
        return Task{};
      },
      [&](LaunchAgentInFolder& launch) { return handlers::handle_launch_agent_in_folder(app, launch); },
      [&](ForgetRecentLocation& forget) {
        handlers::forget_launcher_location(app, app, app, forget.path, forget.location,
                                           handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
      [&](ToggleLauncherLocationRow& toggle) {
        handlers::toggle_launcher_row(app.launcher.expanded_location, toggle.key);
        return Task{};
      },
      [&](ForgetRecentSession& forget) {
        handlers::forget_launcher_session(app, app, app, app, forget,
                                          handlers::current_recent_panel_context(app, context.isolated));
        return Task{};
      },
  });
}

}  // namespace velbrin::app
