#pragma once

// The agent bridge attach mode: relays an agent's MCP stdio to the desktop bridge's loopback
// listener after the secret line.

namespace velbrin::attach {

// 0 once the bridge has ended the relay, 2 after a setup failure (one diagnostic line).
int run_agent_bridge_attach();

}  // namespace velbrin::attach
