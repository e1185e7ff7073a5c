#pragma once

// The Agent Bridge's slice of the application state: its dialog, whether it shows, the bridges
// behind it and the Escape its opening drops.

#include <optional>

#include "bridge/dialog_state.h"

namespace velbrin::app {

struct BridgeState {
  std::optional<AgentBridgeDialog> agent_bridge_dialog;
  bool agent_bridge_visible = false;
  AgentBridgeTasks agent_bridge;
  // Set when the Agent Bridge dialog opens; the next Escape the window passes on is dropped and
  // clears it, and so does any message of the dialog.
  bool swallow_special_key = false;
};

}  // namespace velbrin::app
