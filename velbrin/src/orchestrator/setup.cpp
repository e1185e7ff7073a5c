/*
 * Drives a window's Orchestrator setup form from key presses, element activations and the answers
 * of background jobs and dialogs. Activating an element yields a SetupOutcome, which
 * apply_setup_outcome turns into a job, a folder dialog, a notice or a browser update. Arrow and
 * Enter style moves take two steps: the window is first asked which widget has the focus, and the
 * reply then moves or activates. Answers arrive later than their questions, so they are matched by
 * generation, focus stamp or the whole request, and those that no longer match change nothing in
 * the form.
 */
#include "orchestrator/setup.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app_paths/app_paths.h"
#include "base/overloaded.h"
#include "base/utf8.h"
#include "orchestrator/messages.h"
#include "orchestrator/panel.h"
#include "orchestrator/records_browser.h"
#include "orchestrator/setup_form.h"
#include "orchestrator/setup_job.h"
#include "runtime/status_notice.h"
#include "runtime/window_keyboard.h"
#include "ui_text/interface_language.h"

namespace velbrin::orchestrator {
namespace {

namespace el = orchestrator_setup::setup_element;
namespace out = orchestrator_setup::setup_outcome;

// The catalog the form may link from: the application's catalog when it is the default
// projects.toml of the configuration folder.
std::optional<std::filesystem::path> default_catalog(const catalog_state::ProjectCatalogState& catalog) {
  // Has to come before app_paths() is read.
  ensure_app_paths();
  const auto& config = app_paths().config_dir;
  if (!config || !catalog.project_catalog_path) return std::nullopt;
  // Paths are compared as written, without asking the file system. With the configuration folder
  // "/a/cfg", "/a/cfg/projects.toml" is accepted, while "/a/cfg/../cfg/projects.toml" gives no
  // catalog although it leads to the same file.
  if (*catalog.project_catalog_path != *config / "projects.toml") return std::nullopt;
  return catalog.project_catalog_path;
}

// The form afresh for a new Orchestrator or new links, keeping its counters and running job.
void reset_form(orchestrator_setup::SetupFormState& form, bool add_projects,
                orchestrator_setup::SetupTarget target) {
  // Whatever is not copied below, such as the queued request, the highlight, the texts and the
  // error, returns to its default.
  orchestrator_setup::SetupFormState fresh;
  fresh.open = true;
  fresh.setup_generation = form.setup_generation;
  fresh.setup_exhausted = form.setup_exhausted;
  fresh.setup_stamp = form.setup_stamp;
  // Must survive the reset: handle_setup_job_finished recognises the running job's answer by
  // comparing it with this request, and an answer it does not recognise is dropped before any
  // queued request is started.
  fresh.in_flight_request = std::move(form.in_flight_request);
  fresh.add_projects_mode = add_projects;
  fresh.setup_target = std::move(target);
  form = std::move(fresh);
}

// Elements that leave the keyboard focus where it is. If they were handled like the others,
// activate_setup_element would highlight them and move the focus to the form's container, taking
// it out of the text field in use.
bool keeps_text_focus(const orchestrator_setup::SetupElement& element) {
  return std::holds_alternative<el::Focus>(element) || std::holds_alternative<el::Name>(element) ||
         std::holds_alternative<el::Directory>(element);
}

// Asks the records browser to load what the panel now shows.
runtime::Task refresh_browser(const manager_browser::ManagerBrowserState& browser, runtime::WindowId window) {
  return runtime::task_done(OrchestratorBrowserEvent{
      browser_event::Action{manager_browser::browser_action::Refresh{}}, window, browser.request_generation});
}

// Decides whether a focus reply still belongs to the latest question. The window, the form or the
// highlight may have changed while the reply was on its way, so the window must still be the
// target in keyboard mode, and both generation and stamp must match. Example: a query sent with
// stamp 5 is ignored once the window's stamp is 6. Stamps 0 and the maximum are not accepted even
// when they are equal.
bool focus_reply_counts(const runtime::WorkspaceState& workspace, const OrchestratorSetupKey& reply,
                        bool keyboard_dialog_open) {
  if (keyboard_dialog_open || runtime::target_window_id(workspace) != reply.window) return false;
  if (!runtime::orchestrator_keyboard_active(workspace, reply.window)) return false;
  const runtime::WindowState& window = workspace.window_states.at(reply.window);
  const orchestrator_setup::SetupFormState& form = window.setup_form;
  return form.open && form.setup_generation == reply.generation &&
         reply.focus_stamp == window.orchestrator_focus_stamp && reply.focus_stamp != 0 &&
         reply.focus_stamp != std::numeric_limits<std::uint64_t>::max() &&
         form.setup_status != orchestrator_setup::SetupStatus::Saving;
}

// Asks which widget of the form has the focus; the answer moves or activates.
runtime::Task focus_query(runtime::WindowId window, std::uint64_t generation, std::uint64_t stamp,
                          orchestrator_setup::SetupFocusMove move) {
  return runtime::window_action_task(
      runtime::WindowAction{window, runtime::QueryFocusWithin{runtime::window_root_id(window)}},
      [window, generation, stamp, move](runtime::WindowReply reply) {
        // A reply of another kind is passed on as no focused widget, so the highlight then decides
        // where the move starts.
        const auto* focus = std::get_if<runtime::FocusWithin>(&reply);
        return runtime::AppMessage(
            OrchestratorSetupKey{focus ? focus->widget_id : std::nullopt, window, generation, stamp, move});
      });
}

}  // namespace

// An empty optional means the form did not take the key; an empty task means it took the key and
// nothing follows. Once the form is open in the active window, every key is taken.
std::optional<runtime::Task> handle_setup_form_key(runtime::WorkspaceState& workspace,
                                                   runtime::InputClaimsState& claims,
                                                   runtime::StatusNoticeState& notice,
                                                   const runtime::KeyPressed& press) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  if (!window || !runtime::orchestrator_keyboard_active(workspace, *window)) return std::nullopt;
  runtime::WindowState& state = workspace.window_states.at(*window);
  const orchestrator_setup::SetupFormState& form = state.setup_form;
  if (!form.open) return std::nullopt;
  // Comes before the Escape check, so the form cannot be closed from the keyboard while a save is
  // running.
  if (form.setup_status == orchestrator_setup::SetupStatus::Saving) return runtime::Task{};
  if (press.key == runtime::LogicalKey(runtime::NamedKey::Escape))
    return activate_setup_element(workspace, claims, notice, *window, form.setup_generation, el::Close{});
  const std::optional<orchestrator_setup::SetupFocusMove> move = panel_focus_move(press);
  if (!move) return runtime::Task{};
  // Advanced before the question is sent, so that the reply to an earlier key press no longer
  // matches.
  runtime::advance_focus_stamp(state);
  // focus_reply_counts turns down a reply with this stamp, so the question would be pointless.
  if (state.orchestrator_focus_stamp == std::numeric_limits<std::uint64_t>::max()) return runtime::Task{};
  return focus_query(*window, form.setup_generation, state.orchestrator_focus_stamp, *move);
}

