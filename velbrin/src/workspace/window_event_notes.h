#pragma once

// The window events that only leave a note in the state: the keyboard modifiers held, and
// whether files are being dragged over the window.

#include "app_runtime/runtime_event.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// Notes what the event says; true when nothing more is to be done with it. A drop also ends
// the drag's hover but is left to its handler.
bool note_window_event(app::WorkspaceState& workspace, const app::RuntimeEvent& event);

}  // namespace velbrin::handlers
