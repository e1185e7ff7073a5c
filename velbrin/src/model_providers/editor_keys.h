#pragma once

// The keys the open provider editor takes before the dialogs beneath it. It takes them all:
// Escape closes the editor (as a press on its backdrop does) and every other key does nothing,
// so none reaches the settings dialog under it (Ctrl+, does not close that) or a pane.

#include "model_providers/state.h"
#include "runtime/app_message.h"
#include "runtime/dialog_key.h"

namespace velbrin::model_providers {

runtime::PickerKey provider_editor_key(const ModelProvidersState& model_providers,
                                       const runtime::KeyPressed& press);

}  // namespace velbrin::model_providers