// Opens the form for a new Orchestrator, or with `add_projects` for linking projects to the
// selected one. Without a browsed directory, or without a selection when linking, nothing changes.
runtime::Task open_setup_form(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                              runtime::StatusNoticeState& notice,
                              const catalog_state::ProjectCatalogState& catalog, runtime::WindowId window,
                              bool add_projects) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  if (state == nullptr) return {};
  manager_browser::ManagerBrowserState& browser = state->manager_browser;
  if (!browser.directory || (add_projects && !browser.selected_orchestrator)) return {};
  std::optional<std::filesystem::path> linkable = default_catalog(catalog);
  manager_browser::begin_browser_epoch(browser);
  orchestrator_setup::SetupFormState& form = state->setup_form;
  form.open = true;
  // Begun before reset_form, which carries the form's current generation into the fresh form; the
  // load started afterwards then belongs to the new epoch.
  begin_setup_epoch(form);
  orchestrator_setup::SetupOutcome outcome = out::None{};
  // With no save awaiting its answer the form starts empty and loads its data. Otherwise `outcome`
  // stays None, so no load is started, and the mode comes from the pending save rather than from
  // `add_projects`.
  if (!form.pending_save) {
    orchestrator_setup::SetupTarget target{
        *browser.directory, browser.directory_label.value_or(browser.directory->string()),
        std::move(linkable), add_projects ? browser.selected_orchestrator : std::nullopt};
    reset_form(form, add_projects, std::move(target));
    outcome = start_setup_load(form);
  } else {
    // The save whose answer is awaited stays the form's content.
    form.setup_target = form.pending_save->target;
    form.add_projects_mode =
        std::holds_alternative<orchestrator_setup::SetupLinks>(form.pending_save->change);
    // The pending save counts as running only if the job in flight carries that same save. An
    // empty slot, or a job for something else, leaves the save's result unknown.
    const bool in_flight = form.in_flight_request && form.in_flight_request->save == form.pending_save;
    form.setup_status =
        in_flight ? orchestrator_setup::SetupStatus::Saving : orchestrator_setup::SetupStatus::SaveUnknown;
  }
  workspace.last_focused_window = window;
  enter_orchestrator_keyboard_mode(workspace, claims, window);
  return runtime::batch_two_tasks(runtime::focus_setup_container(window),
                                  apply_setup_outcome(workspace, notice, window, std::move(outcome), true));
}

