#pragma once

// The prompts a user typed into Claude Code or Codex for a project on this machine, newest
// first, for the session-history palette.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "project_view/agent_kind.h"
#include "project_view/prompt_entry.h"

namespace velbrin::project_view {

inline constexpr std::size_t kPromptHistoryLimit = 1000;
inline constexpr std::size_t kPromptHistoryRollouts = 40;

// Texts trimmed, blank entries dropped, an entry equal to the one kept before it dropped, the
// last `limit` kept (oldest first in and out).
std::vector<PromptEntry> collapse_prompt_history(std::vector<PromptEntry> entries, std::size_t limit);

// Where the agents keep their histories on this machine.
struct PromptHistoryFolders {
  std::optional<std::filesystem::path> claude_dir;  // ~/.claude (history.jsonl)
  std::optional<std::filesystem::path> codex_home;  // CODEX_HOME, else ~/.codex
};

// A history read oldest first, as the palette or a session shows it: trimmed, blank entries
// dropped, repeats collapsed unless `keep_slash_commands`, the newest 1,000, newest first.
std::vector<PromptEntry> finish_prompt_history(bool keep_slash_commands, std::vector<PromptEntry> gathered);

// Claude Code's history.jsonl or the 40 most recently written Codex rollouts of the project;
// `keep_slash_commands` also keeps slash commands and repeats. Newest first, at most 1,000.
std::vector<PromptEntry> load_local_prompt_history(bool keep_slash_commands, AgentKind kind,
                                                   const PromptHistoryFolders& folders,
                                                   std::string_view project_path);

}  // namespace velbrin::project_view
