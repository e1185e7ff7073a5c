#pragma once

// Attach mode: the MCP child an agent starts connects to the desktop bridge's loopback listener,
// proves itself with the attachment secret and relays bytes both ways unchanged.

#include <optional>
#include <string>
#include <string_view>

#include <netinet/in.h>
#include <sys/socket.h>

#include "base/expected.h"
#include "os/child_environment.h"

namespace velbrin::bridge_attach {

struct AttachStreams {
  int input = 0;
  int output = 1;
  int diagnostics = 2;
};

// 0 after a relay, 2 after a setup failure (reported as one "[agent-bridge-attach] " line).
int run_agent_bridge_attach(const os::EnvironmentMap& environment, const AttachStreams& streams = {});

struct LoopbackEndpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// "a.b.c.d:port" or "[v6]:port", no names, no blanks; the failure texts of attach mode.
expected<LoopbackEndpoint, std::string> parse_loopback_endpoint(std::string_view text);

}  // namespace velbrin::bridge_attach
