/*
 * Applies changes to a ledger state in place while remembering what they replace. The insert and
 * access methods call save before a map entry is written, and the destructor hands the saved
 * values to restore unless the changes were kept or undo is off. Runs and messages also have
 * entries in state_.index, so restoring them updates the index together with the map.
 */
#include "ledger/working_state.h"

namespace velbrin::manager {

WorkingState::WorkingState(ManagerLedgerState& state, bool undo) : state_(state), undo_(undo) {}

template <class V, class Map>
void WorkingState::save(Saved<V>& saved, Map& map, const std::string& id) {
  // Only the value from before the first write counts; saving again would replace it with one this
  // guard has already changed.
  if (!undo_ || saved.keys.contains(id)) return;
  saved.keys.insert(id);
  auto it = map.find(id);
  // An empty optional marks an id that was not in the map, which tells restore to erase it.
  saved.entries.emplace_back(id, it == map.end() ? std::nullopt : std::optional<V>(it->second));
}

template <class V, class Map, class Unindex, class Index>
void WorkingState::restore(Saved<V>& saved, Map& map, Unindex unindex, Index index) {
  for (auto it = saved.entries.rbegin(); it != saved.entries.rend(); ++it) {
    auto current = map.find(it->first);
    if (current == map.end()) continue;
    // Unindexing takes the current value, so it has to run before that value is overwritten or
    // erased.
    unindex(current->first, current->second);
    if (it->second) {
      current->second = std::move(*it->second);
      index(current->first, current->second);
    } else {
      map.erase(current);
    }
  }
}

WorkingState::~WorkingState() {
  if (kept_ || !undo_) return;
  auto nothing = [](const std::string&, const auto&) {};
  restore(goals_, state_.goals, nothing, nothing);
  restore(tasks_, state_.tasks, nothing, nothing);
  restore(
      runs_, state_.runs,
      [this](const std::string& id, const Run& run) { unindex_run(state_.index, id, run); },
      [this](const std::string& id, const Run& run) { index_run(state_.index, id, run); });
  restore(
      messages_, state_.messages,
      [this](const std::string&, const ManagerMessage& m) { unindex_message(state_.index, m); },
      [this](const std::string&, const ManagerMessage& m) { index_message(state_.index, m); });
  // The outer optional tells whether the session was remembered at all. An empty inner one means
  // there was no session, and that is put back too.
  if (session_) state_.manager_session = std::move(*session_);
}

void WorkingState::insert_goal(const std::string& id, Goal goal) {
  save(goals_, state_.goals, id);
  state_.goals.insert_or_assign(id, std::move(goal));
}

void WorkingState::insert_task(const std::string& id, Task task) {
  save(tasks_, state_.tasks, id);
  state_.tasks.insert_or_assign(id, std::move(task));
}

// The id must already be in the map, because the lookup result is used untested. The old value is
// saved first since the caller writes through the returned reference later; run and message work
// the same way.
Task& WorkingState::task(const std::string& id) {
  save(tasks_, state_.tasks, id);
  return state_.tasks.find(id)->second;
}

void WorkingState::insert_run(const std::string& id, Run run) {
  save(runs_, state_.runs, id);
  auto [it, inserted] = state_.runs.insert_or_assign(id, std::move(run));
  index_run(state_.index, id, it->second);
}

void WorkingState::set_local_directory(const std::string& id, LocalDirectoryIdentity identity) {
  run(id).local_directory = std::move(identity);
  state_.index.bound_runs.insert(id);
}

Run& WorkingState::run(const std::string& id) {
  save(runs_, state_.runs, id);
  return state_.runs.find(id)->second;
}

void WorkingState::insert_message(const std::string& id, ManagerMessage message) {
  save(messages_, state_.messages, id);
  auto [it, inserted] = state_.messages.insert_or_assign(id, std::move(message));
  index_message(state_.index, it->second);
}

ManagerMessage& WorkingState::message(const std::string& id) {
  save(messages_, state_.messages, id);
  return state_.messages.find(id)->second;
}

std::optional<ManagerSession>& WorkingState::manager_session() {
  if (undo_ && !session_) session_ = state_.manager_session;
  return state_.manager_session;
}

void WorkingState::note_new_revision(const std::string& task, std::uint64_t revision) {
  // try_emplace keeps the first number: after revisions 4 and 5 of one task the map still holds 4.
  new_revisions_.try_emplace(task, revision);
}

}  // namespace velbrin::manager
