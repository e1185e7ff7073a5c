#include "agent_bridge_mcp/mcp_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/mcp_reader.h"
#include "base/sigpipe_hold.h"

namespace velbrin::agent_bridge_mcp {

expected<void, std::string> McpWriter::write_line(const std::string& text) {
  std::lock_guard lock(mutex_);
  // A client that went away (a closed attachment socket or pipe) is a failed write, never the end
  // of the whole process.
  const SigpipeHold hold;
  std::string line = text + '\n';
  std::size_t done = 0;
  while (done < line.size()) {
    auto count = ::write(fd_, line.data() + done, line.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("MCP stdout write failed: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(count);
  }
  return {};
}

namespace {

std::optional<std::string> compact(const nlohmann::json& message) {
  try {
    return message.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

expected<void, std::string> write_mcp_response(McpWriter& writer, const nlohmann::json& message) {
  auto text = compact(message);
  if (!text) return fail(std::string("MCP response serialization failed"));
  if (text->size() > kMcpResponseLimit) {
    text = compact(jsonrpc_error_response(nullptr, -32603, "MCP response exceeds limit"));
    if (!text) return fail(std::string("MCP error serialization failed"));
  }
  return writer.write_line(*text);
}

}  // namespace velbrin::agent_bridge_mcp
