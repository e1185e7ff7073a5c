#pragma once

// Keys for a pane whose session ended while the pane stayed open: Enter starts it again, Ctrl+W
// closes its tab, every other key is dropped (there is nothing to type into).

#include <optional>

#include "input/key_event.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// None while the focused pane's session runs (or no pane is focused): the key goes on.
std::optional<runtime::Task> exited_pane_key(const runtime::PanesState& panes,
                                             const runtime::WorkspaceState& workspace,
                                             const input::KeyPress& key);

}  // namespace velbrin::panes
