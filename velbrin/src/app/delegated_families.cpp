/*
 * Routes each message family to the feature that handles it. The update_family overloads are told
 * apart by the message type alone; each builds a small context from the scope and calls the
 * feature's update function, whose task it returns. The one App is passed several times in a call,
 * once for each slice of state the feature takes, so all those parameters alias the same object.
 * What a feature cannot reach itself, such as another feature's overlay, the window contents or
 * the shutdown steps, is handed in as a callback. These callbacks hold references to the scope or
 * the App and own neither.
 */
#include "app/family_updates.h"

#include <functional>
#include <utility>

#include "agents/codex/capacity_retry.h"
#include "agents/launcher/agent_pane_relaunch.h"
#include "agents/launcher/launch_options.h"
#include "agents/launcher/launches.h"
#include "agents/launcher/overlay.h"
#include "agents/launcher/panel.h"
#include "agents/launcher/update.h"
#include "agents/session_history_update.h"
#include "agents/session_palette.h"
#include "agents/session_palette_update.h"
#include "agents/status/update.h"
#include "app/claimed_input.h"
#include "app/dock_back.h"
#include "app/joined_pane_files.h"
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
#include "project_catalog/host_recheck.h"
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

// Lets a feature run a follow-up message through the same scope and get its task back. The message
// is taken by value and moved on, so the caller gives it up. The scope is captured by reference,
// so the returned function must not be kept or called after the scope is gone.
std::function<runtime::Task(runtime::AppMessage)> chain_through(UpdateScope& scope) {
  return [&scope](runtime::AppMessage next) { return scope.chain(std::move(next)); };
}

// Closes the command palette, which a feature below it cannot reach.
std::function<void()> palette_closer(App& app) {
  // Captures the App by reference, so the closer stays usable as long as the App lives,
  // independently of any scope.
  return [&app] { palette::close_palette(app, app, app); };
}

