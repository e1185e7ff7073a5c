#pragma once

// What a session can be started again from, by agent: Claude Code's record carries the working
// folder; Codex's carries nothing.

#include <optional>
#include <string>
#include <variant>

namespace velbrin::pane_table {

namespace launch_record {
struct ClaudeCode {
  std::optional<std::string> cwd;
  friend bool operator==(const ClaudeCode&, const ClaudeCode&) = default;
};
struct Codex {
  friend bool operator==(const Codex&, const Codex&) = default;
};
}  // namespace launch_record

using SessionLaunchRecord = std::variant<launch_record::ClaudeCode, launch_record::Codex>;

}  // namespace velbrin::pane_table
