#include "agent_bridge_mcp/mcp_session.h"

#include "agent_bridge_mcp/mcp_request.h"
#include "agent_bridge_mcp/mcp_tools.h"

namespace velbrin::agent_bridge_mcp {

namespace {

bool non_empty_object(const nlohmann::json* params) {
  return params && params->is_object() && !params->empty();
}

// A dispatch answer; `accepted` says whether the request's id is now used.
struct Dispatched {
  AgentBridgeMcpOutcome outcome;
  bool accepted = false;
};

Dispatched error(const nlohmann::json& id, int code, std::string_view message) {
  return {McpRespond{agent_bridge_error_response(&id, code, message)}, false};
}

Dispatched initialize(AgentBridgeMcpSession& session, const JsonRpcRequest& request) {
  const auto& id = *request.id;
  if (session.state != 0) return error(id, -32600, "MCP session is already initialized");
  if (!request.params) return error(id, -32602, "initialize params are required");
  const auto& params = *request.params;
  if (auto ok = reject_unknown_fields(params, {"protocolVersion", "capabilities", "clientInfo", "_meta"});
      !ok)
    return error(id, -32602, ok.error());
  if (auto ok = check_meta_object(params); !ok) return error(id, -32602, ok.error());
  auto version = params.find("protocolVersion");
  if (version != params.end() && !version->is_string())
    return error(id, -32602, "initialize protocolVersion must be a string");
  for (const char* name : {"capabilities", "clientInfo"}) {
    auto member = params.find(name);
    if (member != params.end() && !member->is_object())
      return error(id, -32602, "initialize capabilities and clientInfo must be objects");
  }
  std::string agreed(kDefaultProtocolVersion);
  if (version != params.end()) {
    agreed = version->get<std::string>();
    if (agreed != "2025-11-25" && agreed != "2025-06-18")
      return error(id, -32602, "unsupported MCP protocol version");
  }
  session.protocol_version = agreed;
  session.state = 1;
  return {McpRespond{agent_bridge_initialize(id, agreed)}, true};
}

Dispatched tools_call(AgentBridgeMcpSession& session, const JsonRpcRequest& request,
                      const nlohmann::json& message, const relay::BridgeCapabilitySet* capabilities) {
  const auto& id = *request.id;
  if (session.state != 2) return error(id, -32002, "MCP session is not initialized");
  if (session.pending) return error(id, -32000, "another Agent Bridge tool call is pending");
  bool file_tool = false;
  if (request.params) {
    auto name = request.params->find("name");
    file_tool = name != request.params->end() &&
                (*name == "agent_bridge_write_file" || *name == "agent_bridge_read_file");
  }
  if (file_tool) {
    auto call = call_file_tool(message, session.run_id);
    if (!call) return error(id, -32602, call.error());
    if (auto ok = check_file_capability(*call, capabilities); !ok) return error(id, -32602, ok.error());
    session.pending =
        PendingToolCall{call->request.run_id, call->request.request_id, id, call->request.operation};
    return {std::move(*call), true};
  }
  auto call = call_execute_tool(message, session.run_id);
  if (!call) return error(id, -32602, call.error());
  if (auto ok = check_execute_capability(*call, capabilities); !ok) return error(id, -32602, ok.error());
  session.pending =
      PendingToolCall{call->request.run_id, call->request.request_id, id, relay::BridgeOperation::Execute};
  return {std::move(*call), true};
}

Dispatched dispatch(AgentBridgeMcpSession& session, const JsonRpcRequest& request,
                    const nlohmann::json& message, const relay::BridgeCapabilitySet* capabilities) {
  const auto& id = *request.id;
  if (request.method == "ping") {
    if (non_empty_object(request.params)) return error(id, -32602, "MCP params must be an empty object");
    return {McpRespond{agent_bridge_result(id, nlohmann::json::object())}, true};
  }
  if (request.method == "initialize") return initialize(session, request);
  if (request.method == "tools/list") {
    if (non_empty_object(request.params)) return error(id, -32602, "MCP params must be an empty object");
    if (session.state != 2) return error(id, -32002, "MCP session is not initialized");
    return {McpRespond{agent_bridge_tool_list(id, capabilities)}, true};
  }
  if (request.method == "tools/call") return tools_call(session, request, message, capabilities);
  return error(id, -32601, "MCP method not found");
}

}  // namespace

AgentBridgeMcpOutcome handle_agent_bridge_mcp_request(AgentBridgeMcpSession& session,
                                                      const nlohmann::json& message,
                                                      const relay::BridgeCapabilitySet* capabilities) {
  auto request = check_jsonrpc_request(message);
  if (!request) return McpRespond{agent_bridge_error_response(nullptr, -32600, request.error())};
  if (!request->id) {
    if (request->method == "notifications/initialized") {
      if (non_empty_object(request->params))
        return McpRespond{agent_bridge_error_response(nullptr, -32602, "MCP params must be an empty object")};
      if (session.state == 1) session.state = 2;
    }
    return McpSilent{};
  }
  auto key = request_id_key(*request->id);
  if (!key) return McpRespond{agent_bridge_error_response(nullptr, -32600, key.error())};
  if (session.used_request_ids.contains(*key))
    return McpRespond{agent_bridge_error_response(request->id, -32600, "duplicate MCP request id")};
  if (session.used_request_ids.size() >= kSessionRequestIdLimit)
    return McpRespond{agent_bridge_error_response(request->id, -32000, "MCP session request limit reached")};
  auto dispatched = dispatch(session, *request, message, capabilities);
  if (dispatched.accepted) session.used_request_ids.insert(std::move(*key));
  return std::move(dispatched.outcome);
}

expected<nlohmann::json, std::string> finish_execute_tool_call(AgentBridgeMcpSession& session,
                                                               const ExecuteCallResult& result) {
  if (!session.pending) return fail(std::string("MCP has no pending Agent Bridge call"));
  if (result.run_id != session.pending->run_id || result.request_id != session.pending->request_id)
    return fail(std::string("MCP Agent Bridge result run and request IDs do not match"));
  auto response = execute_tool_result(session.pending->jsonrpc_id, result);
  session.pending.reset();
  return response;
}

expected<nlohmann::json, std::string> finish_file_tool_call(AgentBridgeMcpSession& session,
                                                            const relay::BridgeOperationEvent& event) {
  if (!session.pending) return fail(std::string("MCP has no pending Agent Bridge capability call"));
  if (event.operation != session.pending->operation || event.request_id != session.pending->request_id ||
      event.run_id != session.pending->run_id)
    return fail(std::string("MCP capability result identity does not match"));
  if (auto checked = relay::check_operation_event(event); !checked)
    return fail("invalid MCP capability result: " + checked.error().text());
  auto response = file_tool_result(session.pending->jsonrpc_id, event);
  if (!response) return response;
  session.pending.reset();
  return response;
}

}  // namespace velbrin::agent_bridge_mcp
