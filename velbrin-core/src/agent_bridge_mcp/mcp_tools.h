#pragma once

// The tools/list answer: one tool per operation that some announced capability offers.

#include <nlohmann/json.hpp>

#include "relay/bridge_records.h"

namespace velbrin::agent_bridge_mcp {

nlohmann::json execute_tool_schema(const relay::BridgeCapabilitySet& set);
// `operation` is ReadFile or WriteFile.
nlohmann::json file_tool_schema(const relay::BridgeCapabilitySet& set, relay::BridgeOperation operation);
// No capability set (no executor bound yet): no tools.
nlohmann::json agent_bridge_tool_list(const nlohmann::json& id, const relay::BridgeCapabilitySet* set);

}  // namespace velbrin::agent_bridge_mcp
