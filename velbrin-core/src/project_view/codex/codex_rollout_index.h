#pragma once

// What is known of one Codex home's rollout tree: every rollout's head and working folder, the
// rollout of each session id, the folders scanned with their modification times and the last
// status of each sub-agent rollout. A refresh revisits only folders whose time changed and
// rollouts whose first line could not be read before.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "project_view/codex/codex_rollout_head.h"
#include "project_view/session_activity.h"

namespace velbrin::project_view {

struct CodexIndexEntry {
  CodexRolloutHead head;
  std::optional<std::string> cwd;
};

class CodexRolloutIndex {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kThrottle = std::chrono::milliseconds(500);

  // A throttled refresh does nothing within 500 ms of the previous one.
  void refresh(const std::filesystem::path& home, bool throttled);

  // The stored head with the file's current size; none once the file is gone.
  std::optional<CodexRolloutHead> head_for_path(const std::filesystem::path& rollout) const;
  // The status of every indexed sub-agent rollout of the parent, recomputed only for rollouts
  // whose size or modification time changed.
  std::vector<AgentThreadStatus> child_thread_statuses(const std::string& parent_id);

  const std::map<std::string, std::filesystem::path>& paths_by_id() const { return paths_by_id_; }
  const std::map<std::filesystem::path, CodexIndexEntry>& entries() const { return heads_; }

 private:
  struct CachedStatus {
    AgentThreadStatus status;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
  };

  void scan_tree(const std::filesystem::path& folder);
  std::vector<std::filesystem::path> scan_folder(const std::filesystem::path& folder);
  void index_file(const std::filesystem::path& rollout);

  std::map<std::filesystem::path, std::optional<std::filesystem::file_time_type>> scanned_folders_;
  std::set<std::filesystem::path> real_folders_;  // scanned folders with links resolved
  std::set<std::filesystem::path> indexed_files_;
  std::set<std::filesystem::path> pending_files_;
  std::map<std::filesystem::path, CodexIndexEntry> heads_;
  std::map<std::string, std::filesystem::path> paths_by_id_;
  std::map<std::filesystem::path, CachedStatus> thread_status_cache_;
  std::optional<Clock::time_point> last_refresh_;
};

// One index per Codex home behind one lock; the caller keeps the registry for the process and
// holds the lock for a whole refresh-and-query sequence.
class CodexRolloutRegistry {
 public:
  template <class Query>
  auto with_index(const std::filesystem::path& home, Query&& query) {
    std::lock_guard lock(mutex_);
    return query(indexes_[home]);
  }

 private:
  std::mutex mutex_;
  std::map<std::filesystem::path, CodexRolloutIndex> indexes_;
};

// A candidate for a freshly launched session of the project: not a sub-agent, not known before
// the launch, started at or after the cutoff.
bool is_new_project_rollout(const CodexIndexEntry& entry, std::string_view project,
                            const std::set<std::string>& baseline, std::int64_t cutoff_ms);
bool is_recent_rollout(const CodexIndexEntry& entry, const std::set<std::string>& excluded,
                       std::int64_t cutoff_ms);

}  // namespace velbrin::project_view
