#pragma once

// The standard-input loop of the framed MCP servers (the Manager servers and the computer-use
// server): one JSON-RPC message per LF-terminated line, read on the calling thread. Replies that
// take long are worked out on one worker thread while the loop reads on, so other requests (ping)
// are served meanwhile and a cancelled request can be stopped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/mcp_line.h"
#include "base/expected.h"

namespace velbrin::manager {

// Message text of one line, LF not counted: room for every request the tool schemas admit (some
// tens of text fields of 64 Ki characters each, escaped). A longer line is drained unkept.
inline constexpr std::size_t kFramedLineLimit = 16 * 1024 * 1024;
inline constexpr std::size_t kFramedResponseLimit = 2097152;

enum class McpSessionPhase : std::uint8_t { awaiting_initialize, initialized, ready };

struct ManagerMcpSession {
  McpSessionPhase phase = McpSessionPhase::awaiting_initialize;
  std::string protocol_version;  // empty until "initialize" is answered
};

// A success response whose "result" is already written as compact JSON: a tool answer that is one
// long text is escaped once by its writer instead of again through the JSON tree. Shared, so an
// answer kept between calls is not copied to be sent.
struct WrittenResponse {
  nlohmann::json id;
  std::shared_ptr<const std::string> result;
};

// A reply ready to be sent: a response object, or a success with its result already written.
using McpAnswer = std::variant<nlohmann::json, WrittenResponse>;

// A reply worked out on the loop's worker, one at a time in the order they came. `stop` is
// requested when the client cancels the request (its answer is then never sent) or when the input
// ends (its answer is still sent).
struct DeferredReply {
  std::function<McpAnswer(std::stop_token stop)> work;
};

using McpReply = std::variant<nlohmann::json, WrittenResponse, DeferredReply>;

// Answers one request that passed the loop's checks; `params` is null when absent.
using ManagerMcpHandler = std::function<McpReply(ManagerMcpSession& session, const nlohmann::json& id,
                                                 const std::string& method, const nlohmann::json* params)>;

// Writes one whole line; an error text ends the server. Called from one thread at a time.
using McpLineSink = std::function<expected<void, std::string>(std::string_view line)>;

// Success at a clean end of input, once every accepted request is answered (deferred replies are
// asked to stop first); an error text for a read failure or a write failure.
expected<void, std::string> run_framed_mcp_server(agent_bridge_mcp::BufferedReader& input,
                                                  const McpLineSink& output,
                                                  const ManagerMcpHandler& handler);

// A sink over a descriptor (standard output).
McpLineSink fd_line_sink(int fd);

}  // namespace velbrin::manager
