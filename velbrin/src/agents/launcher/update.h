#pragma once

// The update of the launcher family: showing and closing the launcher, its launches and resumes,
// and forgetting its recent rows.

#include "agents/launcher/messages.h"
#include "agents/launcher/slices.h"
#include "app_runtime/message_family.h"
#include "app_runtime/overlay_request.h"
#include "app_runtime/task.h"
#include "panes/pane_grids.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct LauncherContext {
  bool isolated = false;
  handlers::OverlayRequest overlay;  // opens the launcher through the native surface's barrier
  view::WindowContentView content;   // sizes the panes a launch starts
};

Task update_launcher(const handlers::LaunchSlices& slices, FamilyMessage<LauncherMessages>& message,
                     const LauncherContext& context);

}  // namespace velbrin::app
