#include "manager_mcp/request_handler.h"

#include "base/program_version.h"
#include "manager_json/json_writer.h"
#include "manager_mcp/argument_values.h"
#include "manager_mcp/mcp_responses.h"
#include "manager_mcp/planning_tools.h"
#include "manager_mcp/read_query_reader.h"
#include "manager_mcp/tool_catalogue.h"
#include "manager_read/read_entry.h"

namespace velbrin::manager {
namespace {

using json = nlohmann::json;

constexpr std::string_view kReadInstructions =
    "Read-only persisted snapshots of one fixed Manager. Reads never acknowledge messages, bridge receipts, "
    "wake "
    "agents, send input or confirm stopped activity.";
constexpr std::string_view kPlanningInstructions =
    "One fixed Manager ledger. Read saved snapshots, create goals/tasks, revise task "
    "requirements/dependencies, "
    "resolve pending messages and save replies, or queue follow-up/cancellation requests in the outbox. No "
    "native "
    "Manager session identity, input, wake, launch or stopped-activity permission is granted.";

json error(const json& id, std::int64_t code, std::string_view message) {
  return write_jsonrpc_error(&id, code, message);
}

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

json initialize(ManagerMcpSession& session, const ManagerMcpScope& scope, const json& id,
                const json* params) {
  if (session.phase != McpSessionPhase::awaiting_initialize)
    return error(id, -32600, "Session already initialized");
  if (!initialize_params_valid(params)) return error(id, kInvalidParamsCode, "Invalid initialize params");
  const bool planning = scope.planning.has_value();
  session.protocol_version = (*params)["protocolVersion"] == "2025-06-18" ? "2025-06-18" : "2025-11-25";
  session.phase = McpSessionPhase::initialized;
  return write_jsonrpc_response(id,
                                {{"protocolVersion", session.protocol_version},
                                 {"capabilities", {{"tools", json::object()}}},
                                 {"serverInfo",
                                  {{"name", planning ? "velbrin-manager-planning" : "velbrin-manager-read"},
                                   {"version", kProgramVersion}}},
                                 {"instructions", planning ? kPlanningInstructions : kReadInstructions}});
}

bool is_planning_tool(std::string_view name) {
  return name == "manager_resolve" || name == "manager_plan" || name == "manager_request";
}

McpReply call_tool(const ManagerMcpScope& scope, const json& id, const json* params) {
  if (!params || !params->is_object() || !has_only_allowed_members(*params, {"name", "arguments", "_meta"}))
    return error(id, kInvalidParamsCode, "Invalid tool params");
  const json* meta = optional_member(*params, "_meta");
  if (meta && !meta->is_object()) return error(id, kInvalidParamsCode, "Invalid tool params");
  const json* name_value = optional_member(*params, "name");
  const std::string name =
      name_value && name_value->is_string() ? name_value->get<std::string>() : std::string();
  const bool known = name == "manager_read" || (scope.planning && is_planning_tool(name));
  if (!known) return error(id, kInvalidParamsCode, "Unknown tool");
  const json* arguments = optional_member(*params, "arguments");
  if (!arguments || !arguments->is_object()) return invalid_tool_arguments(id);
  if (name == "manager_read") return manager_read_tool(scope, id, *arguments);
  if (name == "manager_resolve") return manager_resolve_tool(scope.planning->resolve, id, *arguments);
  if (name == "manager_plan") return manager_plan_tool(scope.planning->plan, id, *arguments);
  return manager_request_tool(scope.planning->request, id, *arguments);
}

}  // namespace

McpReply manager_read_tool(const ManagerMcpScope& scope, const json& id, const json& arguments) {
  auto query = read_mcp_read_query(arguments);
  if (!query) return invalid_tool_arguments(id);
  // What is kept is the whole tool result, its text already escaped.
  auto result = written_manager_read(*scope.read_memo, scope.registry, scope.manager_id, std::move(*query),
                                     [](ReadResponse response) -> std::optional<std::string> {
                                       std::string text;
                                       manager_json::StringSink sink(text);
                                       manager_json::JsonWriter writer(sink);
                                       if (!write_read_response(writer, response)) return std::nullopt;
                                       return written_tool_result(text);
                                     });
  if (!result) return mcp_failure_tool_result(id, read_error_code(result.error().kind));
  if (!*result) return mcp_failure_tool_result(id, "unavailable");
  return WrittenResponse{id, std::move(*result)};
}

McpReply handle_manager_mcp_request(ManagerMcpSession& session, const ManagerMcpScope& scope, const json& id,
                                    const std::string& method, const json* params) {
  if (method == "ping") {
    if (!meta_only_params_valid(params)) return error(id, kInvalidParamsCode, "Invalid params");
    return write_jsonrpc_response(id, json::object());
  }
  if (method == "initialize") return initialize(session, scope, id, params);
  if (method == "tools/list" || method == "tools/call") {
    if (session.phase != McpSessionPhase::ready) return error(id, -32002, "Server not initialized");
    if (method == "tools/call") return call_tool(scope, id, params);
    if (!meta_only_params_valid(params)) return error(id, kInvalidParamsCode, "Invalid params");
    return write_jsonrpc_response(id, manager_tools_list(scope.planning.has_value()));
  }
  return error(id, -32601, "Method not found");
}

}  // namespace velbrin::manager
