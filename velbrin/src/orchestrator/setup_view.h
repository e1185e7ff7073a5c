#pragma once

// The Orchestrator setup form that the Orchestrators panel shows while it is open: name,
// directory and preferred agent of a new Orchestrator (or the Orchestrator that gains links),
// the catalog projects to link, the phase and failure texts, and Save or Retry. Every press and
// edit leaves it as an OrchestratorSetupEvent stamped with the form's generation.

#include <cstdint>

#include "app_runtime/ids.h"
#include "app_runtime/input_mappers.h"
#include "app_runtime/view_element.h"
#include "orchestrator_setup/setup_records.h"

namespace velbrin::view {

enum class OrchestratorSetupText : std::uint8_t { Name, Directory };
// The setup form's name or directory input of one window's form instance.
TextMapper orchestrator_setup_field_message(OrchestratorSetupText field, app::WindowId window,
                                            std::uint64_t generation);

AppElement orchestrator_setup_panel(const app::LookState& look, app::WindowId id,
                                    const orchestrator_setup::SetupFormState& form);

}  // namespace velbrin::view
