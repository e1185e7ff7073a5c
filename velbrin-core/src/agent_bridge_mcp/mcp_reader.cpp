#include "agent_bridge_mcp/mcp_reader.h"

#include <unistd.h>

#include "agent_bridge_mcp/mcp_request.h"

namespace velbrin::agent_bridge_mcp {

nlohmann::json jsonrpc_error_response(const nlohmann::json& id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

namespace {

// False when the reader must stop.
bool handle_line(McpLine line, McpInboundChannel& channel) {
  if (const auto* too_long = std::get_if<McpLineTooLong>(&line)) {
    // The refusal names the request when its id could be read, so the client can match it.
    const bool named = too_long->id && request_id_key(*too_long->id);
    channel.send(McpReply{jsonrpc_error_response(named ? *too_long->id : nlohmann::json(), -32600,
                                                 "MCP input frame exceeds limit")});
    return true;
  }
  auto* text = std::get_if<McpLineText>(&line);
  if (!text) return false;
  if (is_blank_line(text->bytes)) return true;
  auto value = parse_mcp_value(text->bytes);
  if (!value) {
    channel.send(McpReply{jsonrpc_error_response(nullptr, -32700, "invalid JSON-RPC input")});
    return true;
  }
  return channel.send(McpParsed{std::move(*value)});
}

}  // namespace

void run_mcp_reader(BufferedReader& reader, McpInboundChannel& channel) {
  while (handle_line(read_mcp_line(reader), channel)) {
  }
  channel.close_sender();
}

void run_mcp_socket_reader(int socket_fd, BufferedReader& reader, McpInboundChannel& channel) {
  run_mcp_reader(reader, channel);
  ::close(socket_fd);
}

}  // namespace velbrin::agent_bridge_mcp
