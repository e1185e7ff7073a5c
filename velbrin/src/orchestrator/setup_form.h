#pragma once

// The rules of the Orchestrator setup form: epochs that void older answers, the load, save and
// folder-dialog requests with their slots (current, queued, in flight, dialog), the elements a
// user submits, and applying what the setup job answers. Plain state changes on the GUI thread;
// the handlers in orchestrator_setup.h turn the outcomes into tasks.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "orchestrator_setup/setup_records.h"

namespace velbrin::orchestrator {

// The form's failure texts by code, and the status lines.
std::string_view setup_error_text(std::uint8_t code);
inline constexpr std::string_view kSetupLoadingText = "Loading Orchestrator setup…";
inline constexpr std::string_view kSetupSavingText = "Saving Orchestrator setup…";
inline constexpr std::string_view kSetupUnknownText =
    "The save result is unknown. Retry uses the same request.";

// The form's failure code for a setup failure kind of the storage (0..11).
std::uint8_t setup_error_for_failure(std::uint8_t kind);

void begin_setup_epoch(orchestrator_setup::SetupFormState& form);
orchestrator_setup::SetupOutcome start_setup_load(orchestrator_setup::SetupFormState& form);
std::optional<orchestrator_setup::SetupRequest> build_setup_directory_request(
    const orchestrator_setup::SetupFormState& form);
void set_setup_highlight(orchestrator_setup::SetupFormState& form,
                         std::optional<orchestrator_setup::SetupElement> element);
orchestrator_setup::SetupOutcome submit_setup_element(orchestrator_setup::SetupFormState& form,
                                                      std::uint64_t generation,
                                                      const orchestrator_setup::SetupElement& element);
orchestrator_setup::SetupOutcome build_setup_save(orchestrator_setup::SetupFormState& form);
orchestrator_setup::SetupOutcome submit_setup_save(orchestrator_setup::SetupFormState& form, bool retry);
void apply_setup_loaded(orchestrator_setup::SetupFormState& form,
                        const orchestrator_setup::SetupLoaded& loaded);
orchestrator_setup::SetupOutcome apply_setup_save_result(orchestrator_setup::SetupFormState& form,
                                                         const orchestrator_setup::SetupRequest& request,
                                                         const orchestrator_setup::SetupResult& result);

// Whether Save would go through now: Ready, no failure that asks for a reload, and a name, an
// absolute directory and selected projects as the mode needs them.
bool can_submit_setup(const orchestrator_setup::SetupFormState& form);

// The form's focusable elements in keyboard order.
std::vector<orchestrator_setup::SetupElement> setup_form_targets(
    const orchestrator_setup::SetupFormState& form);

// A new Orchestrator's creation request with a fresh request ID, or the setup failure kind.
expected<orchestrator_setup::SetupCreation, std::uint8_t> new_creation_request(
    std::string name, std::string_view directory, std::vector<std::string> project_ids, std::uint8_t agent,
    const std::optional<manager::CreationCatalogSource>& catalog);

}  // namespace velbrin::orchestrator
