#pragma once

// How the remote session listing and status polls reach a host's helper: make sure it is
// installed, forget a host whose helper stopped answering, connect, and write diagnostics.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "helper_proto/helper_connection.h"

namespace velbrin::remote {

struct HelperAccess {
  std::function<bool(const std::string& destination, std::optional<std::uint16_t> port)> ensure;
  std::function<void(const std::string& destination, std::optional<std::uint16_t> port)> forget;
  std::function<expected<helper_proto::HelperConnection, helper_proto::HelperError>(
      const std::string& destination, std::optional<std::uint16_t> port)>
      connect;
  std::function<void(std::string_view line)> error_line;  // always written
  std::function<void(std::string_view line)> debug_line;  // written when remote diagnostics are on
};

}  // namespace velbrin::remote
