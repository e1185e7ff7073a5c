#pragma once

// The keys of the "Open this file?" question: it holds the keyboard like every dialog, so nothing
// typed while it waits reaches the pane whose link asked it.

#include "app_runtime/dialog_key.h"
#include "app_runtime/panes_state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Escape cancels, Enter opens (the filled button), Tab moves between the buttons; every other
// key is held. Keys of another window, or while sessions close, are not its.
PickerKey open_question_key(const app::PanesState& panes, const app::WorkspaceState& workspace,
                            const app::KeyPressed& press);

}  // namespace velbrin::handlers
