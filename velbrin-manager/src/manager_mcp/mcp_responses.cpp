#include "manager_mcp/mcp_responses.h"

#include <algorithm>

#include "agent_bridge_mcp/mcp_tool_error.h"
#include "base/utf8.h"
#include "manager_json/json_writer.h"

namespace velbrin::manager {

nlohmann::json write_jsonrpc_response(const nlohmann::json& id, nlohmann::json result) {
  nlohmann::json response = nlohmann::json::object();
  response["jsonrpc"] = "2.0";
  response["id"] = id;
  response["result"] = std::move(result);
  return response;
}

nlohmann::json write_jsonrpc_error(const nlohmann::json* id, std::int64_t code, std::string_view message) {
  nlohmann::json response = nlohmann::json::object();
  response["jsonrpc"] = "2.0";
  response["error"] = {{"code", code}, {"message", message}};
  if (id) response["id"] = *id;
  return response;
}

bool is_valid_request_id(const nlohmann::json& id) { return id.is_string() || id.is_number_integer(); }

bool has_only_allowed_members(const nlohmann::json& object, std::initializer_list<std::string_view> names) {
  if (!object.is_object()) return false;
  for (const auto& [key, value] : object.items()) {
    if (std::find(names.begin(), names.end(), std::string_view(key)) == names.end()) return false;
  }
  return true;
}

bool meta_only_params_valid(const nlohmann::json* params) {
  if (!params) return true;
  return params->is_object() && has_only_allowed_members(*params, {"_meta"}) &&
         agent_bridge_mcp::meta_absent_or_object(*params);
}

nlohmann::json mcp_json_tool_result(const nlohmann::json& id, std::string text) {
  nlohmann::json item = {{"type", "text"}, {"text", std::move(text)}};
  return write_jsonrpc_response(id,
                                {{"content", nlohmann::json::array({std::move(item)})}, {"isError", false}});
}

std::optional<std::string> written_tool_result(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  std::string result = R"({"content":[{"text":)";
  result.reserve(text.size() + text.size() / 8 + 64);
  manager_json::StringSink sink(result);
  if (!manager_json::write_string_literal(sink, text)) return std::nullopt;
  result += R"(,"type":"text"}],"isError":false})";
  return result;
}

nlohmann::json mcp_failure_tool_result(const nlohmann::json& id, std::string_view code) {
  return agent_bridge_mcp::mcp_text_tool_result(id, code);
}

nlohmann::json mcp_busy_tool_result(const nlohmann::json& id) {
  const nlohmann::json inner = {{"error", "busy"}, {"retry", kBusyRetry}};
  nlohmann::json item = {{"type", "text"}, {"text", inner.dump()}};
  return write_jsonrpc_response(id,
                                {{"content", nlohmann::json::array({std::move(item)})}, {"isError", true}});
}

nlohmann::json invalid_tool_arguments(const nlohmann::json& id) {
  return write_jsonrpc_error(&id, kInvalidParamsCode, kInvalidToolArguments);
}

}  // namespace velbrin::manager