// A dialog or overlay that takes the keyboard is open.
bool keyboard_dialog_open(const App& app) {
  // Tests only whether each dialog's state exists, whichever window it belongs to. A dialog
  // missing from this list does not count as taking the keyboard.
  return app.provider_editor || app.location_picker || app.settings_editor || app.launch_options ||
         app.share_dialog || app.join_dialog || app.palette || app.agent_bridge_dialog;
}

}  // namespace

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<workspace::FrameMessages>& message) {
  return workspace::update_frame(scope.app, scope.app, message);
}

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<panes::PaneMessages>& message) {
  // Here the context is filled by position, so the order of the entries must follow the fields of
  // PanesContext; swapping two entries of compatible type would still compile.
  App& app = scope.app;
  const panes::PanesContext panes{
      scope.context.clipboard,
      scope.context.desktop,
      [&scope] { return scope.button_down(); },
      window_content(app),
      overlay_request(scope),
      [&app](std::uint64_t claim_id) { return handle_input_claim_ended(app, claim_id); },
      [&app](const panes::ClaimedPaneKeyPressed& pressed) { return handle_claimed_pane_key(app, pressed); },
      [&app] {
        // The session palette is closed only when it is open, while the launcher overlay is closed
        // unconditionally. Both belong to the agents feature, which is why the panes get one
        // callback for the two instead of calling them directly.
        if (app.session_palette) agents::close_session_palette(app);
        agents::close_launcher_overlay(app, app, app);
      },
      send_to_host(app),
      fetch_from_host(app)};
  return panes::update_panes(app, app, app, app, app, message, panes);
}

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<workspace::DockMessages>& message) {
  App& app = scope.app;
  // The explicit return type matters: without it the lambda would deduce a plain value and try to
  // copy the PaneLifecycle instead of handing out the scope's own. The lifecycle is also fetched
  // only when the dock update asks for it, whereas config_dir is read right here, on every dock
  // message.
  const workspace::DockFamilyContext dock{[&scope]() -> panes::PaneLifecycle& { return scope.panes(); },
                                          scope.config_dir(),
                                          [&scope] { return scope.button_down(); },
                                          window_content(app),
                                          dock_back_to_main(app),
                                          scope.context.window_on_top};
  return workspace::update_dock(app, app, app, app, message, dock);
}

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<panes::SessionMessages>& message) {
  App& app = scope.app;
  // An out-parameter for the session update: it starts false, its address goes into the context,
  // and it is read once the update has returned. Unless the update sets it, the views are treated
  // as changed.
  bool views_unchanged = false;
  const panes::SessionFamilyContext sessions{
      session_closer(app),
      window_content(app),
      [&scope] { return focus_target_opener(scope); },
      [&app](panes::SessionHostRequestArrived& arrived) {
        // The request and its reply are passed on by reference from the arrived message, so the
        // orchestrator works on the originals, and the message has to outlive this call.
        orchestrator::handle_session_host_request(app, app, app, app, app, app, window_content(app),
                                                  arrived.request, arrived.reply);
      },
      [&app] { return agents::handle_capacity_retry_tick(app, app, app); },
      [&app](dock::PaneId pane) {
        return agents::relaunch_agent_pane(app, app, app, app, app, window_content(app), pane);
      },
      &views_unchanged};
  // The task is held in a variable instead of being returned at once because views_unchanged has
  // its final value only after update_sessions has run. Testing the flag earlier would always see
  // false, and leave_views would never be called.
  runtime::Task task = panes::update_sessions(panes::SessionSlices{app}, message, sessions);
  if (views_unchanged) scope.leave_views();
  return task;
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<agents::AgentStatusMessages>& message) {
  App& app = scope.app;
  return agents::update_agent_status(app, app, app, app, app, app, message, scope.context.isolated);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<model_providers::ProviderMessages>& message) {
  const model_providers::ProviderContext providers{scope.config_dir(), scope.context.desktop,
                                                   scope.context.isolated};
  return model_providers::update_providers(scope.app, scope.app, message, providers);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<live_share::LiveShareMessages>& message) {
  App& app = scope.app;
  const live_share::LiveShareContext sharing{scope.context.isolated, scope.context.clipboard,
                                             scope.context.desktop};
  return live_share::update_live_share(live_share::LiveShareSlices{app}, message, sharing);
}

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<panes::FileOpenMessages>& message) {
  // Opening a file can lead to further messages; chain_through lets the feature run them within
  // this update and return their task with its own.
  const panes::FileOpenContext file_open{scope.context.desktop, chain_through(scope)};
  return panes::update_file_open(scope.app, scope.app, scope.app, message, file_open);
}

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<bridge::BridgeMessages>& message) {
  App& app = scope.app;
  const bridge::BridgeContext bridge{scope.context.clipboard, window_content(app)};
  return bridge::update_bridge(bridge::BridgeSlices{app}, message, bridge);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<orchestrator::OrchestratorMessages>& message) {
  App& app = scope.app;
  // keyboard_dialog_open is evaluated here, once, before the update runs: the orchestrator sees
  // the dialogs as they were when the message arrived, not as its own handling leaves them. The
  // host recheck is a callback instead, so it runs only if the update asks for it and then works
  // on the current state.
  const orchestrator::OrchestratorContext orchestrator{
      scope.context.isolated, scope.context.desktop, keyboard_dialog_open(app), window_content(app),
      [&app] { return project_catalog::recheck_marked_hosts(app); }};
  return orchestrator::update_orchestrator(orchestrator::OrchestratorSlices{app}, message, orchestrator);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<project_catalog::ProjectMessages>& message) {
  // The recent panel context is computed before the update, from the state the message found. The
  // launch callback reads the App only when called, so a project changed earlier in the same
  // update is launched in its changed form.
  const project_catalog::ProjectsContext projects{
      scope.config_dir(), agents::current_recent_panel_context(scope.app, scope.context.isolated),
      chain_through(scope), [&scope](const project_catalog::LaunchProjectAgent& launch) {
        App& app = scope.app;
        return agents::handle_launch_project_agent(agents::LaunchSlices{app}, window_content(app),
                                                   launch.project_id, launch.agent);
      }};
  App& app = scope.app;
  return project_catalog::update_projects(app, app, app, app, app, message, projects);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<agents::SessionHistoryMessages>& message) {
  App& app = scope.app;
  // The Claude configuration directory is passed as a function and looked up only if the feature
  // needs it; the palette family below does the same.
  const agents::SessionHistoryContext history{
      scope.context.isolated, [&scope] { return scope.claude_config_dir(); }, window_content(app)};
  return agents::update_session_history(app, app, app, app, app, app, message, history);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<agents::SessionPaletteMessages>& message) {
  App& app = scope.app;
  // The session palette and the command palette are separate overlays with separate state. The
  // closer lets this feature dismiss the command palette without depending on it.
  return agents::update_session_palette(app, app, app, app, app, message, scope.context.isolated,
                                        palette_closer(app));
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<settings_dialog::SettingsMessages>& message) {
  App& app = scope.app;
  return settings_dialog::update_settings_editor(settings_dialog::SettingsSlices{app}, message,
                                                 settings_context(scope));
}

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<agents::LauncherMessages>& message) {
  App& app = scope.app;
  const agents::LauncherContext launcher{scope.context.isolated, overlay_request(scope), window_content(app)};
  return agents::update_launcher(agents::LaunchSlices{app}, message, launcher);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<agents::LaunchOptionsMessages>& message) {
  App& app = scope.app;
  return agents::update_launch_options(agents::LaunchSlices{app}, message, window_content(app));
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<project_catalog::LocationPickerMessages>& message) {
  // The picker can be opened from an entry of the launcher menu, so it is given the means to close
  // that overlay. Its chain callback runs the messages that follow from a chosen location.
  const project_catalog::LocationPickerContext picker{
      chain_through(scope), [&scope] { agents::close_launcher_overlay(scope.app, scope.app, scope.app); }};
  return project_catalog::update_location_picker(scope.app, scope.app, message, picker);
}

