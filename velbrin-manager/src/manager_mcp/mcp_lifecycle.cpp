#include "manager_mcp/mcp_lifecycle.h"

#include "manager_mcp/argument_values.h"
#include "manager_mcp/mcp_responses.h"

namespace velbrin::manager {
namespace {

using json = nlohmann::json;

bool non_empty_string(const json& object, std::string_view name) {
  const json* value = optional_member(object, name);
  return value && value->is_string() && !value->get_ref<const std::string&>().empty();
}

bool initialize_params_valid(const json* params) {
  if (!params || !params->is_object()) return false;
  if (!non_empty_string(*params, "protocolVersion")) return false;
  if (!has_only_allowed_members(*params, {"protocolVersion", "capabilities", "clientInfo", "_meta"}))
    return false;
  const json* capabilities = optional_member(*params, "capabilities");
  if (!capabilities || !capabilities->is_object()) return false;
  const json* client = optional_member(*params, "clientInfo");
  if (!client || !client->is_object() || !non_empty_string(*client, "name") ||
      !non_empty_string(*client, "version"))
    return false;
  const json* meta = optional_member(*params, "_meta");
  return !meta || meta->is_object();
}

}  // namespace

std::string agreed_protocol_version(std::string_view asked) {
  return asked == "2025-06-18" ? "2025-06-18" : "2025-11-25";
}

json answer_initialize(ManagerMcpSession& session, const json& id, const json* params, json result) {
  if (session.phase != McpSessionPhase::awaiting_initialize)
    return write_jsonrpc_error(&id, -32600, "Session already initialized");
  if (!initialize_params_valid(params))
    return write_jsonrpc_error(&id, kInvalidParamsCode, "Invalid initialize params");
  session.protocol_version = agreed_protocol_version((*params)["protocolVersion"].get<std::string>());
  session.phase = McpSessionPhase::initialized;
  result["protocolVersion"] = session.protocol_version;
  return write_jsonrpc_response(id, std::move(result));
}

std::optional<json> answer_handshake(const ManagerMcpSession& session, const json& id,
                                     std::string_view method, const json* params) {
  if (method == "ping") {
    if (!meta_only_params_valid(params))
      return write_jsonrpc_error(&id, kInvalidParamsCode, "Invalid params");
    return write_jsonrpc_response(id, json::object());
  }
  if (method == "tools/list" || method == "tools/call") {
    if (session.phase != McpSessionPhase::ready)
      return write_jsonrpc_error(&id, -32002, "Server not initialized");
    if (method == "tools/list" && !meta_only_params_valid(params))
      return write_jsonrpc_error(&id, kInvalidParamsCode, "Invalid params");
  }
  return std::nullopt;
}

}  // namespace velbrin::manager
