#pragma once

// The computer-use MCP server: the framed MCP loop (handshake, request ids, cancellation) over the
// computer-use tools, diagnostics on the error stream. A wait and a scroll run off the reading
// thread, so every other call, "ping" and cancellations are served while they run; the other tools
// run on the reading thread, one at a time. When the input ends they are stopped, so the server
// ends with its client.

#include <iosfwd>

#include "agent_bridge_mcp/mcp_line.h"
#include "base/expected.h"
#include "computer_use/desktop_operations.h"
#include "manager_mcp/framed_server.h"

namespace velbrin::computer_use {

// Serves until the input ends (success), a read fails or the output cannot be written.
expected<void, std::string> serve_computer_use_mcp(agent_bridge_mcp::BufferedReader& input,
                                                   const manager::McpLineSink& output,
                                                   std::ostream& diagnostics, DesktopOperations& desktop);

// The run mode: standard input and output against the X display; the exit code (always 0).
int run_computer_use_mcp();

}  // namespace velbrin::computer_use
