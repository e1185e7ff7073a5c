#pragma once

// A Codex dock session's status from its rollout: thread name, task, last action, running
// sub-agents, token use and settings; and finding the rollout of a session, also of a fresh one
// whose id is not known yet.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project_view/claude_code/claude_screen.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/codex/codex_rollout_index.h"

namespace velbrin::project_view {

inline constexpr std::size_t kMaxCodexChildThreads = 8;
inline constexpr std::size_t kMaxRecentRollouts = 64;

std::optional<SessionActivity> read_codex_session_status(CodexRolloutRegistry& registry,
                                                         const std::filesystem::path& rollout);

// The last non-blank thread name given to the session in session_index.jsonl.
std::optional<std::string> read_codex_thread_name(std::string_view index_text, std::string_view session_id);
std::optional<std::string> codex_thread_name_for(const std::filesystem::path& home,
                                                 std::string_view session_id);

// The running sub-agents first, most recently updated first, at most eight; none when all ended.
std::vector<AgentThreadStatus> active_codex_child_threads(CodexRolloutRegistry& registry,
                                                          const std::filesystem::path& home,
                                                          const std::string& parent_id);

std::optional<CodexTokenUsage> read_codex_token_usage(const std::filesystem::path& rollout);
std::optional<CodexThreadSettings> read_codex_thread_settings(const std::filesystem::path& rollout);

// When a fresh session's rollout may have begun, in Unix milliseconds: from its launch (less two
// seconds) until the next launch in the same folder, when there is one. With `earliest`, an
// earlier launch in the folder still waits for its rollout, which may begin after this launch's.
struct CodexLaunchWindow {
  std::int64_t not_before_ms = 0;
  std::optional<std::int64_t> before_ms;
  bool earliest = false;
};

// By id when known; else the latest rollout of the project begun within the launch's window
// whose id is not excluded (there before the launch, or another session's); the one begun first
// in it when the window says `earliest`.
std::optional<CodexRolloutHead> resolve_codex_dock_rollout(
    CodexRolloutRegistry& registry, const std::filesystem::path& home, std::string_view session_id,
    std::string_view project, const CodexLaunchWindow& window, const std::set<std::string>& excluded);

std::optional<std::filesystem::path> codex_rollout_path_for_id(CodexRolloutRegistry& registry,
                                                               const std::filesystem::path& home,
                                                               const std::string& session_id);

// The earliest-started (at most 64) non-sub-agent rollouts since `since_ms` less two seconds.
std::vector<CodexRolloutHead> recent_codex_rollouts(CodexRolloutRegistry& registry,
                                                    const std::filesystem::path& home, std::int64_t since_ms,
                                                    const std::set<std::string>& excluded);

// The ids of the rollouts that exist now (recorded before a launch).
std::set<std::string> list_codex_rollouts(const std::filesystem::path& home);

// The lowest row with "esc to interrupt", as the text before the hint.
std::optional<ScreenStatusLine> codex_busy_line(std::span<const std::string> rows);

}  // namespace velbrin::project_view
