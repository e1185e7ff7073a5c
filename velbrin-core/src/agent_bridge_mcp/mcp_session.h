#pragma once

// One MCP client of the agent bridge: handshake, request ids, method dispatch, cancellation, and
// the tool calls accepted and not yet answered. Agents send several calls in one turn (a client
// runs ten reads of one turn at once), so calls are accepted up to a bound far above one turn and
// wait their turn in the host loop; each is finished by its own identifiers, in whatever order the
// executor answers them.

#include <cstddef>
#include <cstdint>
#include <deque>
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
  // The client cancelled it: one still waiting is never sent, one running is never answered.
  bool cancelled = false;
};

// Accepted tool calls not yet answered, running or waiting to run.
inline constexpr std::size_t kPendingToolCallLimit = 64;

struct AgentBridgeMcpSession {
  std::optional<std::string> run_id;
  std::deque<PendingToolCall> pending;  // in the order they were accepted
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

// The pending call of `request_id` is about to be sent: true when the client cancelled it
// meanwhile, and then it is dropped unsent.
bool drop_cancelled_call(AgentBridgeMcpSession& session, const std::string& request_id);

// The pending call of `request_id` was cancelled by the client.
bool is_cancelled_call(const AgentBridgeMcpSession& session, const std::string& request_id);

// The tools/call response of the pending call the result names; none when the client cancelled it.
using ToolCallAnswer = std::optional<nlohmann::json>;
expected<ToolCallAnswer, std::string> finish_execute_tool_call(AgentBridgeMcpSession& session,
                                                               const ExecuteCallResult& result);
expected<ToolCallAnswer, std::string> finish_file_tool_call(AgentBridgeMcpSession& session,
                                                            const relay::BridgeOperationEvent& event);

}  // namespace velbrin::agent_bridge_mcp
