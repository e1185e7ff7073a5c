#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "manager_records/ledger_records.h"

namespace velbrin::manager {

struct Goal {
  std::string objective;
  std::string acceptance;
  friend bool operator==(const Goal&, const Goal&) = default;
};

enum class TaskPhase : std::uint8_t { ready, dispatching, executing, awaiting_acceptance, accepted };

struct Task {
  std::string project_id;
  std::vector<TaskSpec> spec_revisions;
  std::vector<std::vector<TaskDependency>> dependency_revisions;
  std::optional<std::string> goal_id;
  std::optional<std::string> latest_run;
  std::optional<std::string> acceptance_evidence;
  TaskPhase phase = TaskPhase::ready;

  std::uint64_t current_revision() const { return spec_revisions.size(); }
  friend bool operator==(const Task&, const Task&) = default;
};

enum class RunOrigin : std::uint8_t { LegacyUnknown, OwnedFreshLocalClaude, OwnedFreshLocalCommand };

enum class CommandPhase : std::uint8_t { prepared, writing, written, uncertain };

struct NativeCommandState {
  CommandPhase phase = CommandPhase::prepared;
  std::optional<std::uint32_t> pid;
  std::optional<std::string> native_session_id;
  bool exited = false;
  std::optional<std::int32_t> exit_code;
  std::optional<std::string> failure;
  friend bool operator==(const NativeCommandState&, const NativeCommandState&) = default;
};

enum class InputPhase : std::uint8_t { Writing, Written, Consumed, Submitting, Submitted, Uncertain };

struct NativeInputControl {
  ControlStamp control;
  std::string readiness_evidence;
  std::optional<std::string> evidence;
  std::optional<std::string> reason;
  InputPhase phase = InputPhase::Writing;
  friend bool operator==(const NativeInputControl&, const NativeInputControl&) = default;
};

struct ClaudePromptObservation {
  ControlStamp control;
  std::string prompt;
  friend bool operator==(const ClaudePromptObservation&, const ClaudePromptObservation&) = default;
};

// An accepted dependency: the producer revision, the run whose acceptance counts and the
// decision that accepted it.
struct DependencyAcceptance {
  std::string task_id;
  std::uint64_t task_revision = 0;
  RunRef accepted_run;
  std::string acceptance_source;
  friend bool operator==(const DependencyAcceptance&, const DependencyAcceptance&) = default;
};

struct Run {
  LocationSnapshot location;
  std::string task_id;
  std::uint64_t task_revision = 0;
  SessionSnapshot session;
  std::string input;
  RunOrigin origin = RunOrigin::LegacyUnknown;
  std::optional<WorkerReceiptProtocol> protocol;
  std::vector<DependencyAcceptance> dependencies_at_prepare;
  std::optional<NativeCommandState> command;
  std::optional<LocalDirectoryIdentity> local_directory;
  std::optional<ReceiptLocationIntent> receipt_location;
  std::optional<LocalDirectoryIdentity> receipt_directory;
  std::optional<std::string> retired_by;
  bool native_launch_attempted = false;
  DeliveryState delivery = DeliveryState::Pending;
  std::optional<NativeInputControl> input_control;
  std::optional<ClaudePromptObservation> claude_prompt_observation;
  std::optional<bool> claude_stop_observation;
  bool started = false;
  std::optional<std::string> report;
  std::optional<std::string> stopped_evidence;

