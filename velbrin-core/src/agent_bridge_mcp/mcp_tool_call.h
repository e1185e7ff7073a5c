#pragma once

// A tools/call request turned into one capability call, every argument checked in a fixed order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/expected.h"
#include "relay/bridge_records.h"

namespace velbrin::agent_bridge_mcp {

struct ExecuteToolCall {
  relay::BridgeExecuteCommand request;
  nlohmann::json jsonrpc_id;
};

struct FileToolCall {
  relay::BridgeOperationRequest request;
  nlohmann::json jsonrpc_id;
};

// The elements of an "argv" array, in order; fails at the first element that is not a string.
expected<std::vector<std::string>, std::string> collect_argv_strings(const nlohmann::json& elements);

expected<ExecuteToolCall, std::string> call_execute_tool(const nlohmann::json& message,
                                                         const std::optional<std::string>& session_run_id);
expected<FileToolCall, std::string> call_file_tool(const nlohmann::json& message,
                                                   const std::optional<std::string>& session_run_id);

// Standard alphabet with "=" padding, every group of four decoded wherever padding stands.
expected<relay::Bytes, std::string> decode_content_base64(std::string_view text);

// Some bound capability must offer the call's operation with a time-out at least the call's.
expected<void, std::string> check_execute_capability(const ExecuteToolCall& call,
                                                     const relay::BridgeCapabilitySet* set);
expected<void, std::string> check_file_capability(const FileToolCall& call,
                                                  const relay::BridgeCapabilitySet* set);

}  // namespace velbrin::agent_bridge_mcp
