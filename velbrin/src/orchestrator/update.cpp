#include "orchestrator/update.h"

#include <utility>

#include "base/overloaded.h"
#include "orchestrator/records_browser.h"
#include "orchestrator/setup.h"
#include "orchestrator/workbench.h"

namespace velbrin::app {

Task update_orchestrator(WorkspaceState& workspace, InputClaimsState& claims, StatusNoticeState& notice,
                         const ProjectCatalogState& catalog, OrchestratorState& orchestrator,
                         PanesState& panes, AgentsState& agents, const ModelProvidersState& model_providers,
                         FamilyMessage<OrchestratorMessages>& message, const OrchestratorContext& context) {
  const auto toggle_view = [&](std::optional<WindowId> window, SidePanelView view) {
    return handlers::prepare_orchestrator_workbench(workspace, claims, notice, orchestrator, panes, agents,
                                                    model_providers, context.content, window, view,
                                                    context.isolated);
  };
  return message.visit(Overloaded{
      [&](ToggleSidePanelView& toggle) { return toggle_view(target_window_id(workspace), toggle.view); },
      [&](ToggleWindowSidePanelView& toggle) { return toggle_view(toggle.window, toggle.view); },
      [&](OrchestratorBrowserEvent& event) {
        return handlers::handle_orchestrator_browser_event(workspace, claims, notice, catalog, orchestrator,
                                                           event, context.desktop);
      },
      // Nothing asks for a project context from the desktop's browser, so no result arrives; the
      // message keeps its number so the catalogue's numbering stays stable.
      [](OrchestratorProjectContextLoaded&) { return Task{}; },
      [&](OrchestratorWorkbenchStarted& started) {
        return handlers::handle_workbench_started(orchestrator, notice, std::move(started.outcome),
                                                  context.desktop);
      },
      [&](ShellOpenDone& done) { return handlers::handle_shell_open_done(notice, done); },
      [&](OrchestratorDirectoryOpened& opened) {
        return handlers::handle_orchestrator_directory_opened(workspace, opened);
      },
      [&](OrchestratorSetupEvent& setup) {
        return handlers::activate_setup_element(workspace, claims, notice, setup.window, setup.generation,
                                                setup.element);
      },
      [&](OrchestratorRegistrationDone& done) {
        return handlers::handle_setup_job_finished(workspace, notice, done.window, done.answer);
      },
      [&](OrchestratorDirectoryPicked& picked) {
        return handlers::handle_setup_directory_chosen(workspace, picked.window, picked.request,
                                                       picked.result);
      },
      [&](OrchestratorSetupKey& reply) {
        return handlers::handle_setup_focus_reply(workspace, claims, notice, reply,
                                                  context.keyboard_dialog_open);
      },
  });
}

}  // namespace velbrin::app
