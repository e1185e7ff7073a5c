#pragma once

// Small texts about a terminal session: the status line over a stopped session, the agent footer
// scan for background shells, and the file name of a clicked path.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velbrin::vt {

struct SessionExited {
  std::optional<std::int32_t> exit_code;
  friend bool operator==(const SessionExited&, const SessionExited&) = default;
};
struct SessionSshDisconnected {
  friend bool operator==(const SessionSshDisconnected&, const SessionSshDisconnected&) = default;
};
struct SessionRestartFailed {
  std::string message;
  friend bool operator==(const SessionRestartFailed&, const SessionRestartFailed&) = default;
};
using SessionEndState = std::variant<SessionExited, SessionSshDisconnected, SessionRestartFailed>;

std::string session_status_line(const SessionEndState& state);

struct AgentStatusText {
  std::size_t row = 0;  // index into the rows passed in
  std::string text;
  friend bool operator==(const AgentStatusText&, const AgentStatusText&) = default;
};

// Looks at the bottom six rows (top row first in `rows`) for an agent footer naming the
// background shells it waits for.
std::optional<AgentStatusText> agent_status_text_scan(const std::vector<std::string>& rows);

// The text after the last '/' or '\'.
std::string_view path_file_name(std::string_view path);

}  // namespace velbrin::vt
