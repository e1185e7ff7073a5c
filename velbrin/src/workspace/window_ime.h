#pragma once

// The input method of a window closed (commit, cancel or the window losing the keyboard): no
// composition of its panes stays drawn, also one kept on screen after it was emptied. While a
// composition is live the input method owns the keys.

#include <cstddef>

#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

// Drops the composition of every dock pane of the window; how many panes had one.
std::size_t clear_window_ime_preedit(runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                     runtime::WindowId window);

void handle_window_ime_closed(runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                              runtime::WindowId window);

// Whether the focused pane shows a live composition (not one kept after it was emptied): a key
// that still reaches the application then is not the program's.
bool focused_pane_composing(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace);

}  // namespace velbrin::workspace
