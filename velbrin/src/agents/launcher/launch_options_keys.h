#pragma once

// Escape closes the open launch options dialog, as its Cancel button does.

#include "agents/state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/dialog_key.h"

namespace velbrin::handlers {

PickerKey launch_options_key(const app::AgentsState& agents, const app::KeyPressed& press);

}  // namespace velbrin::handlers
