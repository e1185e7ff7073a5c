#include <gtest/gtest.h>

#include "manager_run_fixture.h"
#include "manager_storage/plan_transaction.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;
namespace pr = plan_request;
namespace po = plan_operation;
using Code = TransactionErrorCode;

// The first Manager of the fixture (project "p" linked, task "t" at revision 1) with a pending
// inbox question "m1" about task "t".
struct PlannedManager {
  TwoManagers m;
  PlanningScope scope;
  MessageRef question;

  PlannedManager() {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    scope = PlanningScope{m.root, m.first.id, open->record_path};
    const MessageAttribution about_t{"t", 1, std::nullopt};
    auto asked = commit_host_decision(
        *open, open->snapshot.revision,
        DecisionRequest{"asked",
                        "asked",
                        open->snapshot.ledger.revision(),
                        "a question",
                        {ledger_testing::append(MessageDraft{"m1", about_t, MessageDirection::Inbox,
                                                             message_kind::Question{}, "which?"})}});
    EXPECT_TRUE(asked) << error_text(asked);
    question = MessageRef{"m1", open->snapshot.ledger.messages.at("m1").sequence, about_t};
  }

  WorkspaceSnapshot record() const {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    return open->snapshot;
  }
  PlanRequest plan(std::string id) const {
    const WorkspaceSnapshot now = record();
    return PlanRequest{
        std::move(id),
        now.revision,
        now.ledger.revision(),
        {pr::CreateGoal{"g", "goal", "met"}, pr::CreateTask{"t2", "g", "p", PlanTaskSpec{"o", "s", "a"}},
         pr::ReviseTask{"t", 1, PlanTaskSpec{"o2", "s2", "a2"}}},
        {question},
        {ResolveAnswer{"m1", "reply-1", "this one"}}};
  }
};

TEST(PlanTransaction, CommitsOnceAndReplaysTheFirstResult) {
  PlannedManager p;
  const PlanRequest request = p.plan("plan-1");
  auto first = handle_manager_plan(p.scope, request);
  ASSERT_TRUE(first) << static_cast<int>(first.error());
  EXPECT_FALSE(first->historical);
  EXPECT_EQ(first->planning_id, "plan-1");
  EXPECT_EQ(first->configuration_revision, request.expected_configuration_revision);
  EXPECT_EQ(first->ledger_revision, request.expected_ledger_revision + 1);
  EXPECT_EQ(first->operations, (std::vector<PlanOperationResult>{po::CreateGoal{"g"}, po::CreateTask{"t2", 1},
                                                                 po::ReviseTask{"t", 2}}));
  EXPECT_EQ(first->resolved, std::vector<MessageRef>{p.question});
  const WorkspaceSnapshot after = p.record();
  ASSERT_EQ(first->queued_answers.size(), 1u);
  EXPECT_EQ(first->queued_answers[0].sequence, after.ledger.messages.at("reply-1").sequence);
  EXPECT_EQ(after.ledger.tasks.at("t").current_revision(), 2u);

  // The same identifier again, whatever else it says, answers with the first result and writes nothing.
  const std::string stored = read_file(p.scope.manager_record_path);
  PlanRequest different = p.plan("plan-1");
  different.operations = {pr::CreateGoal{"other", "x", "y"}};
  different.expected_ledger_revision = 0;
  auto again = handle_manager_plan(p.scope, different);
  ASSERT_TRUE(again) << static_cast<int>(again.error());
  PlanResult expected = *first;
  expected.historical = true;
  EXPECT_EQ(*again, expected);
  EXPECT_EQ(read_file(p.scope.manager_record_path), stored);
}

TEST(PlanTransaction, RefusalsWriteNothing) {
  PlannedManager p;
  const std::string stored = read_file(p.scope.manager_record_path);
  PlanRequest stale = p.plan("plan-stale");
  ++stale.expected_ledger_revision;
  EXPECT_EQ(handle_manager_plan(p.scope, stale).error(), Code::StaleLedger);
  PlanRequest bad_id = p.plan("plan 1");
  EXPECT_EQ(handle_manager_plan(p.scope, bad_id).error(), Code::InvalidRequest);
  EXPECT_EQ(handle_manager_plan(p.scope, p.plan(std::string(129, 'p'))).error(), Code::InvalidRequest);

  PlanningScope relative = p.scope;
  relative.registry_directory = "registry";
  EXPECT_EQ(handle_manager_plan(relative, p.plan("plan-2")).error(), Code::ScopeChanged);
  PlanningScope not_normal = p.scope;
  not_normal.registry_directory = p.scope.registry_directory / ".." / p.scope.registry_directory.filename();
  EXPECT_EQ(handle_manager_plan(not_normal, p.plan("plan-2")).error(), Code::ScopeChanged);
  PlanningScope moved = p.scope;
  moved.manager_record_path = p.scope.manager_record_path.parent_path() / "other.json";
  EXPECT_EQ(handle_manager_plan(moved, p.plan("plan-2")).error(), Code::ScopeChanged);

  // The ledger's own rules refuse at the dry run: a goal that does not exist.
  PlanRequest unknown_goal = p.plan("plan-3");
  unknown_goal.operations = {pr::CreateTask{"t3", "no-goal", "p", PlanTaskSpec{"o", "s", "a"}}};
  unknown_goal.messages.clear();
  unknown_goal.answers.clear();
  EXPECT_EQ(handle_manager_plan(p.scope, unknown_goal).error(), Code::Conflict);

  const PlanRequest longest = p.plan(std::string(128, 'p'));
  {
    const auto held = open_locked_manager(p.m.root, p.m.first.id);
    ASSERT_TRUE(held);
    EXPECT_EQ(handle_manager_plan(p.scope, longest).error(), Code::Busy);
  }
  EXPECT_EQ(read_file(p.scope.manager_record_path), stored);
  EXPECT_TRUE(handle_manager_plan(p.scope, longest).has_value());
}

TEST(PlanTransaction, AReplayOfADecisionOutOfShapeIsAConflict) {
  PlannedManager p;
  ASSERT_TRUE(handle_manager_plan(p.scope, p.plan("plan-1")));
  WorkspaceSnapshot manager = p.record();
  const DecisionRequest stored = manager.ledger.decisions.back();
  EXPECT_TRUE(build_plan_result(manager, stored, "plan-1", true));
  EXPECT_EQ(build_plan_result(manager, stored, "plan-2", true).error(), Code::Conflict);
  DecisionRequest other_rationale = stored;
  other_rationale.rationale = write_plan_record(PlanRecord{1, "plan-1", 0, {po::CreateGoal{"elsewhere"}}});
  EXPECT_EQ(build_plan_result(manager, other_rationale, "plan-1", true).error(), Code::Conflict);
  DecisionRequest unreadable = stored;
  unreadable.rationale = "{}";
  EXPECT_EQ(build_plan_result(manager, unreadable, "plan-1", true).error(), Code::Conflict);
}

}  // namespace
}  // namespace velbrin::manager
