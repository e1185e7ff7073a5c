#pragma once

// The keys the open location picker takes when no input of it took them first: Tab, Escape, and on
// the SSH host step Enter, ↓ and ↑. Every other key does nothing, so none reaches the pane behind
// the dialog, also on a step without a focused field (the WSL distribution list).

#include <optional>

#include "catalog_state/state.h"
#include "runtime/app_message.h"
#include "runtime/dialog_key.h"

namespace velbrin::project_catalog {

runtime::PickerKey location_picker_key(const catalog_state::ProjectCatalogState& catalog,
                                       const runtime::KeyPressed& press);

}  // namespace velbrin::project_catalog
