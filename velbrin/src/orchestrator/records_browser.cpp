/*
 * Carries the records browser's state changes between the workspace and the rules in
 * manager_browser. Clicks, finished loads and picked folders arrive as messages; each looks its
 * window up again, runs one rule on that window's browser, refreshes the keyboard focus and turns
 * the rule's outcome into a background task. The finished task comes back as another message,
 * carrying the generation of the request that started it, so answers to an older request can be
 * told apart. Activation and deactivation each begin a new browser epoch, and keyboard ownership
 * is switched on alongside activation and accepted actions.
 */
#include "orchestrator/records_browser.h"

#include <algorithm>

#include "base/overloaded.h"
#include "manager_browser/browser_load_job.h"
#include "manager_browser/nav_targets.h"
#include "orchestrator/messages.h"
#include "orchestrator/setup.h"
#include "orchestrator/setup_form.h"
#include "orchestrator/workbench.h"
#include "runtime/input_epochs.h"
#include "runtime/window_keyboard.h"
#include "ui_text/interface_language.h"

namespace velbrin::orchestrator {
namespace {

namespace mb = manager_browser;

// Built anew whenever a load completes, so rows get the names the catalog holds at that moment,
// not those from when the load began.
mb::ProjectNames project_names(const projects::ProjectCatalog& catalog) {
  mb::ProjectNames names;
  for (const projects::CatalogProject& project : catalog.projects) names.emplace(project.id, project.name);
  return names;
}

// The focus is settled first and then copied into the browser state. In the opposite order the
// highlight could name an action the panel has just stopped offering.
void refresh_focus_highlight(runtime::WindowState& window) {
  sync_browser_focus(window);
  window.manager_browser.focus_highlight = window.orchestrator_keyboard_focus;
}

runtime::AppMessage load_finished(runtime::WindowId window, mb::BrowserRequest request,
                                  mb::BrowserLoadResult result) {
  // Read before the return, because the same expression there moves the request away.
  const std::uint64_t generation = request.request_generation;
  return OrchestratorBrowserEvent{browser_event::LoadFinished{std::move(request), std::move(result)}, window,
                                  generation};
}

// Exactly one completion per started load: a job that fails by throwing reports a read failure.
runtime::Task load_task(runtime::WindowId window, mb::BrowserRequest request) {
  // Both callbacks hold their own copy of the request, since either one may have to report the
  // completion.
  return runtime::job_task(
      [window, request] { return load_finished(window, request, mb::browser_load_job(request)); },
      [window, request](const runtime::JoinFailure&) {
        return load_finished(window, request, mb::load_result::Failed{mb::BrowserStatus::ReadFailed});
      });
}

runtime::Task choose_directory_task(runtime::WindowId window, const mb::BrowserRequest& request) {
  const std::uint64_t generation = request.request_generation;
  return runtime::window_action_task(
      runtime::WindowAction{window, runtime::PickFolder{ui_text::fixed_text("Open Orchestrator directory")}},
      [window, generation](runtime::WindowReply reply) {
        // A reply that is not a picked folder is sent on as an empty result, so the browser still
        // receives an answer for this generation.
        const auto* picked = std::get_if<runtime::PickedFolder>(&reply);
        return runtime::AppMessage(OrchestratorDirectoryOpened{picked ? picked->path : std::nullopt,
                                                               FolderPickerContext{generation}, window});
      });
}

// Applies one browser rule to a shown window's browser and starts what it asks for.
template <class Rule>
runtime::Task apply_browser_rule(runtime::WorkspaceState& workspace, runtime::WindowId window, Rule rule) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  // A load or folder picker can outlive its window. The late message then ends here without
  // running the rule.
  if (state == nullptr) return {};
  mb::BrowserOutcome outcome = rule(state->manager_browser);
  // The rule may have changed which actions the panel offers, so the focus is checked again before
  // any task is handed out.
  refresh_focus_highlight(*state);
  return browser_outcome_task(window, std::move(outcome));
}

}  // namespace

runtime::Task activate_records_browser(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                       runtime::WindowId window,
                                       const std::optional<std::filesystem::path>& default_registry) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  if (state == nullptr) return {};
  mb::ManagerBrowserState& browser = state->manager_browser;
  runtime::Task task;
  // An already active browser keeps its directory and pending work; activating it again only takes
  // the keyboard.
  if (!browser.active) {
    browser.active = true;
    // The epoch must begin before the load is started below, so that the load's request belongs to
    // the new epoch and not to the one just left.
    mb::begin_browser_epoch(browser);
    mb::open_default_registry(browser, default_registry);
    task = browser_outcome_task(window, mb::start_browser_load(browser));
  }
  // This call looks the window up with at(), so it relies on the null check above.
  enter_orchestrator_keyboard_mode(workspace, claims, window);
  return task;
}

void deactivate_records_browser(runtime::WorkspaceState& workspace, runtime::WindowId window) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  if (state == nullptr) return;
  // The epoch is advanced together with the flag, so that a load still running cannot fill a
  // browser that was hidden meanwhile. The setup form lives in the same panel and is closed with
  // an epoch of its own.
  state->manager_browser.active = false;
  mb::begin_browser_epoch(state->manager_browser);
  runtime::clear_orchestrator_keyboard_mode(*state);
  state->setup_form.open = false;
  begin_setup_epoch(state->setup_form);
}

