#pragma once

// Keys for a pane whose session ended while the pane stayed open: Enter starts it again, Ctrl+W
// closes its tab, every other key is dropped (there is nothing to type into).

#include <optional>

#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "input/key_event.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// None while the focused pane's session runs (or no pane is focused): the key goes on.
std::optional<app::Task> exited_pane_key(const app::PanesState& panes, const app::WorkspaceState& workspace,
                                         const input::KeyPress& key);

}  // namespace velbrin::handlers
