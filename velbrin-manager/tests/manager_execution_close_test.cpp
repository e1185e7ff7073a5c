/*
 * Covers what can happen to a run after it has been prepared: retiring it, confirming that it
 * stopped, and collecting what it produced. PreparedRun takes a test through preview and run
 * first, so a stored run and its ledger revision are at hand. Retire and confirm both act under
 * the caller's request id, which is why a repeat and a key clash are tested. A separate test pins
 * which changes commit_host_decision refuses, and collection runs against a fake intake whose
 * lanes succeed or fail one by one.
 */
#include <gtest/gtest.h>

#include "manager_execution_test_support.h"
#include "manager_storage/execution_close.h"

namespace velbrin::manager {
namespace {

using namespace execution_testing;

struct PreparedRun : RunFixture {
  ExecutionResult prepared;
  PreparedRun() {
    const ExecutionTicket ticket = preview();
    prepared = execution_run(scope, ticket.request_id, ticket, environment, handler).value();
  }
  // The revision left by preparing the run, not the fixture's earlier ledger_revision; a request
  // with the older one would be stale.
  std::uint64_t ledger() const { return prepared.ledger_revision; }
};

template <class T>
std::string code(const ExecutionResultOr<T>& result) {
  return result ? std::string("<ok>") : std::string(result.error());
}

TEST(ExecutionRetire, CommitsOnceAndReplays) {
  PreparedRun f;
  const RetirePreparationRequest request{"retire-1", 0, f.ledger(), f.prepared.run};
  auto first = execution_retire(f.scope, request);
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(first->historical);
  EXPECT_EQ(first->ledger_revision, f.ledger() + 1);
  // The task is free again: a new preview succeeds.
  EXPECT_TRUE(execution_preview(
      f.scope,
      ExecutionRequest{
          {0, f.ledger() + 1, "t", 1}, ManagerAgentKind::ClaudeCode, ExecutionTransport::interactive},
      f.catalog, f.environment));
  // The request still names the revision from before the first retire, which is now one behind. It
  // succeeds because the stored decision for "retire-1" is found before the revisions are
  // compared.
  auto again = execution_retire(f.scope, request);
  ASSERT_TRUE(again) << again.error();
  EXPECT_TRUE(again->historical);
  EXPECT_EQ(again->run, first->run);
  EXPECT_EQ(again->ledger_revision, first->ledger_revision);
}

TEST(ExecutionRetire, Refusals) {
  PreparedRun f;
  RunRef other_launch = f.prepared.run;
  other_launch.launch_id = "launch-x";
  // Each case spoils one argument of a valid request. A refusal commits nothing, so the ledger
  // revision stays good for the next case.
  const struct {
    RetirePreparationRequest request;
    std::string code;
  } cases[] = {
      {{"bad id", 0, f.ledger(), f.prepared.run}, "invalid_request"},
      {{"r1", 5, f.ledger(), f.prepared.run}, "stale_configuration"},
      {{"r1", 0, 0, f.prepared.run}, "stale_ledger"},
      {{"r1", 0, f.ledger(), other_launch}, "conflict"},
      {{"r1", 0, f.ledger(), RunRef{"nope", 1, "l"}}, "not_found"},
  };
  for (const auto& c : cases) EXPECT_EQ(code(execution_retire(f.scope, c.request)), c.code) << c.code;
}

TEST(ExecutionConfirmStopped, EvidenceAndTheNativeCommandState) {
  PreparedRun f;
  auto request = [&](std::string evidence) {
    return ConfirmStoppedRequest{"stop-1", 0, f.ledger(), f.prepared.run, std::move(evidence)};
  };
  // Evidence made only of white space counts as empty, and this includes the wide space U+3000.
  EXPECT_EQ(code(execution_confirm_stopped(f.scope, request(" \n\t\u3000"))), "invalid_request");
  // 4096 bytes is the longest evidence accepted: 4097 is an invalid request, while 4096 gets as
  // far as the check of the run's state.
  EXPECT_EQ(code(execution_confirm_stopped(f.scope, request(std::string(4097, 'e')))), "invalid_request");
  // The command was prepared but never ran, so nothing says it exited.
  EXPECT_EQ(code(execution_confirm_stopped(f.scope, request(std::string(4096, 'e')))),
            "execution_not_stopped");

  // A retire stored under the stop key is not this command's decision.
  {
    // The storage lock is held through this handle and must be gone before
    // execution_confirm_stopped opens the same Manager, hence the block.
    auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
    ASSERT_TRUE(open);
    const std::string key = "manager-execution-stop:stop-2";
    ASSERT_TRUE(commit_host_decision(
        *open, 0,
        DecisionRequest{key, key, f.ledger(), "why", {change::RetireUnattemptedRun{f.prepared.run}}}));
  }
  // This request also carries a ledger revision that the commit above has made old. The answer is
  // still "conflict", so the stored key is looked at before the revision.
  auto stored = request("checked");
  stored.request_id = "stop-2";
  EXPECT_EQ(code(execution_confirm_stopped(f.scope, stored)), "conflict");
}

TEST(HostDecision, RefusesChangesOfOtherAuthorities) {
  PreparedRun f;
  auto open = open_locked_manager(f.scope.registry_root, f.scope.manager_id);
  ASSERT_TRUE(open);
  const struct {
    Change change;
    std::string text;
  } cases[] = {
      {change::BindLocalDirectory{}, "new directory binding requires the verified registry coordinator"},
      {change::RegisterReceiptLocation{}, "receipt locations require the original host launch registration"},
      {change::NativeCommand{}, "native command facts require an owned runtime"},
      {change::BeginManagerSession{},
       "new Manager actor events require coordinated start or owned runtime observation"},
      {change::PrepareOwnedLocalRun{}, "new owned local intent requires the host identity factory"},
  };
  for (const auto& c : cases) {
    auto refused = commit_host_decision(*open, 0, DecisionRequest{"e", "e", f.ledger(), "why", {c.change}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(storage_error_text(refused.error()), "invalid Manager record: " + c.text);
  }
  // The first group of the table is reported, whatever the order of the changes.
  auto mixed = commit_host_decision(
      *open, 0,
      DecisionRequest{"e", "e", f.ledger(), "why", {change::BindLocalDirectory{}, change::NativeCommand{}}});
  ASSERT_FALSE(mixed);
  EXPECT_EQ(storage_error_text(mixed.error()),
            "invalid Manager record: native command facts require an owned runtime");
}

}  // namespace
}  // namespace velbrin::manager

namespace velbrin::manager {
namespace {

using namespace execution_testing;

class FakeIntake final : public ReceiptIntake {
 public:
  std::optional<std::uint64_t> receipts;
  std::optional<Count> messages;
  Count notifications;
  // Mutable because the intake methods are const. Once a lock attempt fails the flag stays false,
  // since && then skips later attempts.
  mutable bool lock_free_during_lanes = true;

