/*
 * Answers questions about Codex sessions by combining three sources: the text of a rollout's head
 * and tail, the names in session_index.jsonl and the shared rollout index. Queries on the index
 * run inside with_index, where a refresh comes before the lookup; results are copied out, so
 * sorting and trimming happen after the lock is released. read_codex_session_status ties the
 * sources together for one rollout, while resolve_codex_dock_rollout matches a launched session to
 * its file. codex_busy_line stands apart and works on screen rows alone.
 */
#include "project_view/codex/codex_status.h"

#include <algorithm>
#include <system_error>

#include "base/unicode_text.h"
#include "project_view/codex/codex_store.h"
#include "project_view/file_windows.h"
#include "project_view/json_members.h"
#include "project_view/transcript_text.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStatusHeadBytes = 64 * 1024;
// Tried in this order: the larger window is read only when the smaller one holds no answer.
constexpr std::array<std::size_t, 2> kUsageWindows = {kTailWindowSmall, kTailWindowMedium};
// Tolerance for a record stamped slightly before the launch was noted: with a bound of 10000 ms, a
// rollout started at 8000 still counts and one at 7999 does not.
constexpr std::int64_t kLaunchSlackMs = 2000;
// session_index.jsonl holds one short line per session.
constexpr std::uintmax_t kSessionIndexLimit = 64u << 20;

// The parent of the nearest enclosing "sessions" folder.
std::optional<fs::path> home_of_rollout(const fs::path& rollout) {
  // For /h/sessions/2025/a.jsonl the walk passes the file and 2025, stops at sessions and gives
  // /h.
  for (fs::path at = rollout; !at.empty(); at = at.parent_path()) {
    if (at.filename() == "sessions") {
      if (!at.has_parent_path() || at.parent_path() == at) return std::nullopt;
      return at.parent_path();
    }
    // The parent of a root is the root itself, so without this the loop would not end.
    if (at.parent_path() == at) break;
  }
  return std::nullopt;
}

// Running threads come first, then those with a known update time, then the latest update. Equal
// threads compare false both ways, as sorting requires.
bool newer_first(const AgentThreadStatus& a, const AgentThreadStatus& b) {
  const bool a_running = a.state == AgentThreadState::Running;
  const bool b_running = b.state == AgentThreadState::Running;
  if (a_running != b_running) return a_running;
  if (a.updated_at_ms.has_value() != b.updated_at_ms.has_value()) return a.updated_at_ms.has_value();
  return a.updated_at_ms.value_or(0) > b.updated_at_ms.value_or(0);
}

}  // namespace

std::optional<SessionActivity> read_codex_session_status(CodexRolloutRegistry& registry,
                                                         const fs::path& rollout) {
  const std::optional<std::string> tail = read_codex_tail(rollout);
  if (!tail) return std::nullopt;
  SessionActivity activity;
  activity.action = last_codex_tool_action(*tail);
  activity.task = last_codex_user_message(*tail);
  // In a long session the last prompt can lie before the tail, so the first prompt from the head
  // stands in for it.
  if (!activity.task) {
    if (const std::optional<std::string> head = read_codex_head(rollout, kStatusHeadBytes)) {
      activity.task = first_codex_user_message(*head);
    }
  }
  const std::optional<CodexRolloutHead> head = read_codex_rollout_head(rollout);
  const std::optional<fs::path> home = home_of_rollout(rollout);
  // The name and sub-agents need both the id and the home; without them the activity still carries
  // task and action.
  if (head && home) {
    activity.summary = codex_thread_name_for(*home, head->id);
    activity.subagents = active_codex_child_threads(registry, *home, head->id);
  }
  if (!activity.summary && !activity.task && !activity.action && activity.subagents.empty())
    return std::nullopt;
  return activity;
}

std::optional<std::string> read_codex_thread_name(std::string_view index_text, std::string_view session_id) {
  // An empty id would be found in every line by the text search below.
  if (session_id.empty()) return std::nullopt;
  std::optional<std::string> name;
  for (std::string_view line : text_lines(index_text)) {
    // A cheap text search spares parsing most lines; the parsed id still decides, as the text may
    // occur in another member.
    if (!contains_text(line, session_id)) continue;
    const Json record = parse_json_line(line);
    if (json_string_member(record, "id") != session_id) continue;
    const std::optional<std::string> thread_name = json_string_member(record, "thread_name");
    if (!thread_name) continue;
    const std::string_view trimmed = trim_unicode_white_space(*thread_name);
    // The last usable name wins: after "Fix build" and then "Tests" the result is "Tests", while a
    // later blank name leaves it unchanged.
    if (!trimmed.empty()) name = std::string(trimmed);
  }
  return name;
}

std::optional<std::string> codex_thread_name_for(const fs::path& home, std::string_view session_id) {
  if (session_id.empty()) return std::nullopt;
  const std::optional<std::string> text = read_bounded_file(home / "session_index.jsonl", kSessionIndexLimit);
  if (!text) return std::nullopt;
  return read_codex_thread_name(*text, session_id);
}

std::vector<AgentThreadStatus> active_codex_child_threads(CodexRolloutRegistry& registry,
                                                          const fs::path& home,
                                                          const std::string& parent_id) {
  std::vector<AgentThreadStatus> threads = registry.with_index(home, [&](CodexRolloutIndex& index) {
    index.refresh(home, true);
    return index.child_thread_statuses(parent_id);
  });
  const bool any_running = std::any_of(threads.begin(), threads.end(), [](const AgentThreadStatus& thread) {
    return thread.state == AgentThreadState::Running;
  });
  // Finished threads are shown only beside a running one: with one running and two finished all
  // three are returned, with three finished none.
  if (!any_running) return {};
  std::stable_sort(threads.begin(), threads.end(), newer_first);
  // Cutting after the sort drops finished and older threads first.
  if (threads.size() > kMaxCodexChildThreads) threads.resize(kMaxCodexChildThreads);
  return threads;
}

