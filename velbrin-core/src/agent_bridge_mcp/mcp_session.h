#pragma once

// One MCP client of the agent bridge: handshake, request ids, method dispatch, cancellation, and
// at most one tool call outstanding at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/mcp_tool_call.h"
#include "agent_bridge_mcp/mcp_tool_result.h"
#include "base/expected.h"
#include "base/request_id_window.h"

namespace velbrin::agent_bridge_mcp {

struct PendingToolCall {
  std::string run_id;
  std::string request_id;
  nlohmann::json jsonrpc_id;
  relay::BridgeOperation operation = relay::BridgeOperation::Execute;
  // The client cancelled it: the executor cannot be stopped, but its result is never answered.
  bool cancelled = false;
};

struct AgentBridgeMcpSession {
  std::optional<std::string> run_id;
  std::optional<PendingToolCall> pending;
  std::string protocol_version = "2025-11-25";
  RequestIdWindow request_ids;  // keys of `request_id_key`
  std::uint8_t state = 0;       // 0 new, 1 initialize answered, 2 initialized
};

struct McpRespond {
  nlohmann::json message;
};
struct McpSilent {};
using AgentBridgeMcpOutcome = std::variant<McpRespond, ExecuteToolCall, FileToolCall, McpSilent>;

AgentBridgeMcpOutcome handle_agent_bridge_mcp_request(AgentBridgeMcpSession& session,
                                                      const nlohmann::json& message,
                                                      const relay::BridgeCapabilitySet* capabilities);

// The tools/call response; none when the client cancelled the call.
using ToolCallAnswer = std::optional<nlohmann::json>;
expected<ToolCallAnswer, std::string> finish_execute_tool_call(AgentBridgeMcpSession& session,
                                                               const ExecuteCallResult& result);
expected<ToolCallAnswer, std::string> finish_file_tool_call(AgentBridgeMcpSession& session,
                                                            const relay::BridgeOperationEvent& event);

}  // namespace velbrin::agent_bridge_mcp
