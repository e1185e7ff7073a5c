#pragma once

// Every outgoing message of one MCP client, one whole line at a time.

#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/expected.h"

namespace velbrin::agent_bridge_mcp {

inline constexpr std::size_t kMcpResponseLimit = 2097152;

// Standard output or the write side of the attachment socket; shared by every task that answers
// the client, so lines never interleave.
class McpWriter {
 public:
  explicit McpWriter(int fd) : fd_(fd) {}
  expected<void, std::string> write_line(const std::string& text);

 private:
  std::mutex mutex_;
  int fd_;
};

// A message whose text exceeds the limit is replaced by a -32603 error with id null.
expected<void, std::string> write_mcp_response(McpWriter& writer, const nlohmann::json& message);

}  // namespace velbrin::agent_bridge_mcp
