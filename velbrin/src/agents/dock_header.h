#pragma once

// The Agent Dock panel's header: the buttons that show or hide the launcher in its two kinds, and
// while scheduled inputs are pending the one that opens their list.

#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "scheduled_input/state.h"

namespace velbrin::view {

AppElement agent_dock_header(const app::LookState& look, const app::ScheduledInputState& scheduled_input,
                             app::WindowId window);

}  // namespace velbrin::view
