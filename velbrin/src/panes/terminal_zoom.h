#pragma once

// Ctrl with the wheel over a pane: the terminal font grows or shrinks half a point per step,
// every pane's grid follows the new cell size, and the size is kept in config.toml.

#include <cstdint>

#include "config/config_file.h"
#include "panes/pane_grids.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// `config_toml` none: the size is not saved.
runtime::Task zoom_terminal_font(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                 const WindowContentView& content, std::int32_t steps,
                                 const config::OptionalPath& config_toml);

}  // namespace velbrin::panes