runtime::Task handle_orchestrator_browser_event(runtime::WorkspaceState& workspace,
                                                runtime::InputClaimsState& claims,
                                                runtime::StatusNoticeState& notice,
                                                const catalog_state::ProjectCatalogState& catalog,
                                                const orchestrator_state::OrchestratorState& orchestrator,
                                                const OrchestratorBrowserEvent& event,
                                                desktop::DesktopOpener* desktop) {
  // Only the action branch passes on the event's generation. A finished load is judged by the
  // request it carries, which holds the same number, and a workbench press goes on without one.
  return std::visit(
      Overloaded{
          [&](const browser_event::Action& action) {
            return handle_browser_action_message(workspace, claims, notice, catalog, event.window,
                                                 event.generation, action.action);
          },
          [&](const browser_event::LoadFinished& finished) {
            return apply_browser_rule(workspace, event.window, [&](mb::ManagerBrowserState& browser) {
              return mb::complete_browser_request(browser, finished.request, finished.result,
                                                  project_names(catalog.project_catalog));
            });
          },
          [&](const browser_event::Workbench& pressed) {
            return press_workbench_button(workspace, orchestrator, event.window, pressed.button, desktop);
          },
      },
      event.event);
}

runtime::Task handle_orchestrator_directory_opened(runtime::WorkspaceState& workspace,
                                                   const OrchestratorDirectoryOpened& opened) {
  // Stays empty when no folder was picked. The rule runs in that case too, with the generation the
  // picker was opened under.
  std::optional<std::filesystem::path> chosen;
  if (opened.result) chosen = std::filesystem::path(*opened.result);
  return apply_browser_rule(workspace, opened.window, [&](mb::ManagerBrowserState& browser) {
    return mb::apply_chosen_directory(browser, opened.context.generation, chosen);
  });
}

runtime::Task handle_browser_action_message(runtime::WorkspaceState& workspace,
                                            runtime::InputClaimsState& claims,
                                            runtime::StatusNoticeState& notice,
                                            const catalog_state::ProjectCatalogState& catalog,
                                            runtime::WindowId window, std::uint64_t generation,
                                            const mb::BrowserAction& action) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  // While the setup form is open, the panel's own actions are ignored.
  if (state == nullptr || !runtime::shows_orchestrators(*state) || state->setup_form.open) return {};
  const mb::ManagerBrowserState& browser = state->manager_browser;
  // An action counts only for the generation it was drawn with: a button drawn at generation 7
  // does nothing once the browser is at 8. The test stands before the setup form branches, so an
  // outdated button cannot open the form either.
  if (!browser.active || browser.generation_exhausted || browser.request_generation != generation) return {};
  // Creating an Orchestrator and linking projects belong to the setup form.
  if (std::holds_alternative<mb::browser_action::CreateOrchestrator>(action))
    return open_setup_form(workspace, claims, notice, catalog, window, false);
  if (std::holds_alternative<mb::browser_action::AddLinkedProjects>(action))
    return open_setup_form(workspace, claims, notice, catalog, window, true);
  // Reached only by actions the browser handles itself; the two setup form actions have returned
  // by now. The window becomes the last focused one, and its panel takes the keyboard before the
  // rule runs.
  workspace.last_focused_window = window;
  enter_orchestrator_keyboard_mode(workspace, claims, window);
  return apply_browser_rule(workspace, window, [&](mb::ManagerBrowserState& browser_state) {
    return mb::handle_browser_action(browser_state, generation, action);
  });
}

void sync_browser_focus(runtime::WindowState& window) {
  if (!window.orchestrator_keyboard_mode) {
    window.orchestrator_keyboard_focus.reset();
    return;
  }
  const std::vector<mb::BrowserAction> targets = mb::build_browser_nav_targets(window.manager_browser);
  // Actions are compared by value, so the focus survives a rebuilt list. With B focused, a new
  // list A, B, C keeps B, while a list A, C moves the focus to A.
  if (window.orchestrator_keyboard_focus &&
      std::ranges::find(targets, *window.orchestrator_keyboard_focus) != targets.end())
    return;
  if (targets.empty()) {
    window.orchestrator_keyboard_focus.reset();
  } else {
    window.orchestrator_keyboard_focus = targets.front();
  }
}

void enter_orchestrator_keyboard_mode(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                      runtime::WindowId id) {
  // The window must exist, as at() throws for an unknown id.
  runtime::WindowState& window = workspace.window_states.at(id);
  const bool was_on = window.orchestrator_keyboard_mode;
  window.orchestrator_keyboard_mode = true;
  // The mode has to be set before this call, because syncing the focus with the mode off clears
  // it.
  refresh_focus_highlight(window);
  // Entering again while the mode is on only refreshes the focus. The focus stamp and input epoch
  // advance once per switch, not with every click in the panel.
  if (was_on) return;
  runtime::advance_focus_stamp(window);
  // Terminal input stamped before now belongs to the panes, not to the panel.
  runtime::bump_native_input_epoch(claims, id);
}

// Takes the outcome by value so that a load's request can be moved into its task. An outcome that
// asks for nothing gives an empty task.
runtime::Task browser_outcome_task(runtime::WindowId window, mb::BrowserOutcome outcome) {
  return std::visit(
      Overloaded{
          [](mb::browser_outcome::None&) { return runtime::Task{}; },
          [&](mb::browser_outcome::Load& load) { return load_task(window, std::move(load.request)); },
          [&](mb::browser_outcome::ChooseDirectory& choose) {
            return choose_directory_task(window, choose.request);
          },
      },
      outcome);
}

}  // namespace velbrin::orchestrator
