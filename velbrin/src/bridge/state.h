#pragma once

// The Agent Bridge's slice of the application state: its dialog, whether it shows and the
// bridges behind it.

#include <optional>

#include "bridge/dialog_state.h"

namespace velbrin::bridge {

struct BridgeState {
  std::optional<AgentBridgeDialog> agent_bridge_dialog;
  bool agent_bridge_visible = false;
  AgentBridgeTasks agent_bridge;
};

}  // namespace velbrin::bridge
