#pragma once

// The keys the open provider editor takes before the dialogs beneath it. It takes them all:
// Escape closes the editor (as a press on its backdrop does) and every other key does nothing,
// so none reaches the settings dialog under it (Ctrl+, does not close that) or a pane.

#include "app_runtime/app_message.h"
#include "model_providers/state.h"
#include "project_catalog/location_picker/keys.h"

namespace velbrin::handlers {

PickerKey provider_editor_key(const app::ModelProvidersState& model_providers, const app::KeyPressed& press);

}  // namespace velbrin::handlers