std::optional<CodexTokenUsage> read_codex_token_usage(const fs::path& rollout) {
  return read_tail_windows(rollout, kUsageWindows, codex_token_usage_in_text);
}

std::optional<CodexThreadSettings> read_codex_thread_settings(const fs::path& rollout) {
  for (std::size_t window : kUsageWindows) {
    const std::optional<std::string> text = read_file_tail(rollout, window);
    // An unreadable file ends the search at once; only text without settings leads on to the
    // larger window.
    if (!text) return std::nullopt;
    if (auto settings = codex_thread_settings_in_text(*text)) return settings;
  }
  return std::nullopt;
}

std::optional<CodexRolloutHead> resolve_codex_dock_rollout(CodexRolloutRegistry& registry,
                                                           const fs::path& home, std::string_view session_id,
                                                           std::string_view project,
                                                           const CodexLaunchWindow& window,
                                                           const std::set<std::string>& excluded) {
  return registry.with_index(home, [&](CodexRolloutIndex& index) -> std::optional<CodexRolloutHead> {
    if (!session_id.empty()) {
      // A known id settles for a throttled refresh, so a file created moments ago may be found
      // only on a later call. The search for a fresh launch below forces a full one.
      index.refresh(home, true);
      const auto found = index.paths_by_id().find(std::string(session_id));
      if (found == index.paths_by_id().end()) return std::nullopt;
      return index.head_for_path(found->second);
    }
    index.refresh(home, false);
    const std::int64_t cutoff = window.not_before_ms - kLaunchSlackMs;
    const CodexIndexEntry* chosen = nullptr;
    for (const auto& [path, entry] : index.entries()) {
      if (!is_new_project_rollout(entry, project, excluded, cutoff)) continue;
      // The upper bound is exclusive: a rollout started exactly at before_ms is left out.
      if (window.before_ms && entry.head.started_at_ms >= *window.before_ms) continue;
      // Entries come in path order, so on equal start times the earliest search keeps the first
      // path and the latest search takes the last.
      if (!chosen || (window.earliest ? entry.head.started_at_ms < chosen->head.started_at_ms
                                      : entry.head.started_at_ms >= chosen->head.started_at_ms))
        chosen = &entry;
    }
    if (!chosen) return std::nullopt;
    // The pointer into the index is valid only under the lock; the head returned is a copy with
    // the current size, or none if the file is gone.
    return index.head_for_path(chosen->head.path);
  });
}

std::optional<fs::path> codex_rollout_path_for_id(CodexRolloutRegistry& registry, const fs::path& home,
                                                  const std::string& session_id) {
  if (session_id.empty()) return std::nullopt;
  return registry.with_index(home, [&](CodexRolloutIndex& index) -> std::optional<fs::path> {
    index.refresh(home, false);
    const auto found = index.paths_by_id().find(session_id);
    if (found == index.paths_by_id().end()) return std::nullopt;
    std::error_code error;
    // The index keeps paths of deleted rollouts, so the file is checked before its path is handed
    // out.
    if (!fs::is_regular_file(found->second, error)) return std::nullopt;
    return found->second;
  });
}

std::vector<CodexRolloutHead> recent_codex_rollouts(CodexRolloutRegistry& registry, const fs::path& home,
                                                    std::int64_t since_ms,
                                                    const std::set<std::string>& excluded) {
  std::vector<CodexRolloutHead> heads = registry.with_index(home, [&](CodexRolloutIndex& index) {
    index.refresh(home, true);
    std::vector<CodexRolloutHead> found;
    for (const auto& [path, entry] : index.entries()) {
      if (is_recent_rollout(entry, excluded, since_ms - kLaunchSlackMs)) found.push_back(entry.head);
    }
    return found;
  });
  // Oldest first; the stable sort leaves rollouts with equal start times in path order.
  std::stable_sort(heads.begin(), heads.end(), [](const CodexRolloutHead& a, const CodexRolloutHead& b) {
    return a.started_at_ms < b.started_at_ms;
  });
  if (heads.size() > kMaxRecentRollouts) heads.resize(kMaxRecentRollouts);
  return heads;
}

std::set<std::string> list_codex_rollouts(const fs::path& home) {
  std::set<std::string> ids;
  collect_rollout_ids(home / "sessions", ids);
  return ids;
}

std::optional<ScreenStatusLine> codex_busy_line(std::span<const std::string> rows) {
  // Searches from the bottom row up, so the lowest matching row wins. The test happens before the
  // decrement, which keeps the unsigned index from wrapping and makes an empty screen give none.
  for (std::size_t row = rows.size(); row-- > 0;) {
    const std::string_view trimmed = trim_unicode_white_space(rows[row]);
    if (trimmed.empty()) continue;
    const std::optional<std::size_t> hint = interrupt_hint_offset(trimmed);
    if (!hint) continue;
    std::string text = text_before_hint(trimmed, *hint);
    // A hint preceded by nothing or by symbols alone does not count, and the search goes on with
    // the row above.
    if (!text.empty() && has_alphabetic(text)) return ScreenStatusLine{row, std::move(text)};
  }
  return std::nullopt;
}

}  // namespace velbrin::project_view
