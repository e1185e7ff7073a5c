#include "agent_bridge_mcp/mcp_session.h"

#include <algorithm>

#include "agent_bridge_mcp/mcp_request.h"
#include "agent_bridge_mcp/mcp_tools.h"

namespace velbrin::agent_bridge_mcp {

namespace {

constexpr std::string_view kOlderProtocolVersion = "2025-06-18";

// Params that hold anything but an object "_meta", which every request may carry.
bool params_beyond_meta(const nlohmann::json* params) {
  if (!params || !params->is_object()) return false;
  for (const auto& [name, value] : params->items()) {
    if (name != "_meta" || !value.is_object()) return true;
  }
  return false;
}

// A dispatch answer; `accepted` says whether the request's id is now used, `in_flight` that it
// stays in use until its tool call is finished.
struct Dispatched {
  AgentBridgeMcpOutcome outcome;
  bool accepted = false;
  bool in_flight = false;
};

bool is_jsonrpc_response(const nlohmann::json& message) {
  return message.is_object() && message.value("jsonrpc", nlohmann::json()) == "2.0" &&
         !message.contains("method") && message.contains("id") &&
         (message.contains("result") || message.contains("error"));
}

Dispatched error(const nlohmann::json& id, int code, std::string_view message) {
  return {McpRespond{agent_bridge_error_response(&id, code, message)}, false};
}

// Since 2025-11-25 arguments that fail the tool's rules are the tool's own failure, so the model
// can read it and correct the call; an older client gets the JSON-RPC error it expects.
Dispatched refused_arguments(const AgentBridgeMcpSession& session, const nlohmann::json& id,
                             const std::string& text) {
  if (session.protocol_version == kOlderProtocolVersion) return error(id, -32602, text);
  nlohmann::json item = {{"type", "text"}, {"text", text}};
  return {
      McpRespond{agent_bridge_result(id, {{"content", nlohmann::json::array({item})}, {"isError", true}})},
      true};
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
  // A client asking for a version the bridge does not speak is offered the bridge's own; the
  // client decides whether it can go on with it.
  std::string agreed(kDefaultProtocolVersion);
  if (version != params.end() && *version == kOlderProtocolVersion) agreed = kOlderProtocolVersion;
  session.protocol_version = agreed;
  session.state = 1;
  return {McpRespond{agent_bridge_initialize(id, agreed)}, true};
}

bool is_file_tool(const nlohmann::json& name) {
  return name == "agent_bridge_write_file" || name == "agent_bridge_read_file";
}

Dispatched tools_call(AgentBridgeMcpSession& session, const JsonRpcRequest& request,
                      const nlohmann::json& message, const relay::BridgeCapabilitySet* capabilities) {
  const auto& id = *request.id;
  if (session.state != 2) return error(id, -32002, "MCP session is not initialized");
  if (session.pending.size() >= kPendingToolCallLimit)
    return error(id, -32000,
                 "too many Agent Bridge tool calls are pending (" + std::to_string(kPendingToolCallLimit) +
                     "); wait for an answer before sending more");
  if (!request.params) return error(id, -32602, "Agent Bridge MCP request requires params");
  const auto& params = *request.params;
  if (auto ok = reject_unknown_fields(params, {"name", "arguments", "_meta"}); !ok)
    return error(id, -32602, ok.error());
  if (auto ok = check_meta_object(params); !ok) return error(id, -32602, ok.error());
  const auto name = params.find("name");
  const bool file_tool = name != params.end() && is_file_tool(*name);
  if (!file_tool && (name == params.end() || *name != "agent_bridge_execute"))
    return error(id, -32602, "unknown Agent Bridge MCP tool");
  if (file_tool) {
    auto call = call_file_tool(message, session.run_id);
    if (!call) return refused_arguments(session, id, call.error());
    if (auto ok = check_file_capability(*call, capabilities); !ok)
      return refused_arguments(session, id, ok.error());
    session.pending.push_back(
        PendingToolCall{call->request.run_id, call->request.request_id, id, call->request.operation});
    return {std::move(*call), true, true};
  }
  auto call = call_execute_tool(message, session.run_id);
  if (!call) return refused_arguments(session, id, call.error());
  if (auto ok = check_execute_capability(*call, capabilities); !ok)
    return refused_arguments(session, id, ok.error());
  session.pending.push_back(
      PendingToolCall{call->request.run_id, call->request.request_id, id, relay::BridgeOperation::Execute});
  return {std::move(*call), true, true};
}

Dispatched dispatch(AgentBridgeMcpSession& session, const JsonRpcRequest& request,
                    const nlohmann::json& message, const relay::BridgeCapabilitySet* capabilities) {
  const auto& id = *request.id;
  if (request.method == "ping") {
    if (params_beyond_meta(request.params)) return error(id, -32602, "MCP params must be an empty object");
    return {McpRespond{agent_bridge_result(id, nlohmann::json::object())}, true};
  }
  if (request.method == "initialize") return initialize(session, request);
  if (request.method == "tools/list") {
    if (params_beyond_meta(request.params)) return error(id, -32602, "MCP params must be an empty object");
    if (session.state != 2) return error(id, -32002, "MCP session is not initialized");
    return {McpRespond{agent_bridge_tool_list(id, capabilities)}, true};
  }
  if (request.method == "tools/call") return tools_call(session, request, message, capabilities);
  return error(id, -32601, "MCP method not found");
}

// The pending call stays, so its result still clears it; only its answer is dropped.
void take_cancellation(AgentBridgeMcpSession& session, const nlohmann::json* params) {
  if (!params) return;
  const auto cancelled = params->find("requestId");
  if (cancelled == params->end()) return;
  const auto key = request_id_key(*cancelled);
  if (!key) return;
  for (PendingToolCall& call : session.pending) {
    if (*key == request_id_key(call.jsonrpc_id).value_or(std::string())) call.cancelled = true;
  }
}

}  // namespace

AgentBridgeMcpOutcome handle_agent_bridge_mcp_request(AgentBridgeMcpSession& session,
                                                      const nlohmann::json& message,
                                                      const relay::BridgeCapabilitySet* capabilities) {
  // The bridge sends the client no requests, so a response can answer nothing of ours; answering
  // it would only start an exchange of errors.
  if (is_jsonrpc_response(message)) return McpSilent{};
  auto request = check_jsonrpc_request(message);
  if (!request) return McpRespond{agent_bridge_error_response(nullptr, -32600, request.error())};
  if (!request->id) {
    if (request->method == "notifications/initialized") {
      if (params_beyond_meta(request->params))
        return McpRespond{agent_bridge_error_response(nullptr, -32602, "MCP params must be an empty object")};
      if (session.state == 1) session.state = 2;
    } else if (request->method == "notifications/cancelled") {
      take_cancellation(session, request->params);
    }
    return McpSilent{};
  }
  auto key = request_id_key(*request->id);
  if (!key) return McpRespond{agent_bridge_error_response(nullptr, -32600, key.error())};
  if (!session.request_ids.begin(*key))
    return McpRespond{agent_bridge_error_response(request->id, -32600, "duplicate MCP request id")};
  auto dispatched = dispatch(session, *request, message, capabilities);
  // A refused request does not use its id; an answered one is remembered for a while.
  if (!dispatched.accepted)
    session.request_ids.forget(*key);
  else if (!dispatched.in_flight)
    session.request_ids.finish(*key);
  return std::move(dispatched.outcome);
}

namespace {

using PendingCalls = std::deque<PendingToolCall>;

PendingCalls::iterator find_call(AgentBridgeMcpSession& session, const std::string& request_id) {
  return std::find_if(session.pending.begin(), session.pending.end(),
                      [&](const PendingToolCall& call) { return call.request_id == request_id; });
}

// A pending call is done: its id joins the recent ones.
void close_call(AgentBridgeMcpSession& session, PendingCalls::iterator call) {
  if (auto key = request_id_key(call->jsonrpc_id)) session.request_ids.finish(*key);
  session.pending.erase(call);
}

// A cancelled call is not answered.
ToolCallAnswer close_pending(AgentBridgeMcpSession& session, PendingCalls::iterator call,
                             nlohmann::json response) {
  const bool cancelled = call->cancelled;
  close_call(session, call);
  if (cancelled) return std::nullopt;
  return response;
}

}  // namespace

bool drop_cancelled_call(AgentBridgeMcpSession& session, const std::string& request_id) {
  auto call = find_call(session, request_id);
  if (call == session.pending.end() || !call->cancelled) return false;
  close_call(session, call);
  return true;
}

bool is_cancelled_call(const AgentBridgeMcpSession& session, const std::string& request_id) {
  return std::any_of(session.pending.begin(), session.pending.end(), [&](const PendingToolCall& call) {
    return call.request_id == request_id && call.cancelled;
  });
}

expected<ToolCallAnswer, std::string> finish_execute_tool_call(AgentBridgeMcpSession& session,
                                                               const ExecuteCallResult& result) {
  if (session.pending.empty()) return fail(std::string("MCP has no pending Agent Bridge call"));
  auto call = find_call(session, result.request_id);
  if (call == session.pending.end() || result.run_id != call->run_id ||
      call->operation != relay::BridgeOperation::Execute)
    return fail(std::string("MCP Agent Bridge result run and request IDs do not match"));
  auto response = execute_tool_result(call->jsonrpc_id, result);
  return close_pending(session, call, std::move(response));
}

expected<ToolCallAnswer, std::string> finish_file_tool_call(AgentBridgeMcpSession& session,
                                                            const relay::BridgeOperationEvent& event) {
  if (session.pending.empty()) return fail(std::string("MCP has no pending Agent Bridge capability call"));
  auto call = find_call(session, event.request_id);
  if (call == session.pending.end() || event.operation != call->operation || event.run_id != call->run_id)
    return fail(std::string("MCP capability result identity does not match"));
  if (auto checked = relay::check_operation_event(event); !checked)
    return fail("invalid MCP capability result: " + checked.error().text());
  auto response = file_tool_result(call->jsonrpc_id, event);
  if (!response) return fail(std::move(response.error()));
  return close_pending(session, call, std::move(*response));
}

}  // namespace velbrin::agent_bridge_mcp
