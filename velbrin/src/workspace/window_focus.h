#pragma once

// A press on a tab group, a tab selection, a split, a focus move or a new tab moves the focus
// within a window: a divider drag and a tab drop preview left over in it end there, and the
// Orchestrators panel gives the keyboard back.

#include "runtime/workspace_state.h"

namespace velbrin::workspace {

void reset_window_focus_state(runtime::WorkspaceState& workspace, runtime::WindowId window);

}  // namespace velbrin::workspace
