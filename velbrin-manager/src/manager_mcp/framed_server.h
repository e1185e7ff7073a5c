#pragma once

// The standard-input loop of the Manager MCP servers: one JSON-RPC message per LF-terminated
// line, read and answered synchronously on the calling thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/mcp_line.h"
#include "base/expected.h"

namespace velbrin::manager {

inline constexpr std::size_t kFramedLineLimit = 65536;    // message text, LF not counted
inline constexpr std::size_t kFramedDrainLimit = 131073;  // bytes consumed for one line, LF counted
inline constexpr std::size_t kFramedResponseLimit = 2097152;
inline constexpr std::size_t kSessionRequestIdLimit = 16384;

enum class McpSessionPhase : std::uint8_t { awaiting_initialize, initialized, ready };

struct ManagerMcpSession {
  McpSessionPhase phase = McpSessionPhase::awaiting_initialize;
  std::string protocol_version;            // empty until "initialize" is answered
  std::set<std::string> used_request_ids;  // SHA-256 of each id's compact JSON text
};

// A success response whose "result" is already written as compact JSON: a tool answer that is one
// long text is escaped once by its writer instead of again through the JSON tree. Shared, so an
// answer kept between calls is not copied to be sent.
struct WrittenResponse {
  nlohmann::json id;
  std::shared_ptr<const std::string> result;
};

// What a handler answers: a response object, or a success with its result already written.
using McpReply = std::variant<nlohmann::json, WrittenResponse>;

// Answers one request that passed the loop's checks; `params` is null when absent.
using ManagerMcpHandler = std::function<McpReply(ManagerMcpSession& session, const nlohmann::json& id,
                                                 const std::string& method, const nlohmann::json* params)>;

// Writes one whole line; an error text ends the server.
using McpLineSink = std::function<expected<void, std::string>(std::string_view line)>;

// Success at a clean end of input; an error text for a read failure, "input drain limit",
// "session request limit" or a write failure.
expected<void, std::string> run_framed_mcp_server(agent_bridge_mcp::BufferedReader& input,
                                                  const McpLineSink& output,
                                                  const ManagerMcpHandler& handler);

// A sink over a descriptor (standard output).
McpLineSink fd_line_sink(int fd);

}  // namespace velbrin::manager
