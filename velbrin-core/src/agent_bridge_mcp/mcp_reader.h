#pragma once

// The reader-thread body of the Agent Bridge MCP transport: lines in, parsed values or ready
// error replies out.

#include <memory>
#include <variant>

#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/mcp_line.h"
#include "base/bounded_channel.h"

namespace velbrin::agent_bridge_mcp {

inline constexpr const char* kMcpReaderThreadName = "velbrin-agent-bridge-mcp-stdin";
inline constexpr std::size_t kMcpStdinBufferSize = 8192;

struct McpParsed {
  nlohmann::json value;
};
struct McpReply {
  nlohmann::json response;  // written out unchanged
};
using McpInbound = std::variant<McpParsed, McpReply>;
// Bounded at 16 items: while they wait, the reader stops reading.
inline constexpr std::size_t kMcpChannelCapacity = 16;
using McpInboundChannel = BoundedChannel<McpInbound>;

// {"error":{"code":C,"message":M},"id":I,"jsonrpc":"2.0"}
nlohmann::json jsonrpc_error_response(const nlohmann::json& id, int code, std::string_view message);

// Reads until end of input, a read failure or a refused post of a parsed value; closes the
// channel's sending side on the way out.
void run_mcp_reader(BufferedReader& reader, McpInboundChannel& channel);

// The socket variant: closes the socket when it stops.
void run_mcp_socket_reader(int socket_fd, BufferedReader& reader, McpInboundChannel& channel);

}  // namespace velbrin::agent_bridge_mcp
