/*
 * Exercises the checks that decide whether an execution may start. The precondition tests build a
 * small record in memory and provoke one refusal after another, so the code returned shows which
 * check comes first. The scope test uses a Manager placed on disk, which is opened by id and then
 * locked. The remaining tests cover how a run reference is matched against stored runs, how a
 * receipt source is derived from names, and which runs still occupy a task.
 */
#include <gtest/gtest.h>

#include "ledger/change_rules.h"

#include "ledger/decision.h"
#include "ledger_test_support.h"
#include "manager_storage/execution_access.h"
#include "manager_storage/text_hash.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
using namespace ledger_testing;

// A record with project "p", task "t" and task "d" that "t" depends on.
WorkspaceSnapshot record_with_tasks() {
  WorkspaceSnapshot record = record_for("/w");
  record.revision = 1;
  record.projects = {{"p", ManagerProject{}}};
  int event = 0;
  // The key serves as both event and operation id, so it has to be new for each commit: "e1", then
  // "e2". The ledger revision is read at the moment of the call because the previous commit has
  // moved it.
  auto commit = [&](std::vector<Change> changes) {
    const std::string key = "e" + std::to_string(++event);
    auto outcome = commit_decision(
        record, 1, DecisionRequest{key, key, record.ledger.revision(), "why", std::move(changes)});
    EXPECT_TRUE(outcome) << (outcome ? "" : manager_error_text(outcome.error()));
  };
  commit({create_task("d"), create_task("t")});
  commit({change::ReviseTaskDependencies{"t", 1, {AcceptedTaskRevision{"d", 1}}}});
  return record;
}

// A pass becomes "<ok>" so that passes and refusals compare as plain strings.
std::string precondition(const WorkspaceSnapshot& record, ExecutionPreviewRequest request) {
  auto checked = check_execution_preconditions(record, request);
  return checked ? "<ok>" : std::string(checked.error());
}

TEST(ExecutionAccess, RequestIdentifiers) {
  EXPECT_TRUE(is_execution_request_id(std::string(128, 'a')));
  EXPECT_TRUE(is_execution_request_id("run-1.A_b"));
  for (const std::string& bad : {std::string(129, 'a'), std::string(), std::string("a b"), std::string("a/b"),
                                 std::string("caf\xc3\xa9")})
    EXPECT_FALSE(is_execution_request_id(bad)) << bad;
}

TEST(ExecutionAccess, PreconditionsInOrder) {
  const WorkspaceSnapshot record = record_with_tasks();
  const std::uint64_t ledger = record.ledger.revision();
  // Both revisions are wrong here, yet only the configuration is reported: it is compared before
  // the ledger, and the ledger before the task revision.
  EXPECT_EQ(precondition(record, {9, 9, "t", 1}), "stale_configuration");
  EXPECT_EQ(precondition(record, {1, 9, "t", 1}), "stale_ledger");
  EXPECT_EQ(precondition(record, {1, ledger, "x", 1}), "not_found");
  EXPECT_EQ(precondition(record, {1, ledger, "t", 0}), "stale_revision");
  // Revising the dependencies made revision 2 the current one.
  EXPECT_EQ(precondition(record, {1, ledger, "t", 1}), "stale_revision");
  EXPECT_EQ(precondition(record, {1, ledger, "t", 2}), "execution_dependencies_pending");
  EXPECT_EQ(precondition(record, {1, ledger, "d", 1}), "<ok>");
  WorkspaceSnapshot unlinked = record;
  unlinked.projects.clear();
  EXPECT_EQ(precondition(unlinked, {1, ledger, "d", 1}), "missing_project");
  WorkspaceSnapshot running = record;
  // Preparing a run moves the ledger by one, so the request below must carry ledger + 1 to get
  // past the ledger check and reach the pending run.
  ASSERT_TRUE(commit_decision(
      running, 1, DecisionRequest{"run", "run", ledger, "why", {change::PrepareRun{request("r", "d")}}}));
  EXPECT_EQ(precondition(running, {1, ledger + 1, "d", 1}), "execution_already_pending");
}

