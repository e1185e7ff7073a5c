#pragma once

// `--agent-bridge-mcp`: opens a bridge room, writes the executor's invite to standard error and
// serves the bridge's MCP tools on standard input and output until the agent closes its input.

#include <string>

#include "base/expected.h"

namespace velbrin::bridge {

// The process's exit code: 0 when the agent closed its input, 2 after a failure.
int run_agent_bridge_mcp(const std::string& broker_url, bool allow_loopback);

// Success when the agent closed its input; the failure text otherwise.
expected<void, std::string> run_bridge_host_stdio(const std::string& broker_url, bool allow_loopback);

}  // namespace velbrin::bridge
