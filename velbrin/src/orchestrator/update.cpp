/*
 * Routes one Orchestrator message to the handler for its type and returns the follow-up task which
 * that handler gives. Handlers change state through references taken from the slices, while the
 * context supplies what is not state, such as the desktop opener and the isolation flag. The two
 * side panel toggles share one lambda and differ just in how they name their window.
 */
#include "orchestrator/update.h"

#include <utility>

#include "base/overloaded.h"
#include "orchestrator/records_browser.h"
#include "orchestrator/setup.h"
#include "orchestrator/workbench.h"

namespace velbrin::orchestrator {

runtime::Task update_orchestrator(const OrchestratorSlices& slices,
                                  runtime::FamilyMessage<OrchestratorMessages>& message,
                                  const OrchestratorContext& context) {
  // The slices are const here, but their members are references, so the state behind them can
  // still be changed. The catalog and the model providers are references to const and stay
  // read-only.
  runtime::WorkspaceState& workspace = slices.workspace;
  runtime::InputClaimsState& claims = slices.claims;
  runtime::StatusNoticeState& notice = slices.notice;
  orchestrator_state::OrchestratorState& orchestrator = slices.orchestrator;
  // The window may be empty; prepare_orchestrator_workbench then returns an empty task and changes
  // nothing.
  const auto toggle_view = [&](std::optional<runtime::WindowId> window, runtime::SidePanelView view) {
    return prepare_orchestrator_workbench(workspace, claims, notice, orchestrator, slices.panes,
                                          slices.agents, slices.model_providers, context.content, window,
                                          view, context.isolated, context.projects_shown);
  };
  // The message is visited as non-const so that a case can move its payload out. Don't read the
  // message again after this.
  return message.visit(Overloaded{
      [&](workspace::ToggleSidePanelView& toggle) {
        return toggle_view(runtime::target_window_id(workspace), toggle.view);
      },
      [&](workspace::ToggleWindowSidePanelView& toggle) { return toggle_view(toggle.window, toggle.view); },
      [&](OrchestratorBrowserEvent& event) {
        return handle_orchestrator_browser_event(workspace, claims, notice, slices.catalog, orchestrator,
                                                 event, context.desktop);
      },
      // Nothing asks for a project context from the desktop's browser, so no result arrives; the
      // message keeps its number so the catalogue's numbering stays stable.
      [](OrchestratorProjectContextLoaded&) { return runtime::Task{}; },
      [&](OrchestratorWorkbenchStarted& started) {
        // Moved because the outcome carries the started server, which the handler takes by value
        // and stores in the state.
        return handle_workbench_started(orchestrator, notice, std::move(started.outcome), context.desktop);
      },
      [&](ShellOpenDone& done) { return handle_shell_open_done(notice, done); },
      [&](OrchestratorDirectoryOpened& opened) {
        return handle_orchestrator_directory_opened(workspace, opened);
      },
      [&](OrchestratorSetupEvent& setup) {
        return activate_setup_element(workspace, claims, notice, setup.window, setup.generation,
                                      setup.element);
      },
      [&](OrchestratorRegistrationDone& done) {
        return handle_setup_job_finished(workspace, notice, done.window, done.answer);
      },
      [&](OrchestratorDirectoryPicked& picked) {
        return handle_setup_directory_chosen(workspace, picked.window, picked.request, picked.result);
      },
      [&](OrchestratorSetupKey& reply) {
        return handle_setup_focus_reply(workspace, claims, notice, reply, context.keyboard_dialog_open);
      },
  });
}

}  // namespace velbrin::orchestrator
