#pragma once

// The Agent Dock side panel: the launcher buttons, then one card per live agent session, or a
// short note when none runs.

#include <cstdint>

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

// `now_ms`: the current time in Unix milliseconds (running times, resets, scheduled inputs).
AppElement agent_dock_panel(const app::App& app, app::WindowId id, const app::WindowState& window,
                            float width, std::int64_t now_ms);

}  // namespace velbrin::view
