#pragma once

// Escape closes the open launch options dialog, as its Cancel button does.

#include "agent_state/state.h"
#include "runtime/app_message.h"
#include "runtime/dialog_key.h"

namespace velbrin::agents {

runtime::PickerKey launch_options_key(const agent_state::AgentsState& agents,
                                      const runtime::KeyPressed& press);

}  // namespace velbrin::agents