// Common path for activations, whether from the Escape key, from Enter on a highlighted element or
// from a caller outside. A `generation` other than the form's means the element belonged to an
// earlier state of the form, and it is ignored.
runtime::Task activate_setup_element(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                     runtime::StatusNoticeState& notice, runtime::WindowId window,
                                     std::uint64_t generation,
                                     const orchestrator_setup::SetupElement& element) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  if (state == nullptr || !runtime::shows_orchestrators(*state)) return {};
  orchestrator_setup::SetupFormState& form = state->setup_form;
  if (!form.open || form.setup_generation != generation) return {};
  // Focus is let through without keyboard mode because this call is what enters the mode; the
  // other elements need it to be active already.
  if (!std::holds_alternative<el::Focus>(element) &&
      !runtime::orchestrator_keyboard_active(workspace, window))
    return {};
  workspace.last_focused_window = window;
  enter_orchestrator_keyboard_mode(workspace, claims, window);
  // Makes the reply to a focus question still under way stale, so it cannot move the highlight set
  // below.
  runtime::advance_focus_stamp(*state);
  const bool text_focus = keeps_text_focus(element);
  set_setup_highlight(form, text_focus ? std::nullopt : std::optional(element));
  orchestrator_setup::SetupOutcome outcome = submit_setup_element(form, generation, element);
  runtime::Task task = apply_setup_outcome(workspace, notice, window, std::move(outcome), true);
  if (text_focus) return task;
  return runtime::batch_two_tasks(std::move(task), runtime::focus_setup_container(window));
}

runtime::Task handle_setup_focus_reply(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                       runtime::StatusNoticeState& notice, const OrchestratorSetupKey& reply,
                                       bool keyboard_dialog_open) {
  if (!focus_reply_counts(workspace, reply, keyboard_dialog_open)) return {};
  orchestrator_setup::SetupFormState& form = workspace.window_states.at(reply.window).setup_form;
  if (reply.move == orchestrator_setup::SetupFocusMove::Activate) {
    // The highlight is activated only while no widget holds the focus.
    if (reply.focused_widget || !form.highlight) return {};  // Enter in a text field is the field's
    const std::vector<orchestrator_setup::SetupElement> targets = setup_form_targets(form);
    // The highlighted element may have stopped being a target since it was highlighted, for
    // example because the status changed.
    if (std::ranges::find(targets, *form.highlight) == targets.end()) return {};
    // Copied because activate_setup_element rewrites `form.highlight` while it still reads its
    // element argument; a reference into the form would change or dangle under it.
    const orchestrator_setup::SetupElement element = *form.highlight;
    return activate_setup_element(workspace, claims, notice, reply.window, reply.generation, element);
  }
  // The move starts from the focused text field, or from the highlight if no widget has the focus.
  // A focused widget that is not one of the two fields gives no starting point, so
  // next_setup_focus picks an end of the order.
  std::optional<orchestrator_setup::SetupElement> current = setup_field_for_widget(reply.focused_widget);
  if (!current && !reply.focused_widget) current = form.highlight;
  std::optional<orchestrator_setup::SetupElement> next =
      next_setup_focus(form, current, reply.move == orchestrator_setup::SetupFocusMove::Backward);
  if (!next) return {};
  const std::string container = runtime::window_root_id(reply.window);
  if (std::holds_alternative<el::NameField>(*next) || std::holds_alternative<el::DirectoryField>(*next)) {
    // Either a text field has the focus or an element is highlighted, not both, so the highlight
    // goes before the field takes the focus.
    set_setup_highlight(form, std::nullopt);
    const char* field =
        std::holds_alternative<el::NameField>(*next) ? kSetupNameFieldId : kSetupDirectoryFieldId;
    return runtime::action_task(runtime::FocusTextInput{field, container});
  }
  set_setup_highlight(form, std::move(next));
  return runtime::focus_setup_container(reply.window);
}