  bool is_local() const { return std::holds_alternative<LocalHost>(location.host); }
  bool is_live() const { return !retired_by && !stopped_evidence; }
  friend bool operator==(const Run&, const Run&) = default;
};

namespace processing {
struct Pending {
  friend bool operator==(const Pending&, const Pending&) = default;
};
struct Resolved {
  std::string source_event;
  friend bool operator==(const Resolved&, const Resolved&) = default;
};
struct Acknowledged {
  std::string source_event;
  friend bool operator==(const Acknowledged&, const Acknowledged&) = default;
};
}  // namespace processing
using MessageProcessing = std::variant<processing::Pending, processing::Resolved, processing::Acknowledged>;

struct ManagerMessage {
  MessageDraft draft;
  std::uint64_t sequence = 0;
  bool received = false;
  MessageProcessing processing;
  friend bool operator==(const ManagerMessage&, const ManagerMessage&) = default;
};

struct ManagerSession {
  ManagerSessionLaunch launch;
  std::string begun_by;
  std::optional<std::uint32_t> child_pid;
  bool binding_observed = false;
  bool child_exit_observed = false;
};

// The stored result of one committed decision.
struct DecisionOutcome {
  std::string source_event;
  std::string operation_id;
  std::vector<std::pair<std::string, std::string>> prepared_runs;
  std::uint64_t revision = 0;
  friend bool operator==(const DecisionOutcome&, const DecisionOutcome&) = default;
};

// Look-up tables derived from the members of the state, so that rules answer without scanning
// the whole ledger. They never take part in equality; every change that alters a member they
// are derived from keeps them in step.
struct LedgerIndex {
  std::map<std::string, std::set<std::string>, std::less<>> runs_by_task;
  std::map<std::string, std::set<std::string>, std::less<>> runs_by_launch;
  std::map<std::string, std::set<std::string>, std::less<>> runs_by_native_session;
  std::set<std::string, std::less<>> cancelled_runs;
  std::set<std::string, std::less<>> bound_runs;  // runs with a local directory
  std::set<std::string, std::less<>> operation_ids;
  // (task id, revision) -> (decision position, change position) of every committed AcceptTask.
  std::map<std::pair<std::string, std::uint64_t>, std::vector<std::pair<std::size_t, std::size_t>>,
           std::less<>>
      acceptances;
  bool has_dependency_revisions = false;
};

// The in-memory ledger of one Manager.
struct ManagerLedgerState {
  std::optional<ManagerSession> manager_session;
  std::vector<DecisionRequest> decisions;
  std::map<std::string, Goal, std::less<>> goals;
  std::map<std::string, Task, std::less<>> tasks;
  std::map<std::string, Run, std::less<>> runs;
  std::map<std::string, ManagerMessage, std::less<>> messages;
  std::map<std::string, DecisionOutcome, std::less<>> outcomes;
  LedgerIndex index;

  std::uint64_t revision() const { return decisions.size(); }
};

// A deep, independent copy.
ManagerLedgerState clone_ledger_state(const ManagerLedgerState& state);
DecisionOutcome clone_operation_outcome(const DecisionOutcome& outcome);
std::vector<Change> clone_changes(const std::vector<Change>& changes);

// Member by member; the Manager session's workspace compares as a path.
// The first `known_equal_decisions` decisions of both are taken as equal without a look.
bool ledger_state_equals(const ManagerLedgerState& a, const ManagerLedgerState& b,
                         std::size_t known_equal_decisions = 0);
bool manager_session_launch_equals(const ManagerSessionLaunch& a, const ManagerSessionLaunch& b);

std::optional<DecisionOutcome> find_operation(const ManagerLedgerState& state, std::string_view source_event);
std::uint64_t local_native_launch_attempts(const ManagerLedgerState& state);

// Rebuilds the look-up tables from the members (used after the members were set directly).
void rebuild_ledger_index(ManagerLedgerState& state);
// Adds one committed decision's entries to the look-up tables.
void index_committed_decision(LedgerIndex& index, const DecisionRequest& decision, std::size_t position);
// Adds or removes one run's entries.
void index_run(LedgerIndex& index, const std::string& run_id, const Run& run);
void unindex_run(LedgerIndex& index, const std::string& run_id, const Run& run);
void index_message(LedgerIndex& index, const ManagerMessage& message);
void unindex_message(LedgerIndex& index, const ManagerMessage& message);

}  // namespace velbrin::manager
