#pragma once

// The connecting half of attach mode: the MCP child an agent starts reaches the desktop bridge's
// loopback listener named in its environment and proves itself with the attachment secret.

#include <optional>
#include <string>
#include <string_view>

#include <netinet/in.h>
#include <sys/socket.h>

#include "base/expected.h"
#include "os/child_environment.h"
#include "os/unique_fd.h"

namespace velbrin::bridge_attach {

// Reads the endpoint and secret, connects (at most 10 s) and sends the secret line; the failure
// texts of attach mode. Nothing touches the network before the environment has been judged.
expected<os::UniqueFd, std::string> open_attachment(const os::EnvironmentMap& environment);

struct LoopbackEndpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// "a.b.c.d:port" or "[v6]:port", no names, no blanks; the failure texts of attach mode.
expected<LoopbackEndpoint, std::string> parse_loopback_endpoint(std::string_view text);

}  // namespace velbrin::bridge_attach