  std::optional<std::uint64_t> collect_receipts(const ManagerScope& s, const RunRef&) const override {
    // The lanes take the storage lock themselves: the collect command must have released it.
    lock_free_during_lanes = lock_free_during_lanes && lock_manager_storage(s.record_path).has_value();
    return receipts;
  }
  std::optional<Count> collect_messages(const ManagerScope&, const RunRef&) const override {
    return messages;
  }
  Count check_notifications(const ManagerScope&, const RunRef&) const override { return notifications; }
};

TEST(ExecutionCollect, ReportsEachLaneApart) {
  PreparedRun f;
  FakeIntake intake;
  intake.receipts = std::nullopt;
  intake.messages = std::nullopt;
  intake.notifications = {2, true};
  auto collected = execution_collect(f.scope, f.prepared.run, intake);
  ASSERT_TRUE(collected) << collected.error();
  EXPECT_TRUE(intake.lock_free_during_lanes);
  EXPECT_EQ(collected->observations,
            (CollectionLane{std::nullopt, WireCode("owned_runtime_unavailable"), false}));
  EXPECT_EQ(collected->receipts,
            (CollectionLane{std::nullopt, WireCode("receipt_intake_unavailable"), false}));
  // Lanes differ in how they show a failed read: receipts carry no count, messages carry 0. The
  // code tells this 0 from a real one.
  EXPECT_EQ(collected->messages, (CollectionLane{0, WireCode("message_intake_unavailable"), false}));
  EXPECT_EQ(collected->notifications, (CollectionLane{2, std::nullopt, true}));

  intake.receipts = 1;
  intake.messages = ReceiptIntake::Count{3, false};
  auto partial = execution_collect(f.scope, f.prepared.run, intake);
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->receipts, (CollectionLane{1, std::nullopt, true}));
  // Three messages were taken in but the lane's flag is false: the count is kept, and the code is
  // the same as when the lane gave nothing at all.
  EXPECT_EQ(partial->messages, (CollectionLane{3, WireCode("message_intake_unavailable"), false}));

  // An unknown run fails the whole call rather than a single lane.
  EXPECT_EQ(execution_collect(f.scope, RunRef{"nope", 1, "l"}, intake).error(), "not_found");
}

}  // namespace
}  // namespace velbrin::manager
