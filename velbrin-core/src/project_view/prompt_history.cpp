/*
 * Gathers the earlier prompts of a project from the local files of Claude Code or Codex and
 * prepares them for display. load_local_prompt_history picks the reader by agent kind, and every
 * result passes through finish_prompt_history, which trims, limits and reverses it. Until that
 * last step the lists are handled as oldest first, and cutting the front to drop the oldest
 * prompts relies on this.
 */
#include "project_view/prompt_history.h"

#include <algorithm>
#include <system_error>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "project_view/claude_code/claude_settings.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/codex/codex_store.h"
#include "project_view/display_text.h"
#include "project_view/file_windows.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;

// history.jsonl and rollouts are read whole; anything past this is not a history of prompts.
constexpr std::uintmax_t kHistoryFileLimit = 64u << 20;

struct Rollout {
  fs::path path;
  fs::file_time_type written;
};

// Walks the folder tree with an explicit stack and returns the most recently written rollouts,
// oldest of them first. Folders that can't be opened are skipped, so a missing sessions folder
// gives an empty list.
std::vector<Rollout> newest_rollouts(const fs::path& sessions) {
  std::vector<Rollout> found;
  std::vector<fs::path> stack = {sessions};
  while (!stack.empty()) {
    const fs::path folder = std::move(stack.back());
    stack.pop_back();
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) continue;
    for (const fs::directory_entry& entry : entries) {
      std::error_code type_error;
      // Linked folders are not entered, so a link back to a parent can't make the walk endless.
      if (entry.is_directory(type_error) && !entry.is_symlink(type_error)) {
        stack.push_back(entry.path());
      } else if (is_listed_rollout(entry.path())) {
        const fs::file_time_type written = entry.last_write_time(type_error);
        if (!type_error) found.push_back({entry.path(), written});
      }
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Rollout& a, const Rollout& b) { return a.written < b.written; });
  // The sort is ascending, so erasing from the front leaves the newest files.
  if (found.size() > kPromptHistoryRollouts) found.erase(found.begin(), found.end() - kPromptHistoryRollouts);
  return found;
}

std::vector<PromptEntry> codex_history(const fs::path& home, std::string_view project_path,
                                       bool keep_slash_commands) {
  const std::string project_key = path_compare_key(project_path);
  std::vector<PromptEntry> entries;
  for (const Rollout& rollout : newest_rollouts(home / "sessions")) {
    const std::optional<std::string> cwd = read_rollout_cwd(rollout.path);
    // The folder is checked before the whole file is read, which spares reading the rollouts of
    // other projects.
    if (!cwd || path_compare_key(*cwd) != project_key) continue;
    const std::string name = rollout.path.filename().string();
    const std::optional<std::string> id =
        is_valid_utf8(name) ? rollout_id_from_file_name(name) : std::nullopt;
    // A file that yields no text is treated as empty and adds no prompts, without stopping the
    // others.
    const std::string text = read_bounded_file(rollout.path, kHistoryFileLimit).value_or("");
    for (PromptEntry& entry : codex_prompt_history(utf8_lossy(text), keep_slash_commands)) {
      entry.session_id = id;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

}  // namespace

// Removes blank prompts and repeats that directly follow each other: "a", " a ", "b", "a" becomes
// "a", "b", "a". The first entry of a run stays, with its time and session. With a limit of 2, the
// last two, "b" and "a", remain.
std::vector<PromptEntry> collapse_prompt_history(std::vector<PromptEntry> entries, std::size_t limit) {
  std::vector<PromptEntry> kept;
  for (PromptEntry& entry : entries) {
    // Trimming comes first, so prompts that differ only in outer white space count as repeats.
    entry.text = std::string(trim_unicode_white_space(entry.text));
    if (entry.text.empty() || (!kept.empty() && kept.back().text == entry.text)) continue;
    kept.push_back(std::move(entry));
  }
  if (kept.size() > limit) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(limit));
  return kept;
}

// Another agent kind, or a folder that is not set, gives an empty history.
std::vector<PromptEntry> load_local_prompt_history(bool keep_slash_commands, AgentKind kind,
                                                   const PromptHistoryFolders& folders,
                                                   std::string_view project_path) {
  std::vector<PromptEntry> gathered;
  if (kind == AgentKind::ClaudeCode && folders.claude_dir) {
    const std::string text =
        read_bounded_file(*folders.claude_dir / "history.jsonl", kHistoryFileLimit).value_or("");
    gathered = claude_prompt_history(utf8_lossy(text), project_path, keep_slash_commands);
  } else if (kind == AgentKind::Codex && folders.codex_home) {
    gathered = codex_history(*folders.codex_home, project_path, keep_slash_commands);
  }
  return finish_prompt_history(keep_slash_commands, std::move(gathered));
}

// Expects the oldest prompt first and returns the newest first. When slash commands are kept,
// repeats stay too; otherwise collapse_prompt_history removes adjacent ones.
std::vector<PromptEntry> finish_prompt_history(bool keep_slash_commands, std::vector<PromptEntry> gathered) {
  std::vector<PromptEntry> cleaned;
  if (keep_slash_commands) {
    for (PromptEntry& entry : gathered) {
      entry.text = std::string(trim_unicode_white_space(entry.text));
      if (!entry.text.empty()) cleaned.push_back(std::move(entry));
    }
    if (cleaned.size() > kPromptHistoryLimit) {
      cleaned.erase(cleaned.begin(), cleaned.end() - static_cast<std::ptrdiff_t>(kPromptHistoryLimit));
    }
  } else {
    cleaned = collapse_prompt_history(std::move(gathered), kPromptHistoryLimit);
  }
  // Has to come after the limit is applied, since both branches cut from the front, where the
  // oldest prompts are.
  std::reverse(cleaned.begin(), cleaned.end());
  return cleaned;
}

}  // namespace velbrin::project_view
