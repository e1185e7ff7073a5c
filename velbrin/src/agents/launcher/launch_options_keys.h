#pragma once

// Escape closes the open launch options dialog, as its Cancel button does.

#include "app/app_state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/dialog_key.h"

namespace velbrin::handlers {

PickerKey launch_options_key(const app::App& app, const app::KeyPressed& press);

}  // namespace velbrin::handlers
