#pragma once

// The JSON-RPC responses of the Manager MCP servers and the shape tests requests are judged by.
// Objects are key-ordered maps, so every response is written with its members in byte order.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velbrin::manager {

// {"id":id,"jsonrpc":"2.0","result":result}
nlohmann::json write_jsonrpc_response(const nlohmann::json& id, nlohmann::json result);
// {"error":{"code","message"},"id":id,"jsonrpc":"2.0"}; without an id the member is left out.
nlohmann::json write_jsonrpc_error(const nlohmann::json* id, std::int64_t code, std::string_view message);

// A string or an integer of any sign; never null, a boolean, a float, an array or an object.
bool is_valid_request_id(const nlohmann::json& id);
// Every member's name is one of `names`, byte for byte (an empty object passes).
bool has_only_allowed_members(const nlohmann::json& object, std::initializer_list<std::string_view> names);
// Absent, or an object whose only member may be "_meta", itself an object.
bool meta_only_params_valid(const nlohmann::json* params);

// The success tool result holding `text`: one text item and "isError" false.
nlohmann::json mcp_json_tool_result(const nlohmann::json& id, std::string text);
// The "result" of `mcp_json_tool_result` written directly as compact JSON, the same bytes; none
// for a text that is not valid UTF-8, which no JSON text may hold.
std::optional<std::string> written_tool_result(std::string_view text);
// The failure tool result {"error":code}; a successful JSON-RPC response.
nlohmann::json mcp_failure_tool_result(const nlohmann::json& id, std::string_view code);
// {"error":"busy"} with the text that tells the agent the same call may be sent again.
nlohmann::json mcp_busy_tool_result(const nlohmann::json& id);
inline constexpr std::string_view kBusyRetry =
    "Another writer held the Manager's lock; send the same call again to retry.";

inline constexpr std::int64_t kInvalidParamsCode = -32602;
inline constexpr std::string_view kInvalidToolArguments = "Invalid tool arguments";
nlohmann::json invalid_tool_arguments(const nlohmann::json& id);

}  // namespace velbrin::manager
