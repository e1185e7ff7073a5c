#pragma once

// Per-session state files: a session id and working folder kept under a session key in
// <data>/sessions/<key>.txt.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::stores {

struct SessionState {
  std::string id;
  std::string cwd;
  friend bool operator==(const SessionState&, const SessionState&) = default;
};

// "id=<id>\n" and "cwd=<cwd>\n", each only when not empty.
std::string render_session_state(const SessionState& state);
SessionState parse_session_state(std::string_view text);

std::optional<std::filesystem::path> session_state_dir();
// Absent for an absent folder or a key outside [a-z0-9_-]+.
std::optional<std::filesystem::path> session_file_path(const std::optional<std::filesystem::path>& folder,
                                                       std::string_view key);
SessionState load_session_state(const std::optional<std::filesystem::path>& folder, std::string_view key);
// Writes nothing for a state without an id.
void save_session_state(const std::optional<std::filesystem::path>& folder, std::string_view key,
                        const SessionState& state);

}  // namespace velbrin::stores