// An empty id equals neither constant and so falls through to no field.
std::optional<orchestrator_setup::SetupElement> setup_field_for_widget(
    const std::optional<std::string>& widget_id) {
  if (widget_id == kSetupNameFieldId) return el::NameField{};
  if (widget_id == kSetupDirectoryFieldId) return el::DirectoryField{};
  return std::nullopt;
}

std::optional<orchestrator_setup::SetupElement> next_setup_focus(
    const orchestrator_setup::SetupFormState& form,
    const std::optional<orchestrator_setup::SetupElement>& current, bool backward) {
  std::vector<orchestrator_setup::SetupElement> order;
  // The text fields join the order only for a new Orchestrator whose form is ready; when linking
  // projects or in another status, the moves visit the form's targets alone.
  if (!form.add_projects_mode && form.setup_status == orchestrator_setup::SetupStatus::Ready) {
    order.push_back(el::NameField{});
    order.push_back(el::DirectoryField{});
  }
  std::ranges::move(setup_form_targets(form), std::back_inserter(order));
  if (order.empty()) return std::nullopt;
  const auto found = current ? std::ranges::find(order, *current) : order.end();
  // Without a known position, forward enters at the first element and backward at the last.
  if (found == order.end()) return backward ? order.back() : order.front();
  const std::size_t i = static_cast<std::size_t>(found - order.begin());
  // Both directions wrap. With four elements, backward from index 0 gives 3, and forward from 3
  // gives (3 + 1) % 4 = 0. The backward case tests for 0 first because the index is unsigned.
  if (backward) return order[i == 0 ? order.size() - 1 : i - 1];
  return order[(i + 1) % order.size()];
}

// Carries out what the form decided. `open_in_browser` tells whether the records browser may
// follow: activations pass true, while a finished job passes whether the form was open and its
// panel visible. A save that ends out of sight thus shows its notice without changing what the
// browser displays.
runtime::Task apply_setup_outcome(runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                  runtime::WindowId window, orchestrator_setup::SetupOutcome outcome,
                                  bool open_in_browser) {
  return std::visit(
      Overloaded{[](out::None&) { return runtime::Task{}; },
                 [&](out::RunJob& run) { return setup_job_task(window, std::move(run.request)); },
                 [&](out::ChooseDirectory& choose) {
                   return choose_setup_directory_task(window, std::move(choose.request));
                 },
                 [&](out::Saved& saved) {
                   show_status_notice(
                       notice, ui_text::fixed_text(saved.saved.links_only ? "Project links confirmed"
                                                                          : "Orchestrator setup saved"));
                   runtime::WindowState* state = runtime::find_window_state(workspace, window);
                   if (state == nullptr) return runtime::Task{};
                   state->setup_form.open = false;
                   begin_setup_epoch(state->setup_form);
                   if (!open_in_browser) return runtime::Task{};
                   return browser_outcome_task(
                       window, manager_browser::open_single_orchestrator(
                                   state->manager_browser, saved.saved.registry, saved.saved.manager_id));
                 },
                 [&](out::Closed&) {
                   const runtime::WindowState* state = runtime::find_window_state(workspace, window);
                   if (!open_in_browser || state == nullptr) return runtime::Task{};
                   return refresh_browser(state->manager_browser, window);
                 }},
      outcome);
}

