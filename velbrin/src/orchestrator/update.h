#pragma once

// The update of the Orchestrator family: the side panel's views, the records browser, the
// workbench and the setup form.

#include <functional>

#include "desktop/desktop_opener.h"
#include "orchestrator/messages.h"
#include "orchestrator/slices.h"
#include "panes/pane_grids.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::orchestrator {

// What the family takes from the update besides the slices.
struct OrchestratorContext {
  bool isolated = false;
  desktop::DesktopOpener* desktop = nullptr;
  // A dialog or overlay of any feature that takes the keyboard is open.
  bool keyboard_dialog_open = false;
  panes::WindowContentView content;
  // What the Projects view coming into view in a window starts.
  std::function<runtime::Task()> projects_shown;
};

runtime::Task update_orchestrator(const OrchestratorSlices& slices,
                                  runtime::FamilyMessage<OrchestratorMessages>& message,
                                  const OrchestratorContext& context);

}  // namespace velbrin::orchestrator
