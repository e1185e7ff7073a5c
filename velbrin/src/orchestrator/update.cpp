#include "app/family_updates.h"

#include <utility>

#include "app/app_state.h"
#include "base/overloaded.h"
#include "orchestrator/records_browser.h"
#include "orchestrator/setup.h"
#include "orchestrator/workbench.h"

namespace velbrin::app {
namespace {

// A dialog or overlay that takes the keyboard is open.
bool keyboard_dialog_open(const App& app) {
  return app.provider_editor || app.location_picker || app.settings_editor || app.launch_options ||
         app.share_dialog || app.join_dialog || app.palette || app.agent_bridge_dialog;
}

}  // namespace

Task update_family(UpdateScope& scope, FamilyMessage<OrchestratorMessages>& message) {
  App& app = scope.app;
  const UpdateContext& context = scope.context;
  return message.visit(Overloaded{
      [&](ToggleSidePanelView& toggle) {
        return handlers::prepare_orchestrator_workbench(app, target_window_id(app), toggle.view,
                                                        context.isolated);
      },
      [&](ToggleWindowSidePanelView& toggle) {
        return handlers::prepare_orchestrator_workbench(app, toggle.window, toggle.view, context.isolated);
      },
      [&](OrchestratorBrowserEvent& event) {
        return handlers::handle_orchestrator_browser_event(app, app, app, app, app, event, context.desktop);
      },
      // Nothing asks for a project context from the desktop's browser, so no result arrives; the
      // message keeps its number so the catalogue's numbering stays stable.
      [](OrchestratorProjectContextLoaded&) { return Task{}; },
      [&](OrchestratorWorkbenchStarted& started) {
        return handlers::handle_workbench_started(app, app, std::move(started.outcome), context.desktop);
      },
      [&](ShellOpenDone& done) { return handlers::handle_shell_open_done(app, done); },
      [&](OrchestratorDirectoryOpened& opened) {
        return handlers::handle_orchestrator_directory_opened(app, opened);
      },
      [&](OrchestratorSetupEvent& setup) {
        return handlers::activate_setup_element(app, app, app, setup.window, setup.generation, setup.element);
      },
      [&](OrchestratorRegistrationDone& done) {
        return handlers::handle_setup_job_finished(app, app, done.window, done.answer);
      },
      [&](OrchestratorDirectoryPicked& picked) {
        return handlers::handle_setup_directory_chosen(app, picked.window, picked.request, picked.result);
      },
      [&](OrchestratorSetupKey& reply) {
        return handlers::handle_setup_focus_reply(app, app, app, reply, keyboard_dialog_open(app));
      },
  });
}

}  // namespace velbrin::app
