#pragma once

// The update of the launcher family: showing and closing the launcher, its launches and resumes,
// and forgetting its recent rows.

#include "agents/launcher/messages.h"
#include "agents/launcher/slices.h"
#include "panes/pane_grids.h"
#include "runtime/message_family.h"
#include "runtime/overlay_request.h"
#include "runtime/task.h"

namespace velbrin::agents {

// What the family takes from the update besides the slices.
struct LauncherContext {
  bool isolated = false;
  runtime::OverlayRequest overlay;   // opens the launcher through the native surface's barrier
  panes::WindowContentView content;  // sizes the panes a launch starts
};

runtime::Task update_launcher(const LaunchSlices& slices, runtime::FamilyMessage<LauncherMessages>& message,
                              const LauncherContext& context);

}  // namespace velbrin::agents
