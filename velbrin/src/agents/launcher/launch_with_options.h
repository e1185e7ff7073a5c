#pragma once

// Launching from the launch options dialog: the dialog closes, the options become the agent's
// arguments and environment through the usual launch of a project or folder, and, when asked,
// the launched preset is saved and remembered for the launcher row.

#include <string>

#include "agent_state/state.h"
#include "agents/launcher/slices.h"
#include "panes/pane_grids.h"
#include "runtime/task.h"
#include "stores/launch_config.h"

namespace velbrin::agents {

// The key launch_config.json remembers the row's preset under.
std::string launch_row_key(const agent_state::LaunchSubject& subject, stores::AgentKind agent);

// Nothing without an open dialog. A launch that fails still closes it, keeps a preset it saved and
// stores the row default.
runtime::Task launch_with_options(const LaunchSlices& slices, const panes::WindowContentView& content);

}  // namespace velbrin::agents
