#pragma once

// The setup form of the Orchestrators panel as the application runs it: opening it, the elements
// a user activates (by pointer or keyboard), the setup job and the folder dialog with their
// answers, and what follows a save or a close.

#include <cstdint>
#include <optional>
#include <string>

#include "catalog_state/state.h"
#include "orchestrator/messages.h"
#include "runtime/input_claims_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

// The widget ids of the form's two text fields.
inline constexpr char kSetupNameFieldId[] = "manager-setup-name";
inline constexpr char kSetupDirectoryFieldId[] = "manager-setup-workspace";

// Opens the form on the panel's Orchestrator directory: a new Orchestrator, or, with
// `add_projects`, more linked projects for the selected one; it may link from `catalog`'s projects.
runtime::Task open_setup_form(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                              runtime::StatusNoticeState& notice,
                              const catalog_state::ProjectCatalogState& catalog, runtime::WindowId window,
                              bool add_projects);

runtime::Task activate_setup_element(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                     runtime::StatusNoticeState& notice, runtime::WindowId window,
                                     std::uint64_t generation,
                                     const orchestrator_setup::SetupElement& element);

// A key for the target window while its setup form is open and the panel owns the keyboard:
// Escape goes "Back", Tab and Shift+Tab move and Enter and Space activate through a focus query,
// every other key is swallowed (all of them while the form saves). None: the form does not take
// the key.
std::optional<runtime::Task> handle_setup_form_key(runtime::WorkspaceState& workspace,
                                                   runtime::InputClaimsState& claims,
                                                   runtime::StatusNoticeState& notice,
                                                   const runtime::KeyPressed& press);

// Where the keyboard focus was when Tab, Shift+Tab, Enter or Space reached the form; ignored while
// a dialog or overlay of any feature that takes the keyboard is open.
runtime::Task handle_setup_focus_reply(runtime::WorkspaceState& workspace, runtime::InputClaimsState& claims,
                                       runtime::StatusNoticeState& notice, const OrchestratorSetupKey& reply,
                                       bool keyboard_dialog_open);

runtime::Task handle_setup_job_finished(runtime::WorkspaceState& workspace,
                                        runtime::StatusNoticeState& notice, runtime::WindowId window,
                                        const orchestrator_setup::SetupJobAnswer& answer);

runtime::Task handle_setup_directory_chosen(runtime::WorkspaceState& workspace, runtime::WindowId window,
                                            const orchestrator_setup::SetupRequest& request,
                                            const std::optional<std::string>& chosen);

runtime::Task apply_setup_outcome(runtime::WorkspaceState& workspace, runtime::StatusNoticeState& notice,
                                  runtime::WindowId window, orchestrator_setup::SetupOutcome outcome,
                                  bool open_in_browser);

// The text field a widget id names as a keyboard target.
std::optional<orchestrator_setup::SetupElement> setup_field_for_widget(
    const std::optional<std::string>& widget_id);

// The target after (or before) `current` in the form's keyboard order, wrapping around.
std::optional<orchestrator_setup::SetupElement> next_setup_focus(
    const orchestrator_setup::SetupFormState& form,
    const std::optional<orchestrator_setup::SetupElement>& current, bool backward);

runtime::Task setup_job_task(runtime::WindowId window, orchestrator_setup::SetupRequest request);
runtime::Task choose_setup_directory_task(runtime::WindowId window, orchestrator_setup::SetupRequest request);

}  // namespace velbrin::orchestrator
