#pragma once

// The key the open provider editor takes before the dialogs beneath it: Escape closes the editor
// (as a press on its backdrop does) and never reaches the settings dialog under it.

#include "app/app_message.h"
#include "app/app_state.h"
#include "handlers/location_picker_keys.h"

namespace velbrin::handlers {

PickerKey provider_editor_key(const app::App& app, const app::KeyPressed& press);

}  // namespace velbrin::handlers
