#pragma once

// Claude Code keeps one small file per running process ("sessions/<pid>.json" under its
// configuration folder) naming the session the process works on and its current state.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::project_view {

struct ClaudeProcessSession {
  std::string session_id;  // never empty
  std::uint32_t pid = 0;   // 0 when absent or wider than 32 bits
  std::optional<std::string> cwd;
  std::optional<std::string> status;
  std::optional<std::string> name;
  std::uint64_t updated_at = 0;
  friend bool operator==(const ClaudeProcessSession&, const ClaudeProcessSession&) = default;
};

// CLAUDE_CONFIG_DIR when set (taken as given), else ".claude" in the profile folder; none when
// neither is known.
std::optional<std::filesystem::path> claude_config_dir(
    const std::optional<std::string>& config_dir_variable,
    const std::optional<std::filesystem::path>& profile_dir);

// None when the text has no non-empty "sessionId".
std::optional<ClaudeProcessSession> parse_claude_process_session(std::string_view text);

// Reads "sessions/<pid>.json" under the configuration folder; none when the file is missing,
// unreadable, too large for a session file, not UTF-8, or has no session id.
std::optional<ClaudeProcessSession> claude_process_session(const std::filesystem::path& config_dir,
                                                           std::uint32_t pid);

}  // namespace velbrin::project_view
