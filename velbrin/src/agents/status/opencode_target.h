#pragma once

// One OpenCode session the status poll looks for in OpenCode's database.

#include <cstdint>
#include <optional>
#include <string>

namespace velbrin::agents {

struct OpenCodeTarget {
  std::uint64_t session_index = 0;
  std::string directory;                  // the session's working folder
  std::optional<std::string> session_id;  // the OpenCode session id, when known
  std::string title;                      // the pane's terminal title
  std::uint64_t launched_at_ms = 0;       // Unix milliseconds
  friend bool operator==(const OpenCodeTarget&, const OpenCodeTarget&) = default;
};

}  // namespace velbrin::agents
