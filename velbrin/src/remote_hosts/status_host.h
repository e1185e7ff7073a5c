#pragma once

// An SSH host as the status polls reach it: each host is polled, ordered and limited on its own.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace velbrin::remote_hosts {

struct StatusHost {
  std::string destination;
  std::optional<std::uint16_t> port;
  friend auto operator<=>(const StatusHost&, const StatusHost&) = default;
};

}  // namespace velbrin::remote_hosts
