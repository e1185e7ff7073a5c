#pragma once

#include <string>
#include <vector>

#include "ledger/ledger_error.h"
#include "ledger/ledger_state.h"

namespace velbrin::manager {

struct PendingDependency {
  TaskDependency dependency;
  bool superseded = false;
  friend bool operator==(const PendingDependency&, const PendingDependency&) = default;
};

struct DependencyEvaluation {
  std::vector<DependencyAcceptance> accepted;
  std::vector<PendingDependency> pending;
};

// The accepted and pending dependencies of one task revision, judged from the committed journal.
LedgerResult<DependencyEvaluation> evaluate_dependency_acceptance(const ManagerLedgerState& state,
                                                                  std::string_view task_id,
                                                                  std::uint64_t task_revision);
// A prepared run may start only while its task is at the run's revision and its accepted
// dependencies are those it was prepared against.
LedgerResult<> check_dependency_run(const ManagerLedgerState& state, std::string_view run_id);
LedgerResult<const Run*> check_run_receipt_identity(const ManagerLedgerState& state, const RunRef& ref);
bool directory_binding_in_force(const ManagerLedgerState& state);
LedgerResult<> check_recorded_directory_path(const LocalDirectoryIdentity& identity);
bool has_cancellation_request(const ManagerLedgerState& state, std::string_view run_id);
// A local run needs its host-bound directory once bindings are in force or the run is owned.
LedgerResult<> check_host_bound_directory(const ManagerLedgerState& state, const Run& run);

LedgerResult<> check_retire_unattempted(const Run& run, std::string_view run_id,
                                        const ManagerLedgerState& state);
LedgerResult<> check_owned_intent(const RunRequest& request, const ManagerLedgerState& state);
LedgerResult<> check_manager_session_observation(const ManagerLedgerState& state,
                                                 const ManagerSessionRef& session, std::uint32_t pid);

}  // namespace velbrin::manager
