/*
 * Compares ledger states and keeps the look-up tables of LedgerIndex in step with the runs,
 * messages and decisions they are derived from. Equality walks the members and leaves the index
 * out, since it can be rebuilt from them. Runs and messages are indexed under keys taken from
 * their own fields, and removal works out the same keys again, so it needs the value as it was
 * when added. Committed decisions have no such removal here; rebuild_ledger_index starts over from
 * an empty index.
 */
#include "ledger/ledger_state.h"

#include <limits>

#include "ledger/ledger_text.h"

namespace velbrin::manager {

ManagerLedgerState clone_ledger_state(const ManagerLedgerState& state) { return state; }

DecisionOutcome clone_operation_outcome(const DecisionOutcome& outcome) { return outcome; }

std::vector<Change> clone_changes(const std::vector<Change>& changes) { return changes; }

bool manager_session_launch_equals(const ManagerSessionLaunch& a, const ManagerSessionLaunch& b) {
  return a.session == b.session && a.agent == b.agent && a.directory == b.directory &&
         paths_equal(a.workspace.native(), b.workspace.native());
}

namespace {

// ManagerSession has no operator==, so its fields are compared by hand and a new field must be
// added here to count. Two absent sessions are equal.
bool sessions_equal(const std::optional<ManagerSession>& a, const std::optional<ManagerSession>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return manager_session_launch_equals(a->launch, b->launch) && a->begun_by == b->begun_by &&
         a->child_pid == b->child_pid && a->binding_observed == b->binding_observed &&
         a->child_exit_observed == b->child_exit_observed;
}

// Changes compare member by member; a Manager session launch's workspace compares as a path.
bool changes_equal(const Change& a, const Change& b) {
  const auto* la = std::get_if<change::BeginManagerSession>(&a);
  const auto* lb = std::get_if<change::BeginManagerSession>(&b);
  // When only one side begins a session, the variants hold different alternatives and the
  // comparison below yields false.
  if (la && lb) return manager_session_launch_equals(la->launch, lb->launch);
  return a == b;
}

// Entries before `first` are skipped, but the sizes are still compared, which keeps b[i] in range.
// With first = 5 and six decisions on both sides only the last one is looked at.
bool decisions_equal(const std::vector<DecisionRequest>& a, const std::vector<DecisionRequest>& b,
                     std::size_t first) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = first; i < a.size(); ++i) {
    const DecisionRequest& x = a[i];
    const DecisionRequest& y = b[i];
    if (x.source_event != y.source_event || x.operation_id != y.operation_id ||
        x.expected_revision != y.expected_revision || x.rationale != y.rationale ||
        x.changes.size() != y.changes.size())
      return false;
    for (std::size_t j = 0; j < x.changes.size(); ++j)
      if (!changes_equal(x.changes[j], y.changes[j])) return false;
  }
  return true;
}

}  // namespace

bool ledger_state_equals(const ManagerLedgerState& a, const ManagerLedgerState& b,
                         std::size_t known_equal_decisions) {
  // Journals of different lengths are told apart before any table is walked.
  return a.decisions.size() == b.decisions.size() && a.goals == b.goals && a.tasks == b.tasks &&
         a.runs == b.runs && sessions_equal(a.manager_session, b.manager_session) &&
         a.messages == b.messages && a.outcomes == b.outcomes &&
         decisions_equal(a.decisions, b.decisions, known_equal_decisions);
}

std::optional<DecisionOutcome> find_operation(const ManagerLedgerState& state,
                                              std::string_view source_event) {
  auto it = state.outcomes.find(source_event);
  if (it == state.outcomes.end()) return std::nullopt;
  return clone_operation_outcome(it->second);
}

std::uint64_t local_native_launch_attempts(const ManagerLedgerState& state) {
  // A Manager session counts as one attempt whether or not a child process id was recorded. The
  // sum stops at the maximum instead of wrapping to zero.
  std::uint64_t count = state.manager_session ? 1 : 0;
  for (const auto& [id, run] : state.runs) {
    if (run.is_local() && run.native_launch_attempted && count != std::numeric_limits<std::uint64_t>::max())
      ++count;
  }
  return count;
}

// Files a run under its task, its launch, its native session if known, and bound_runs if it has a
// local directory. Before one of these fields changes, the run has to be unindexed with its old
// value and then indexed again, or the old key keeps pointing at it.
void index_run(LedgerIndex& index, const std::string& run_id, const Run& run) {
  index.runs_by_task[run.task_id].insert(run_id);
  index.runs_by_launch[run.session.launch_id].insert(run_id);
  if (run.session.native_session_id)
    index.runs_by_native_session[*run.session.native_session_id].insert(run_id);
  if (run.local_directory) index.bound_runs.insert(run_id);
}

namespace {
void erase_from(std::map<std::string, std::set<std::string>, std::less<>>& map, const std::string& key,
                const std::string& value) {
  auto it = map.find(key);
  if (it == map.end()) return;
  it->second.erase(value);
  if (it->second.empty()) map.erase(it);
}

const std::string* cancelled_run(const ManagerMessage& message) {
  if (!std::holds_alternative<message_kind::CancelRequest>(message.draft.kind)) return nullptr;
  const auto& run = message.draft.attribution.run;
  return run ? &run->run_id : nullptr;
}
}  // namespace

void unindex_run(LedgerIndex& index, const std::string& run_id, const Run& run) {
  erase_from(index.runs_by_task, run.task_id, run_id);
  erase_from(index.runs_by_launch, run.session.launch_id, run_id);
  if (run.session.native_session_id)
    erase_from(index.runs_by_native_session, *run.session.native_session_id, run_id);
  index.bound_runs.erase(run_id);
}

// A run keeps at most one cancellation request, so removing the entry of the one request undone
// is exact.
void index_message(LedgerIndex& index, const ManagerMessage& message) {
  if (const std::string* run = cancelled_run(message)) index.cancelled_runs.insert(*run);
}

void unindex_message(LedgerIndex& index, const ManagerMessage& message) {
  if (const std::string* run = cancelled_run(message)) index.cancelled_runs.erase(*run);
}

// `position` is the index in state.decisions, counted from zero. If decision 3 accepts revision 2
// of task T in its second change, the pair (3, 1) is appended under (T, 2). Calling this twice for
// one decision would store the pair twice.
void index_committed_decision(LedgerIndex& index, const DecisionRequest& decision, std::size_t position) {
  index.operation_ids.insert(decision.operation_id);
  for (std::size_t i = 0; i < decision.changes.size(); ++i) {
    const Change& change = decision.changes[i];
    if (const auto* accept = std::get_if<change::AcceptTask>(&change))
      index.acceptances[{accept->task_id, accept->task_revision}].emplace_back(position, i);
    else if (std::holds_alternative<change::ReviseTaskDependencies>(change))
      index.has_dependency_revisions = true;
  }
}

void rebuild_ledger_index(ManagerLedgerState& state) {
  // Clearing first drops entries whose run or message is gone and resets has_dependency_revisions,
  // which indexing only ever sets. Decisions are walked in commit order, so each acceptance list
  // comes out ascending.
  state.index = {};
  for (const auto& [id, run] : state.runs) index_run(state.index, id, run);
  for (const auto& [id, message] : state.messages) index_message(state.index, message);
  for (std::size_t i = 0; i < state.decisions.size(); ++i)
    index_committed_decision(state.index, state.decisions[i], i);
}

}  // namespace velbrin::manager
