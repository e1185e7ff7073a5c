#pragma once

// The tools/call response for a capability call's final answer. A failed call is still a
// successful JSON-RPC response, reported inside the result.

#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "relay/bridge_records.h"
#include "relay/host_room.h"

namespace velbrin::agent_bridge_mcp {

using relay::ExecuteCallResult;
using relay::ExecuteOutcomeUnknown;

nlohmann::json execute_tool_result(const nlohmann::json& id, const ExecuteCallResult& result);
expected<nlohmann::json, std::string> file_tool_result(const nlohmann::json& id,
                                                       const relay::BridgeOperationEvent& event);

}  // namespace velbrin::agent_bridge_mcp
