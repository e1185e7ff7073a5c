#pragma once

#include <vector>

#include "ledger/ledger_error.h"
#include "ledger/ledger_state.h"
#include "ledger/workspace_record.h"

namespace velbrin::manager {

// Applies one decision; on failure the state is exactly as it was.
LedgerResult<DecisionOutcome> apply_decision(ManagerLedgerState& state, DecisionRequest decision);
// The same for a state being rebuilt, which its caller drops on failure: nothing is kept for
// putting the state back.
LedgerResult<DecisionOutcome> apply_decision_rebuilding(ManagerLedgerState& state, DecisionRequest decision);

// Commits one decision to a Manager record under its expected configuration revision; on
// failure the record is exactly as it was.
ManagerResult<DecisionOutcome> commit_decision(WorkspaceSnapshot& record, std::uint64_t expected_revision,
                                               DecisionRequest decision);

LedgerResult<> check_directory_binding_order(const std::vector<Change>& changes);
LedgerResult<> check_local_directory_start(const ManagerLedgerState& state,
                                           const std::vector<Change>& changes);
LedgerResult<> check_dependency_starts(const ManagerLedgerState& state, const std::vector<Change>& changes);
LedgerResult<> find_retired_run(const ManagerLedgerState& state, const std::vector<Change>& changes);
ManagerResult<> check_linked_project(const ManagerProjectMap& projects, const std::string& project_id);

}  // namespace velbrin::manager
