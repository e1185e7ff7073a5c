#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ledger/ledger_state.h"

namespace velbrin::manager {

// A decision's changes are applied to the state in place through this guard, which remembers
// the first value of every entry it hands out for writing. Unless `keep` is called the guard
// puts every remembered value back when it ends, so a refused decision leaves no trace. The
// replay, which drops its whole state on failure, runs without remembering anything.
class WorkingState {
 public:
  WorkingState(ManagerLedgerState& state, bool undo);
  ~WorkingState();
  WorkingState(const WorkingState&) = delete;
  WorkingState& operator=(const WorkingState&) = delete;

  const ManagerLedgerState& view() const { return state_; }

  void insert_goal(const std::string& id, Goal goal);
  void insert_task(const std::string& id, Task task);
  Task& task(const std::string& id);
  void insert_run(const std::string& id, Run run);
  Run& run(const std::string& id);
  void set_local_directory(const std::string& id, LocalDirectoryIdentity identity);
  void insert_message(const std::string& id, ManagerMessage message);
  ManagerMessage& message(const std::string& id);
  std::optional<ManagerSession>& manager_session();

  // Records that `task` gained revision `revision` in this decision.
  void note_new_revision(const std::string& task, std::uint64_t revision);
  // Task id -> first revision added by this decision.
  const std::map<std::string, std::uint64_t, std::less<>>& new_revisions() const { return new_revisions_; }

  void keep() { kept_ = true; }

 private:
  template <class V>
  struct Saved {
    std::vector<std::pair<std::string, std::optional<V>>> entries;
    std::set<std::string, std::less<>> keys;
  };
  template <class V, class Map>
  void save(Saved<V>& saved, Map& map, const std::string& id);
  template <class V, class Map, class Unindex, class Index>
  void restore(Saved<V>& saved, Map& map, Unindex unindex, Index index);

  ManagerLedgerState& state_;
  bool undo_;
  bool kept_ = false;
  Saved<Goal> goals_;
  Saved<Task> tasks_;
  Saved<Run> runs_;
  Saved<ManagerMessage> messages_;
  std::optional<std::optional<ManagerSession>> session_;
  std::map<std::string, std::uint64_t, std::less<>> new_revisions_;
};

}  // namespace velbrin::manager
