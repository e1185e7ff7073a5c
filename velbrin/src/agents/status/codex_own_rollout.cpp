#include "agents/status/codex_own_rollout.h"

#include <string>
#include <system_error>

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;

// Whether `file` is a rollout somewhere below `sessions` (the folders of each day).
bool rollout_below(const fs::path& sessions, const fs::path& file) {
  const std::string name = file.filename().string();
  if (!name.starts_with("rollout-") || !name.ends_with(".jsonl")) return false;
  const fs::path relative = file.lexically_relative(sessions);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::optional<project_view::CodexRolloutHead> own_codex_rollout(const fs::path& home,
                                                                const std::vector<fs::path>& open_files) {
  // The process names its files as the system resolved them.
  std::error_code error;
  const fs::path sessions = fs::weakly_canonical(home / "sessions", error);
  if (error) return std::nullopt;
  std::optional<project_view::CodexRolloutHead> own;
  for (const fs::path& file : open_files) {
    if (!rollout_below(sessions, file)) continue;
    std::optional<project_view::CodexRolloutHead> head = project_view::read_codex_rollout_head(file);
    if (!head || head->origin.thread_source == "subagent") continue;
    if (!own || head->started_at_ms > own->started_at_ms) own = std::move(head);
  }
  return own;
}

}  // namespace velbrin::agents
