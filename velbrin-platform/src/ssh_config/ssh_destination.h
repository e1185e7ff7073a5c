#pragma once

// A typed SSH destination for folder browsing: a host, a user and a port, nothing else. Text that
// would need a shell, another OpenSSH option or a URL is refused with a sentence that points at
// configuration aliases instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::ssh_config {

struct SshDestination {
  std::string host;  // never empty, never starting with "-"; IPv6 keeps its brackets
  std::string user;  // empty: none given
  std::optional<std::uint16_t> port;
  friend bool operator==(const SshDestination&, const SshDestination&) = default;
};

// "host", "user@host:port", "[::1]:22", or a pasted "ssh -l user -p port host"; else the reason.
expected<SshDestination, std::string> parse_ssh_destination(std::string_view text);

// Decimal digits (one leading "+" allowed) from 1 to 65535.
expected<std::uint16_t, std::string> check_destination_port(std::string_view text);

// Empty, starting with "-" or holding "@": the reason; else nothing.
std::optional<std::string> check_destination_user(std::string_view user);

}  // namespace velbrin::ssh_config
