#pragma once

// The keys the open location picker takes when no input of it took them first: Tab, Escape, and on
// the SSH host step Enter, ↓ and ↑. Every other key does nothing, so none reaches the pane behind
// the dialog, also on a step without a focused field (the WSL distribution list).

#include <optional>

#include "app_runtime/app_message.h"
#include "app_runtime/dialog_key.h"
#include "project_catalog/state.h"

namespace velbrin::handlers {

PickerKey location_picker_key(const app::ProjectCatalogState& catalog, const app::KeyPressed& press);

}  // namespace velbrin::handlers
