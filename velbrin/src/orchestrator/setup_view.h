#pragma once

// The Orchestrator setup form that the Orchestrators panel shows while it is open: name,
// directory and preferred agent of a new Orchestrator (or the Orchestrator that gains links),
// the catalog projects to link, the phase and failure texts, and Save or Retry. Every press and
// edit leaves it as an OrchestratorSetupEvent stamped with the form's generation.

#include <cstdint>

#include "orchestrator_setup/setup_records.h"
#include "runtime/ids.h"
#include "runtime/input_mappers.h"
#include "runtime/view_element.h"

namespace velbrin::orchestrator {

enum class OrchestratorSetupText : std::uint8_t { Name, Directory };
// The setup form's name or directory input of one window's form instance.
runtime::TextMapper orchestrator_setup_field_message(OrchestratorSetupText field, runtime::WindowId window,
                                                     std::uint64_t generation);

runtime::AppElement orchestrator_setup_panel(const runtime::LookState& look, runtime::WindowId id,
                                             const orchestrator_setup::SetupFormState& form);

}  // namespace velbrin::orchestrator