runtime::Task update_family(UpdateScope& scope, runtime::FamilyMessage<palette::PaletteMessages>& message) {
  App& app = scope.app;
  const palette::PaletteContext palette{scope.context.isolated, overlay_request(scope),
                                        [&scope] { return scope.claude_config_dir(); }, window_content(app)};
  return palette::update_palette(palette::PaletteSlices{app}, message, palette);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<scheduled_input::ScheduleMessages>& message) {
  App& app = scope.app;
  return scheduled_input::update_scheduled_input(scheduled_input::ScheduleSlices{app}, message,
                                                 window_content(app), palette_closer(app));
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<self_update::SelfUpdateMessages>& message) {
  App& app = scope.app;
  // Ties the update to the shutdown sequence. Installing goes through the same close request as
  // quitting, carrying the restart as what follows the shutdown; the last two callbacks let the
  // feature ask whether a shutdown is pending and drop it.
  const self_update::SelfUpdateContext update{
      scope.context.isolated,
      scope.context.update_jobs ? *scope.context.update_jobs : self_update::release_update_jobs(),
      [&app, &scope](self_update::UpdateInfo info, std::shared_ptr<const runtime::Task> install) {
        // Both arguments arrive by value and are moved into the restart message, so the update
        // info and the shared install task travel with the pending shutdown and do not depend on
        // the feature's state staying alive.
        return handle_close_requested(
            app, runtime::RestartForUpdateAfterShutdown{std::move(info), std::move(install)},
            scope.config_dir());
      },
      [&app] { return exit_after_shutdown(app, true); },
      [&app] { return app.pending_shutdown.has_value(); },
      [&app] { app.pending_shutdown.reset(); }};
  return self_update::update_self_update(app, message, update);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<native_surface::NativeSurfaceMessages>& message) {
  App& app = scope.app;
  // The surface gets the same dock-back as the dock family, so a redock started from either side
  // moves the panes by the same steps.
  const native_surface::NativeSurfaceContext surface{focus_target_opener(scope), dock_back_to_main(app)};
  return native_surface::update_native_surface(app, app, app, app, message, surface);
}

runtime::Task update_family(UpdateScope& scope,
                            runtime::FamilyMessage<test_loop::TestLoopMessages>& message) {
  return test_loop::update_test_loop(scope.app, scope.app, scope.app, message, scope.context.isolated);
}

}  // namespace velbrin::app
