/*
 * Routes one JSON-RPC request of the Manager server to its answer. The handshake step sees the
 * request first; what it leaves goes on to initialize, tools/call or tools/list, and another
 * method gets -32601. A tool call passes the checks on its params, then goes to the read tool here
 * or to a planning tool, which needs the handles in the scope. An error about bad arguments may be
 * reshaped on the way out, depending on the protocol version held in the session.
 */
#include "manager_mcp/request_handler.h"

#include "base/program_version.h"
#include "manager_json/json_writer.h"
#include "manager_mcp/argument_values.h"
#include "manager_mcp/mcp_lifecycle.h"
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

// The presence of planning handles picks both the announced name and the instructions, so the
// client is told about writing only where the planning tools can be called.
json initialize(ManagerMcpSession& session, const ManagerMcpScope& scope, const json& id,
                const json* params) {
  const bool planning = scope.planning.has_value();
  return answer_initialize(session, id, params,
                           {{"capabilities", {{"tools", json::object()}}},
                            {"serverInfo",
                             {{"name", planning ? "velbrin-manager-planning" : "velbrin-manager-read"},
                              {"version", kProgramVersion}}},
                            {"instructions", planning ? kPlanningInstructions : kReadInstructions}});
}

bool is_planning_tool(std::string_view name) {
  return name == "manager_resolve" || name == "manager_plan" || name == "manager_request";
}

McpReply call_tool_by_name(const ManagerMcpScope& scope, const json& id, const json* params) {
  if (!params || !params->is_object() || !has_only_allowed_members(*params, {"name", "arguments", "_meta"}))
    return error(id, kInvalidParamsCode, "Invalid tool params");
  const json* meta = optional_member(*params, "_meta");
  if (meta && !meta->is_object()) return error(id, kInvalidParamsCode, "Invalid tool params");
  const json* name_value = optional_member(*params, "name");
  // A missing or non-string name becomes the empty text, which matches no tool and so ends in
  // "Unknown tool".
  const std::string name =
      name_value && name_value->is_string() ? name_value->get<std::string>() : std::string();
  // Planning names count as known only when the scope has planning handles. The scope.planning->
  // accesses below rely on this; in a read server manager_plan is answered with "Unknown tool"
  // before its arguments are looked at.
  const bool known = name == "manager_read" || (scope.planning && is_planning_tool(name));
  if (!known) return error(id, kInvalidParamsCode, "Unknown tool");
  const json* arguments = optional_member(*params, "arguments");
  if (!arguments || !arguments->is_object()) return invalid_tool_arguments(id);
  if (name == "manager_read") return manager_read_tool(scope, id, *arguments);
  if (name == "manager_resolve") return manager_resolve_tool(scope.planning->resolve, id, *arguments);
  if (name == "manager_plan") return manager_plan_tool(scope.planning->plan, id, *arguments);
  // Only manager_request can get here: the known check let through four names, and the other three
  // have returned above.
  return manager_request_tool(scope.planning->request, id, *arguments);
}

// Tells the argument error from the others by its message text, so that "Unknown tool" stays a
// JSON-RPC error. A reply that holds no json value, such as a WrittenResponse, gives false.
bool invalid_arguments_error(const McpReply& reply) {
  const json* response = std::get_if<json>(&reply);
  if (!response || !response->contains("error")) return false;
  const json& message = (*response)["error"]["message"];
  return message.is_string() && message.get_ref<const std::string&>() == kInvalidToolArguments;
}

// Since 2025-11-25 arguments that break the tool's input rules are the tool's own failure, so the
// model can read it and correct the call; an older client gets the JSON-RPC error it expects.
McpReply call_tool(const ManagerMcpSession& session, const ManagerMcpScope& scope, const json& id,
                   const json* params) {
  McpReply reply = call_tool_by_name(scope, id, params);
  if (session.protocol_version != "2025-06-18" && invalid_arguments_error(reply))
    return mcp_failure_tool_result(id, "invalid_arguments");
  return reply;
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
  // There are two layers of failure: an error in result is a failed read with its own code, while
  // an empty optional inside a good result means the response could not be written as text.
  if (!*result) return mcp_failure_tool_result(id, "unavailable");
  // The text was written without a request id, so it does not depend on which call asked; the id
  // of this call is put beside it here.
  return WrittenResponse{id, std::move(*result)};
}

McpReply handle_manager_mcp_request(ManagerMcpSession& session, const ManagerMcpScope& scope, const json& id,
                                    const std::string& method, const json* params) {
  if (auto answered = answer_handshake(session, id, method, params)) return std::move(*answered);
  if (method == "initialize") return initialize(session, scope, id, params);
  if (method == "tools/call") return call_tool(session, scope, id, params);
  if (method == "tools/list")
    return write_jsonrpc_response(id, manager_tools_list(scope.planning.has_value()));
  return error(id, -32601, "Method not found");
}

}  // namespace velbrin::manager