runtime::Task handle_setup_job_finished(runtime::WorkspaceState& workspace,
                                        runtime::StatusNoticeState& notice, runtime::WindowId window,
                                        const orchestrator_setup::SetupJobAnswer& answer) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  if (state == nullptr) return {};
  orchestrator_setup::SetupFormState& form = state->setup_form;
  // Read before the answer is applied, because a saved outcome closes the form.
  const bool open_in_browser =
      form.open && state->side_panel_view == runtime::SidePanelView::Managers && !state->side_panel_collapsed;
  const orchestrator_setup::SetupRequest& finished = answer.request;
  // Only the answer to the job in flight counts; an empty slot equals no request, so a repeated
  // answer is dropped as well.
  if (form.in_flight_request != finished) return {};
  form.in_flight_request.reset();
  // Does not ask whether the form is open: a save's answer is applied even after the form was
  // closed.
  if (finished.kind == orchestrator_setup::SetupRequestKind::Save && finished.save == form.pending_save) {
    orchestrator_setup::SetupOutcome outcome = apply_setup_save_result(form, finished, answer.result);
    return apply_setup_outcome(workspace, notice, window, std::move(outcome), open_in_browser);
  }
  // A load counts only for the open form and the generation that asked for it. An outdated one has
  // still freed the slot above, so a queued request can start below.
  if (finished.kind == orchestrator_setup::SetupRequestKind::Load && form.open &&
      form.current_request == finished && finished.generation == form.setup_generation) {
    form.current_request.reset();
    // Set on failure too; the error and `reload_required` then tell a failed load from a good one.
    form.setup_status = orchestrator_setup::SetupStatus::Ready;
    if (const auto* loaded = std::get_if<orchestrator_setup::SetupLoaded>(&answer.result)) {
      apply_setup_loaded(form, *loaded);
    } else {
      const auto* failure = std::get_if<orchestrator_setup::SetupFailure>(&answer.result);
      // An answer that is neither loaded data nor a failure gets code 4.
      form.setup_error = failure != nullptr ? setup_error_for_failure(failure->kind) : std::uint8_t{4};
      form.reload_required = true;
    }
  }
  if (!form.open || !form.queued_request) return {};
  form.in_flight_request = std::move(form.queued_request);
  // A moved-from optional still holds a value, so without the reset the next finished job would
  // start this request again.
  form.queued_request.reset();
  // Passes a copy, since the form must keep the request to recognise its answer.
  return setup_job_task(window, *form.in_flight_request);
}

// Applies the folder dialog's answer if it belongs to the dialog the form is waiting for in its
// current generation. A cancelled dialog leaves the directory text as it was; a path that is not
// valid UTF-8 clears the text and sets an error, as the field cannot hold it.
runtime::Task handle_setup_directory_chosen(runtime::WorkspaceState& workspace, runtime::WindowId window,
                                            const orchestrator_setup::SetupRequest& request,
                                            const std::optional<std::string>& chosen) {
  runtime::WindowState* state = runtime::find_window_state(workspace, window);
  if (state == nullptr) return {};
  orchestrator_setup::SetupFormState& form = state->setup_form;
  if (!form.open || form.dialog_request != request || request.generation != form.setup_generation) return {};
  begin_setup_epoch(form);
  if (!chosen) return {};
  if (is_valid_utf8(*chosen)) {
    form.directory_text = *chosen;
  } else {
    form.directory_text.clear();
    form.setup_error = 1;
  }
  return {};
}

// Both endings return the request with the result, because handle_setup_job_finished matches on
// it. A job that breaks off is reported as a failure, which frees the form's slot; without that
// answer the slot would stay taken and queued requests would wait behind it.
runtime::Task setup_job_task(runtime::WindowId window, orchestrator_setup::SetupRequest request) {
  return runtime::job_task(
      [window, request] {
        return runtime::AppMessage(OrchestratorRegistrationDone{{request, setup_job(request)}, window});
      },
      [window, request](const runtime::JoinFailure&) {
        // The job ended without an answer.
        return runtime::AppMessage(
            OrchestratorRegistrationDone{{request, orchestrator_setup::SetupFailure{11}}, window});
      });
}

runtime::Task choose_setup_directory_task(runtime::WindowId window,
                                          orchestrator_setup::SetupRequest request) {
  runtime::PickFolder pick{ui_text::fixed_text("Orchestrator directory")};
  return runtime::window_action_task(runtime::WindowAction{window, std::move(pick)},
                                     [window, request = std::move(request)](runtime::WindowReply reply) {
                                       // A reply of another kind counts as a cancelled dialog.
                                       const auto* picked = std::get_if<runtime::PickedFolder>(&reply);
                                       return runtime::AppMessage(OrchestratorDirectoryPicked{
                                           picked ? picked->path : std::nullopt, request, window});
                                     });
}

}  // namespace velbrin::orchestrator
