#pragma once

// Ctrl with the wheel over a pane: the terminal font grows or shrinks half a point per step,
// every pane's grid follows the new cell size, and the size is kept in config.toml.

#include <cstdint>

#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "config/config_file.h"
#include "panes/pane_grids.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// `config_toml` none: the size is not saved.
app::Task zoom_terminal_font(app::PanesState& panes, app::WorkspaceState& workspace,
                             const view::WindowContentView& content, std::int32_t steps,
                             const config::OptionalPath& config_toml);

}  // namespace velbrin::handlers
