#pragma once

// Shell scripts run on an SSH host in one round trip, whose output blocks are cut apart at
// marker lines the script echoes itself.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/io_error.h"
#include "helper_wire/wire_records.h"
#include "os/command_runner.h"

namespace velbrin::remote {

inline constexpr std::string_view kGitMarker = "===VELBRIN-GIT===";
inline constexpr std::string_view kGitUnstagedMarker = "===VELBRIN-GIT-WSTAT===";
inline constexpr std::string_view kGitStagedMarker = "===VELBRIN-GIT-SSTAT===";
inline constexpr std::string_view kGitWorktreeMarker = "===VELBRIN-GIT-WT===";
inline constexpr std::string_view kTxfileMarker = "===VELBRIN-TXFILE:";

// The git blocks of one project folder; empty for an empty folder.
std::string build_git_status_script(std::string_view project_folder);
// Session files of the project among the 40 newest Codex sessions, with their user messages.
std::string codex_prompt_script(std::string_view project_folder);
// Lines of the Claude Code history that name the project.
std::string claude_prompt_script(std::string_view project_folder);

// Runs the script as the remote command, killed after `timeout`; refused in isolated GUI mode.
IoResult<os::CommandOutput> run_ssh_script(const std::string& destination, std::optional<std::uint16_t> port,
                                           const std::string& script, std::chrono::seconds timeout);

// (before, after) the first marker line, or the bare marker; (text, "") without it.
std::pair<std::string_view, std::string_view> split_marker_sections(std::string_view text,
                                                                    std::string_view marker);

// What follows the git marker, read into git facts; none outside a work tree.
std::optional<helper_wire::GitInfoWire> parse_git_status_sections(std::string_view text,
                                                                  std::string_view project_folder);

std::string resolve_remote_git_path(std::string_view base, std::string_view path);

struct TxfileSection {
  std::string name;
  std::string content;
  friend bool operator==(const TxfileSection&, const TxfileSection&) = default;
};
std::vector<TxfileSection> parse_txfile_sections(std::string_view text);

}  // namespace velbrin::remote
