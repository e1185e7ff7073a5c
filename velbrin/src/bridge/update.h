#pragma once

// The update of the Agent Bridge family: opening its dialog, the form's messages, and the host's,
// client's and self-test's reports.

#include "bridge/messages.h"
#include "bridge/slices.h"
#include "clipboard/clipboard.h"
#include "panes/pane_grids.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::bridge {

// What the family takes from the update besides the slices.
struct BridgeContext {
  clipboard::Clipboard* clipboard = nullptr;
  // Sizes the pane a started host agent runs in.
  panes::WindowContentView content;
};

runtime::Task update_bridge(const BridgeSlices& slices, runtime::FamilyMessage<BridgeMessages>& message,
                            const BridgeContext& context);

}  // namespace velbrin::bridge
