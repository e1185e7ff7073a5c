/*
 * Keeps an in-memory picture of the tree under home/sessions and answers queries from it. A
 * refresh compares folder times, lists the folders that changed or have no settled time, walks new
 * subfolders and hands new rollouts to index_file, which stores the head and working folder or
 * parks the file as pending to be tried again. Queries see what the last refresh left, so callers
 * refresh first; child_thread_statuses also rereads rollouts that have changed since. No method
 * locks: CodexRolloutRegistry does so around the whole sequence.
 */
#include "project_view/codex/codex_rollout_index.h"

#include <chrono>
#include <system_error>

#include "base/utf8.h"
#include "project_view/codex/codex_rollout.h"
#include "project_view/codex/codex_store.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChildHeadBytes = 4096;

// Folder times tick coarsely on some file systems: a file added within the same tick as the
// last scan leaves the time unchanged, so a time this recent does not vouch for the listing.
constexpr auto kSettledFolderAge = std::chrono::seconds(2);

std::optional<fs::file_time_type> modified_time(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return time;
}

// The folder's time when it can tell later refreshes that the folder is unchanged; taken before
// the listing, so that a file added during the listing changes it.
std::optional<fs::file_time_type> settled_time(const fs::path& folder) {
  const std::optional<fs::file_time_type> time = modified_time(folder);
  // A folder changed 1.5 s ago yields none and is listed again at the next refresh; one changed 5
  // s ago yields its time. A time in the future gives a negative age and so also yields none.
  if (!time || fs::file_time_type::clock::now() - *time < kSettledFolderAge) return std::nullopt;
  return time;
}

// A missing thread_source compares unequal, so such a rollout counts as an ordinary session.
bool is_subagent(const CodexIndexEntry& entry) { return entry.head.origin.thread_source == "subagent"; }

}  // namespace

void CodexRolloutIndex::refresh(const fs::path& home, bool throttled) {
  const Clock::time_point now = Clock::now();
  if (throttled && last_refresh_ && (now < *last_refresh_ || now - *last_refresh_ < kThrottle)) return;
  // Set by unthrottled refreshes too, so a throttled call 200 ms after a forced one does nothing.
  last_refresh_ = now;
  const fs::path root = home / "sessions";
  // Stays empty while the sessions folder cannot be listed, so the full walk is tried again on
  // later refreshes.
  if (scanned_folders_.empty()) {
    scan_tree(root);
  } else {
    // Walks a copy, because the loop erases from scanned_folders_ and scan_folder inserts into it.
    std::vector<std::pair<fs::path, std::optional<fs::file_time_type>>> known(scanned_folders_.begin(),
                                                                              scanned_folders_.end());
    for (const auto& [folder, stored] : known) {
      const std::optional<fs::file_time_type> current = modified_time(folder);
      if (!current) {  // the folder is gone
        scanned_folders_.erase(folder);
        continue;
      }
      // A folder stored without a time never matches here and is listed again.
      if (stored && *stored == *current) continue;
      // scan_folder lists one level and returns just the subfolders not known yet; scan_tree then
      // descends into those. Known subfolders have their own entry in the loop.
      for (const fs::path& added : scan_folder(folder)) scan_tree(added);
    }
  }
  // Copied because index_file removes a rollout from pending_files_ once its head can be read.
  const std::vector<fs::path> pending(pending_files_.begin(), pending_files_.end());
  for (const fs::path& rollout : pending) index_file(rollout);
}

void CodexRolloutIndex::scan_tree(const fs::path& folder) {
  // An explicit stack replaces recursion; a folder is recorded as scanned before its subfolders
  // are taken, which is what stops link cycles.
  std::vector<fs::path> stack = {folder};
  while (!stack.empty()) {
    const fs::path next = std::move(stack.back());
    stack.pop_back();
    for (fs::path& added : scan_folder(next)) stack.push_back(std::move(added));
  }
}

