#include "agent_bridge_mcp/mcp_request.h"

#include <algorithm>

#include "base/program_version.h"

namespace velbrin::agent_bridge_mcp {

namespace {

constexpr std::size_t kIdTextLimit = 128;

}  // namespace

expected<std::string, std::string> request_id_key(const nlohmann::json& id) {
  if (id.is_number_unsigned()) return "n:" + std::to_string(id.get<std::uint64_t>());
  if (id.is_number_integer()) return "n:" + std::to_string(id.get<std::int64_t>());
  if (id.is_string()) {
    const auto& text = id.get_ref<const std::string&>();
    if (!text.empty() && text.size() <= kIdTextLimit) return "s:" + text;
  }
  return fail(std::string("Agent Bridge MCP id must be a string or number"));
}

expected<void, std::string> reject_unknown_fields(const nlohmann::json& object,
                                                  std::initializer_list<std::string_view> allowed) {
  for (const auto& [name, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
      return fail(std::string("MCP request contains an unsupported field"));
  }
  return {};
}

expected<void, std::string> check_meta_object(const nlohmann::json& params) {
  auto meta = params.find("_meta");
  if (meta != params.end() && !meta->is_object()) return fail(std::string("MCP _meta must be an object"));
  return {};
}

expected<std::string, std::string> required_string_field(const nlohmann::json& object,
                                                         std::string_view name) {
  auto member = object.find(name);
  if (member != object.end() && member->is_string() && !member->get_ref<const std::string&>().empty())
    return member->get<std::string>();
  return fail("Agent Bridge MCP " + std::string(name) + " is required");
}

expected<JsonRpcRequest, std::string> check_jsonrpc_request(const nlohmann::json& message) {
  if (!message.is_object()) return fail(std::string("JSON-RPC request must be an object"));
  if (auto ok = reject_unknown_fields(message, {"jsonrpc", "id", "method", "params"}); !ok)
    return fail(ok.error());
  auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0")
    return fail(std::string("JSON-RPC jsonrpc must be \"2.0\""));
  auto method = message.find("method");
  if (method == message.end() || !method->is_string() || method->get_ref<const std::string&>().empty())
    return fail(std::string("JSON-RPC method must be a non-empty string"));
  JsonRpcRequest request{method->get<std::string>()};
  if (auto id = message.find("id"); id != message.end()) {
    if (!request_id_key(*id)) return fail(std::string("JSON-RPC id must be a string or number"));
    request.id = &*id;
  }
  if (auto params = message.find("params"); params != message.end()) {
    if (!params->is_object()) return fail(std::string("JSON-RPC params must be an object"));
    request.params = &*params;
  }
  return request;
}

nlohmann::json agent_bridge_result(const nlohmann::json& id, nlohmann::json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json agent_bridge_initialize(const nlohmann::json& id, std::string_view version) {
  return agent_bridge_result(
      id, {{"protocolVersion", version},
           {"capabilities", {{"tools", {{"listChanged", true}}}}},
           {"serverInfo", {{"name", "velbrin-agent-bridge"}, {"version", kProgramVersion}}}});
}

nlohmann::json agent_bridge_error_response(const nlohmann::json* id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"},
          {"id", id ? *id : nlohmann::json()},
          {"error", {{"code", code}, {"message", message}}}};
}

}  // namespace velbrin::agent_bridge_mcp
