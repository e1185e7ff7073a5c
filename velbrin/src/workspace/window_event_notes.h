#pragma once

// The window events that only leave a note in the state: the keyboard modifiers held, and
// whether files are being dragged over the window.

#include "runtime/runtime_event.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

// Notes what the event says; true when nothing more is to be done with it. A drop also ends
// the drag's hover but is left to its handler.
bool note_window_event(runtime::WorkspaceState& workspace, const runtime::RuntimeEvent& event);

}  // namespace velbrin::workspace
