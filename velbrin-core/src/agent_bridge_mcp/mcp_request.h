#pragma once

// Shape rules shared by every Agent Bridge MCP message, and the server's fixed responses.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace velbrin::agent_bridge_mcp {

inline constexpr std::string_view kDefaultProtocolVersion = "2025-11-25";

// A checked request: method never empty; id, when present, a string or an integer.
struct JsonRpcRequest {
  std::string method;
  const nlohmann::json* id = nullptr;
  const nlohmann::json* params = nullptr;
};

expected<JsonRpcRequest, std::string> check_jsonrpc_request(const nlohmann::json& message);
// "n:" and the integer, or "s:" and the text of 1 to 128 bytes.
expected<std::string, std::string> request_id_key(const nlohmann::json& id);
expected<void, std::string> reject_unknown_fields(const nlohmann::json& object,
                                                  std::initializer_list<std::string_view> allowed);
expected<void, std::string> check_meta_object(const nlohmann::json& params);
expected<std::string, std::string> required_string_field(const nlohmann::json& object, std::string_view name);

nlohmann::json agent_bridge_initialize(const nlohmann::json& id, std::string_view version);
nlohmann::json agent_bridge_error_response(const nlohmann::json* id, int code, std::string_view message);
nlohmann::json agent_bridge_result(const nlohmann::json& id, nlohmann::json result);

}  // namespace velbrin::agent_bridge_mcp
