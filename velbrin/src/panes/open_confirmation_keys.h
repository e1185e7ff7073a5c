#pragma once

// The keys of the "Open this file?" question: it holds the keyboard like every dialog, so nothing
// typed while it waits reaches the pane whose link asked it.

#include "runtime/dialog_key.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// Escape cancels, Enter opens (the filled button), Tab moves between the buttons; every other
// key is held. Keys of another window, or while sessions close, are not its.
runtime::PickerKey open_question_key(const runtime::PanesState& panes,
                                     const runtime::WorkspaceState& workspace,
                                     const runtime::KeyPressed& press);

}  // namespace velbrin::panes
