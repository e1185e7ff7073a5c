#pragma once

// The update of the Agent Bridge family: opening its dialog, the form's messages, and the host's,
// client's and self-test's reports.

#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "bridge/messages.h"
#include "bridge/slices.h"
#include "clipboard/clipboard.h"
#include "panes/pane_grids.h"

namespace velbrin::app {

// What the family takes from the update besides the slices.
struct BridgeContext {
  clipboard::Clipboard* clipboard = nullptr;
  // Sizes the pane a started host agent runs in.
  view::WindowContentView content;
};

Task update_bridge(const handlers::BridgeSlices& slices, FamilyMessage<BridgeMessages>& message,
                   const BridgeContext& context);

}  // namespace velbrin::app
