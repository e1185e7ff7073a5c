#include "app/family_updates.h"

#include <functional>
#include <utility>

#include "agents/launcher/launch_options.h"
#include "agents/launcher/launches.h"
#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "agents/launcher/update.h"
#include "agents/session_history_update.h"
#include "agents/session_palette_update.h"
#include "agents/status/update.h"
#include "app/claimed_input.h"
#include "app/dock_back_to_main.h"
#include "app/overlay_opening.h"
#include "app/session_close_record.h"
#include "app/shutdown_steps.h"
#include "app/window_content.h"
#include "bridge/update.h"
#include "live_share/update.h"
#include "model_providers/provider_dispatch.h"
#include "native_surface/update.h"
#include "orchestrator/session_host_requests.h"
#include "orchestrator/update.h"
#include "palette/palette_toggle.h"
#include "palette/update.h"
#include "panes/file_open_update.h"
#include "panes/session_update.h"
#include "panes/update.h"
#include "project_catalog/location_picker/update.h"
#include "project_catalog/update.h"
#include "scheduled_input/scheduled_update.h"
#include "self_update/update.h"
#include "settings_dialog/settings_editor.h"
#include "test_loop/update.h"
#include "workspace/dock_update.h"
#include "workspace/frame_update.h"

// The families whose update lives with its feature; each takes what it needs from the scope.
namespace velbrin::app {
namespace {

std::function<Task(AppMessage)> chain_through(UpdateScope& scope) {
  return [&scope](AppMessage next) { return scope.chain(std::move(next)); };
}

// A dialog or overlay that takes the keyboard is open.
bool keyboard_dialog_open(const App& app) {
  return app.provider_editor || app.location_picker || app.settings_editor || app.launch_options ||
         app.share_dialog || app.join_dialog || app.palette || app.agent_bridge_dialog;
}

}  // namespace

Task update_family(UpdateScope& scope, FamilyMessage<FrameMessages>& message) {
  return update_frame(scope.app, scope.app, message);
}

Task update_family(UpdateScope& scope, FamilyMessage<PaneMessages>& message) {
  App& app = scope.app;
  const PanesContext panes{
      scope.context.clipboard,
      scope.context.desktop,
      [&scope] { return scope.button_down(); },
      window_content(app),
      overlay_request(scope),
      [&app](std::uint64_t claim_id) { return handlers::handle_input_claim_ended(app, claim_id); },
      [&app](const ClaimedPaneKeyPressed& pressed) {
        return handlers::handle_claimed_pane_key(app, pressed);
      }};
  return update_panes(app, app, app, app, app, app, message, panes);
}

Task update_family(UpdateScope& scope, FamilyMessage<DockMessages>& message) {
  App& app = scope.app;
  const DockFamilyContext dock{[&scope]() -> actions::PaneLifecycle& { return scope.panes(); },
                               scope.config_dir(), [&scope] { return scope.button_down(); },
                               window_content(app), dock_back_to_main(app)};
  return update_dock(app, app, app, app, message, dock);
}

Task update_family(UpdateScope& scope, FamilyMessage<SessionMessages>& message) {
  App& app = scope.app;
  bool views_unchanged = false;
  const SessionFamilyContext sessions{
      pane_table::session_closer(app), window_content(app), [&scope] { return focus_target_opener(scope); },
      [&app](SessionHostRequestArrived& arrived) {
        handlers::handle_session_host_request(app, app, app, app, app, app, window_content(app),
                                              arrived.request, arrived.reply);
      },
      &views_unchanged};
  Task task = update_sessions(handlers::SessionSlices{app}, message, sessions);
  if (views_unchanged) scope.leave_views();
  return task;
}

Task update_family(UpdateScope& scope, FamilyMessage<AgentStatusMessages>& message) {
  App& app = scope.app;
  return update_agent_status(app, app, app, app, app, app, message, scope.context.isolated);
}

Task update_family(UpdateScope& scope, FamilyMessage<ProviderMessages>& message) {
  const provider_ctrl::ProviderContext providers{scope.config_dir(), scope.context.desktop,
                                                 scope.context.isolated};
  return provider_ctrl::update_providers(scope.app, scope.app, message, providers);
}

Task update_family(UpdateScope& scope, FamilyMessage<LiveShareMessages>& message) {
  App& app = scope.app;
  const LiveShareContext sharing{scope.context.isolated, scope.context.clipboard, scope.context.desktop};
  return update_live_share(app, app, app, app, app, app, app, app, app, message, sharing);
}

Task update_family(UpdateScope& scope, FamilyMessage<FileOpenMessages>& message) {
  const FileOpenContext file_open{scope.context.desktop, chain_through(scope)};
  return update_file_open(scope.app, scope.app, scope.app, message, file_open);
}

Task update_family(UpdateScope& scope, FamilyMessage<BridgeMessages>& message) {
  App& app = scope.app;
  const BridgeContext bridge{scope.context.clipboard, window_content(app)};
  return update_bridge(handlers::BridgeSlices{app}, message, bridge);
}

Task update_family(UpdateScope& scope, FamilyMessage<OrchestratorMessages>& message) {
  App& app = scope.app;
  const OrchestratorContext orchestrator{scope.context.isolated, scope.context.desktop,
                                         keyboard_dialog_open(app), window_content(app)};
  return update_orchestrator(app, app, app, app, app, app, app, app, message, orchestrator);
}

Task update_family(UpdateScope& scope, FamilyMessage<ProjectMessages>& message) {
  const handlers::ProjectsContext projects{
      scope.config_dir(), handlers::current_recent_panel_context(scope.app, scope.context.isolated),
      chain_through(scope), [&scope](const LaunchProjectAgent& launch) {
        App& app = scope.app;
        return handlers::handle_launch_project_agent(handlers::LaunchSlices{app}, window_content(app),
                                                     launch);
      }};
  App& app = scope.app;
  return handlers::update_projects(app, app, app, app, app, message, projects);
}

Task update_family(UpdateScope& scope, FamilyMessage<SessionHistoryMessages>& message) {
  App& app = scope.app;
  const SessionHistoryContext history{scope.context.isolated, [&scope] { return scope.claude_config_dir(); },
                                      window_content(app)};
  return update_session_history(app, app, app, app, app, app, message, history);
}

Task update_family(UpdateScope& scope, FamilyMessage<SessionPaletteMessages>& message) {
  App& app = scope.app;
  return update_session_palette(app, app, app, app, app, message, scope.context.isolated,
                                [&app] { handlers::close_palette(app, app, app); });
}

Task update_family(UpdateScope& scope, FamilyMessage<SettingsMessages>& message) {
  App& app = scope.app;
  return handlers::update_settings_editor(handlers::SettingsSlices{app}, message, settings_context(scope));
}

Task update_family(UpdateScope& scope, FamilyMessage<LauncherMessages>& message) {
  App& app = scope.app;
  const LauncherContext launcher{scope.context.isolated, overlay_request(scope), window_content(app)};
  return update_launcher(handlers::LaunchSlices{app}, message, launcher);
}

Task update_family(UpdateScope& scope, FamilyMessage<LaunchOptionsMessages>& message) {
  App& app = scope.app;
  return handlers::update_launch_options(handlers::LaunchSlices{app}, message, window_content(app));
}

Task update_family(UpdateScope& scope, FamilyMessage<LocationPickerMessages>& message) {
  const handlers::LocationPickerContext picker{
      chain_through(scope), [&scope] { handlers::close_launcher_overlay(scope.app, scope.app, scope.app); }};
  return handlers::update_location_picker(scope.app, scope.app, message, picker);
}

Task update_family(UpdateScope& scope, FamilyMessage<PaletteMessages>& message) {
  App& app = scope.app;
  const handlers::PaletteContext palette{scope.context.isolated, overlay_request(scope),
                                         [&scope] { return scope.claude_config_dir(); }, window_content(app)};
  return handlers::update_palette(handlers::PaletteSlices{app}, message, palette);
}

Task update_family(UpdateScope& scope, FamilyMessage<ScheduleMessages>& message) {
  App& app = scope.app;
  return scheduled_input::update_scheduled_input(scheduled_input::ScheduleSlices{app}, message,
                                                 window_content(app),
                                                 [&app] { handlers::close_palette(app, app, app); });
}

Task update_family(UpdateScope& scope, FamilyMessage<SelfUpdateMessages>& message) {
  App& app = scope.app;
  const SelfUpdateContext update{
      scope.context.isolated,
      scope.context.update_jobs ? *scope.context.update_jobs : release_update_jobs(),
      [&app, &scope](UpdateInfo info, std::shared_ptr<const Task> install) {
        return handlers::handle_close_requested(
            app, RestartForUpdateAfterShutdown{std::move(info), std::move(install)}, scope.config_dir());
      },
      [&app] { return handlers::exit_after_shutdown(app, true); },
      [&app] { return app.pending_shutdown.has_value(); },
      [&app] { app.pending_shutdown.reset(); }};
  return update_self_update(app, message, update);
}

Task update_family(UpdateScope& scope, FamilyMessage<NativeSurfaceMessages>& message) {
  App& app = scope.app;
  const native_surface::NativeSurfaceContext surface{focus_target_opener(scope), dock_back_to_main(app)};
  return native_surface::update_native_surface(app, app, app, app, message, surface);
}

Task update_family(UpdateScope& scope, FamilyMessage<TestLoopMessages>& message) {
  return handlers::update_test_loop(scope.app, scope.app, scope.app, message, scope.context.isolated);
}

}  // namespace velbrin::app
