#pragma once

// The Agent Dock panel's header: the buttons that show or hide the launcher in its two kinds.

#include "view/view_support.h"

namespace velbrin::view {

AppElement agent_dock_header(const app::App& app);

}  // namespace velbrin::view
