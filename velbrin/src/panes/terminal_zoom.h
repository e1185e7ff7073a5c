#pragma once

// Ctrl with the wheel over a pane: the terminal font grows or shrinks half a point per step,
// every pane's grid follows the new cell size, and the size is kept in config.toml.

#include <cstdint>

#include "app/app_state.h"
#include "app_runtime/task.h"
#include "config/config_file.h"

namespace velbrin::handlers {

// `config_toml` none: the size is not saved.
app::Task zoom_terminal_font(app::App& app, std::int32_t steps, const config::OptionalPath& config_toml);

}  // namespace velbrin::handlers