TEST(ExecutionAccess, OpensAndLocksTheScopeOrAnswersWithACode) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  EXPECT_EQ(execution_open_manager("relative", placed.id).error(), "invalid_request");
  EXPECT_EQ(execution_open_manager(folder.path() / "missing", placed.id).error(), "unavailable");
  EXPECT_EQ(execution_open_manager(placed.registry_root, "manager-none").error(), "unavailable");
  auto scope = execution_open_manager(placed.registry_root, placed.id);
  ASSERT_TRUE(scope);
  {
    // The handle keeps the lock until the block ends, so a second attempt answers "busy" even
    // within this process.
    auto open = lock_execution_manager(*scope);
    ASSERT_TRUE(open);
    EXPECT_EQ(lock_execution_manager(*scope).error(), "busy");
  }
  ManagerScope moved = *scope;
  moved.record_path = folder.path() / "elsewhere.json";
  EXPECT_EQ(lock_execution_manager(moved).error(), "scope_changed");
}

TEST(ExecutionAccess, RunReferences) {
  WorkspaceSnapshot record = record_with_tasks();
  const RunRequest prepared = request("r", "d");
  ASSERT_TRUE(commit_decision(
      record, 1,
      DecisionRequest{"run", "run", record.ledger.revision(), "why", {change::PrepareRun{prepared}}}));
  const ManagerScope scope{"/registry", record.id, "/w/.velbrin/manager.json"};
  EXPECT_TRUE(check_run_reference(scope, record.ledger.runs, ref(prepared)));
  EXPECT_EQ(
      check_run_reference(scope, record.ledger.runs, RunRef{"x", 1, prepared.session.launch_id}).error(),
      "not_found");
  // The run id finds the run; the launch id and the task revision must then match it as well. A
  // wrong value in either is a conflict, not a missing run.
  EXPECT_EQ(check_run_reference(scope, record.ledger.runs, RunRef{"r", 1, "other-launch"}).error(),
            "conflict");
  EXPECT_EQ(
      check_run_reference(scope, record.ledger.runs, RunRef{"r", 2, prepared.session.launch_id}).error(),
      "conflict");
}

// "manager-a1" has 10 bytes, "run-1" 5 and "launch-1" 8, which gives "10:manager-a1", "5:run-1"
// and "8:launch-1" joined without a separator. The lengths keep different splits apart: "ab" and
// "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc". The task revision does not enter the
// hash.
TEST(ExecutionAccess, ReceiptSourceIsTheHashOfTheLengthPrefixedNames) {
  EXPECT_EQ(receipt_source("manager-a1", RunRef{"run-1", 1, "launch-1"}),
            "run-" + sha256_hex("10:manager-a15:run-18:launch-1"));
}

}  // namespace
}  // namespace velbrin::manager

namespace velbrin::manager {
namespace {

using namespace ledger_testing;

TEST(PendingExecution, OnlyLiveRunsOfTheTaskHoldIt) {
  ManagerLedgerState state;
  auto add_run = [&](std::string id, std::string task) -> manager::Run& {
    state.index.runs_by_task[task].insert(id);
    manager::Run& run = state.runs[id];
    run.task_id = std::move(task);
    return run;
  };
  add_run("a", "t").retired_by = "retire-1";
  add_run("b", "t").stopped_evidence = "exited";
  EXPECT_EQ(live_run_of_task(state, "t"), nullptr);
  add_run("d", "t").report = "done";  // reported, not yet confirmed stopped
  add_run("c", "t");
  // Task ids are case-sensitive: "T" is another task than "t", so this run does not hold "t".
  add_run("e", "T");
  const auto* live = live_run_of_task(state, "t");
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->first, "c");  // the first in run-id order
  EXPECT_EQ(live_run_of_task(state, "T")->first, "e");
  EXPECT_EQ(live_run_of_task(state, "u"), nullptr);
}

}  // namespace
}  // namespace velbrin::manager
