#pragma once

// The per-session status scripts of remote Claude Code and Codex sessions: one ssh round trip
// prints the session files, transcript or rollout tails, git sections and settings, cut apart
// by marker lines. Every value from a target reaches the script quoted and escaped, or only
// when made of letters, digits, "-" and "_".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velbrin::remote {

struct ClaudeRemoteTarget {
  std::string host;
  std::string alt_session_id;
  std::string session_id;
  std::string cwd;
  std::vector<std::string> excluded_session_ids;
  std::optional<std::uint32_t> remote_pid;
  std::uint64_t key = 0;
  std::optional<std::uint16_t> port;
  friend bool operator==(const ClaudeRemoteTarget&, const ClaudeRemoteTarget&) = default;
};

struct CodexRemoteTarget {
  std::optional<std::uint64_t> not_before_ms;
  std::string host;
  std::string session_id;
  std::string cwd;
  std::uint64_t key = 0;
  std::optional<std::uint16_t> port;
  friend bool operator==(const CodexRemoteTarget&, const CodexRemoteTarget&) = default;
};

// None when the target names nothing to look for.
std::optional<std::string> claude_status_script(const ClaudeRemoteTarget& target);
std::optional<std::string> codex_status_script(const CodexRemoteTarget& target);

}  // namespace velbrin::remote