std::vector<fs::path> CodexRolloutIndex::scan_folder(const fs::path& folder) {
  const std::optional<fs::file_time_type> listed_at = settled_time(folder);
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return {};
  std::vector<fs::path> added;
  for (const fs::directory_entry& entry : entries) {
    const fs::path& path = entry.path();
    std::error_code type_error;
    if (fs::is_directory(path, type_error)) {
      // Links to folders are followed; a link back up the tree names a folder already walked.
      const fs::path real = fs::canonical(path, type_error);
      // If the link cannot be resolved, the path alone decides whether the folder is new.
      if (!scanned_folders_.contains(path) && (type_error || !real_folders_.contains(real)))
        added.push_back(path);
      continue;
    }
    if (!is_listed_rollout(path) || indexed_files_.contains(path)) continue;
    const std::string name = path.filename().string();
    if (is_valid_utf8(name)) {
      // The id in the file name makes a rollout findable even while its first line is unreadable.
      // try_emplace leaves an existing mapping alone; index_file later overwrites it with the id
      // from the record.
      if (std::optional<std::string> id = rollout_id_from_file_name(name))
        paths_by_id_.try_emplace(std::move(*id), path);
    }
    index_file(path);
  }
  // Reached only when the folder could be opened; after a failure the old time stays, so a changed
  // folder is tried again.
  scanned_folders_.insert_or_assign(folder, listed_at);
  if (fs::path real = fs::canonical(folder, error); !error) real_folders_.insert(std::move(real));
  return added;
}

void CodexRolloutIndex::index_file(const fs::path& rollout) {
  std::optional<CodexRolloutHead> head = read_codex_rollout_head(rollout);
  if (!head) {
    pending_files_.insert(rollout);
    return;
  }
  std::optional<std::string> cwd = read_rollout_cwd(rollout);
  pending_files_.erase(rollout);
  indexed_files_.insert(rollout);
  // The id is copied here before the next statement moves the head away.
  paths_by_id_.insert_or_assign(head->id, rollout);
  heads_.insert_or_assign(rollout, CodexIndexEntry{std::move(*head), std::move(cwd)});
}

std::optional<CodexRolloutHead> CodexRolloutIndex::head_for_path(const fs::path& rollout) const {
  const auto found = heads_.find(rollout);
  if (found == heads_.end()) return std::nullopt;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(rollout, error);
  if (error) return std::nullopt;
  CodexRolloutHead head = found->second.head;
  head.size_bytes = size;
  return head;
}

std::vector<AgentThreadStatus> CodexRolloutIndex::child_thread_statuses(const std::string& parent_id) {
  std::vector<AgentThreadStatus> statuses;
  for (const auto& [path, entry] : heads_) {
    const std::optional<CodexThreadSpawn>& spawn = entry.head.origin.spawn;
    if (!spawn || spawn->parent_thread_id != parent_id) continue;
    std::error_code error;
    // Size and time are taken before the content is read, so a write during the read makes the
    // next call see a difference and recompute.
    const std::uintmax_t size = fs::file_size(path, error);
    const std::optional<fs::file_time_type> modified = error ? std::nullopt : modified_time(path);
    if (error || !modified) {
      thread_status_cache_.erase(path);
      continue;
    }
    const auto cached = thread_status_cache_.find(path);
    if (cached != thread_status_cache_.end() && cached->second.size == size &&
        cached->second.modified == *modified) {
      statuses.push_back(cached->second.status);
      continue;
    }
    const std::optional<std::string> head = read_codex_head(path, kChildHeadBytes);
    const std::optional<std::string> tail = read_codex_tail(path);
    std::optional<AgentThreadStatus> status;
    // The head supplies the spawn facts, the tail the latest state. The newline keeps a head cut
    // in mid-record from running into the tail's first line.
    if (head && tail) status = codex_thread_status_from_text(*head + "\n" + *tail);
    if (status) {
      thread_status_cache_.insert_or_assign(path, CachedStatus{*status, size, *modified});
      statuses.push_back(std::move(*status));
    } else if (cached != thread_status_cache_.end()) {
      // When the changed file yields no status, the previous one is reported. The cache keeps its
      // old size and time, so the next call tries again.
      statuses.push_back(cached->second.status);
    }
  }
  return statuses;
}

bool is_new_project_rollout(const CodexIndexEntry& entry, std::string_view project,
                            const std::set<std::string>& baseline, std::int64_t cutoff_ms) {
  // A rollout with no known working folder is never a candidate.
  return entry.cwd && same_project_folder(*entry.cwd, project) && !baseline.contains(entry.head.id) &&
         entry.head.started_at_ms >= cutoff_ms && !is_subagent(entry);
}

bool is_recent_rollout(const CodexIndexEntry& entry, const std::set<std::string>& excluded,
                       std::int64_t cutoff_ms) {
  return !excluded.contains(entry.head.id) && entry.head.started_at_ms >= cutoff_ms && !is_subagent(entry);
}

}  // namespace velbrin::project_view
