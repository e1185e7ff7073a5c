#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ledger/ledger_error.h"
#include "ledger/working_state.h"

namespace velbrin::manager {

using PreparedRuns = std::vector<std::pair<std::string, std::string>>;

// What one change is applied with: the working state, the decision it belongs to and the
// decision's growing list of prepared runs.
struct ChangeContext {
  WorkingState& w;
  const DecisionRequest& decision;
  PreparedRuns& prepared_runs;
};

LedgerResult<> apply_change(ChangeContext& ctx, const Change& change);

// The rule of each variant.
LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareCommandRun& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::NativeCommand& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::BeginManagerSession& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::RecordManagerSessionChild& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ObserveManagerSessionBinding& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ObserveManagerSessionExit& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::CreateGoal& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::CreateTask& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ReviseTask& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ReviseTaskDependencies& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareRun& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareOwnedLocalRun& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::PrepareReceiptAwareLocalRun& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::RetireUnattemptedRun& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::BindLocalDirectory& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::RegisterReceiptLocation& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ConfirmReceiptLocation& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::BeginNativeLaunch& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::RecordDelivery& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::NativeInput& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ObserveClaudeTurn& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::Message& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::Started& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::Report& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ConfirmStopped& c);
LedgerResult<> apply_rule(ChangeContext& ctx, const change::AcceptTask& c);

// The first run of a task in run-id order that is neither retired nor confirmed stopped: the run
// that still holds the task's execution (new runs and execution previews are refused while it does).
const std::pair<const std::string, Run>* live_run_of_task(const ManagerLedgerState& state,
                                                          std::string_view task_id);

// Appends one revision to a task; absent dependencies keep the latest list.
LedgerResult<> append_task_revision(WorkingState& w, const std::string& task_id, const TaskSpec& spec,
                                    std::optional<std::vector<TaskDependency>> dependencies);

// Checks of one run against a receipt location intent or a created receipt directory; both
// store their result on success.
LedgerResult<> check_receipt_location(Run& run, const ReceiptLocationIntent& intent);
LedgerResult<> check_receipt_directory_creation(Run& run, const LocalDirectoryIdentity& directory);
LedgerResult<> check_claude_turn(Run& run, const ClaudeTurnEvent& event);

}  // namespace velbrin::manager
