/*
 * Checks how a plan request is turned into one ledger decision, and which code each refused plan
 * gets. manager_with_inbox supplies a snapshot in memory and plan_for a valid request against it.
 * The first test compares the built decision piece by piece and applies it to a copy of the
 * ledger; the second changes the valid request in one respect per row. Nothing here is stored on
 * disk.
 */
#include <gtest/gtest.h>

#include "ledger/decision.h"
#include "ledger_test_support.h"
#include "manager_storage/plan_decision.h"

namespace velbrin::manager {
namespace {

using ledger_testing::draft;
namespace pr = plan_request;
namespace po = plan_operation;
using Code = TransactionErrorCode;

// Project "p" linked; task "t" at revision 1 in it; a pending inbox question "m1", an inbox
// follow-up "m2", an outbox question "o1" and an inbox question "done" already resolved.
WorkspaceSnapshot manager_with_inbox() {
  ledger_testing::LedgerDriver driver;
  driver.with_task();
  driver.ok({ledger_testing::append(draft("m1", MessageDirection::Inbox, message_kind::Question{})),
             ledger_testing::append(draft("m2", MessageDirection::Inbox, message_kind::FollowUp{})),
             ledger_testing::append(draft("o1", MessageDirection::Outbox, message_kind::Question{})),
             ledger_testing::append(draft("done", MessageDirection::Inbox, message_kind::Question{}))});
  // Resolving takes a full reference with the sequence the ledger gave the message, so it needs a
  // second decision after the one that appended "done".
  const ManagerMessage& done = driver.state.messages.at("done");
  driver.ok({change::Message{
      message_event::ResolveInbox{{MessageRef{"done", done.sequence, done.draft.attribution}}}}});
  WorkspaceSnapshot manager;
  // The first test expects this 4 back as the configuration revision inside the plan record.
  manager.revision = 4;
  manager.projects.emplace("p", ManagerProject{});
  manager.ledger = std::move(driver.state);
  return manager;
}

// The id has to exist in the ledger, because at() throws for an unknown one.
MessageRef ref_of(const WorkspaceSnapshot& manager, const std::string& id) {
  const ManagerMessage& message = manager.ledger.messages.at(id);
  return MessageRef{id, message.sequence, message.draft.attribution};
}

PlanTaskSpec spec(std::string objective = "objective") {
  return PlanTaskSpec{std::move(objective), "scope", "done"};
}

// The operations build on each other, so their order matters: "t2" is created under the goal made
// just before it, revised from 1 to 2, and then named at revision 2 as a dependency of "t". The
// one listed message is also the one answered.
PlanRequest plan_for(const WorkspaceSnapshot& manager) {
  return PlanRequest{
      "plan-1",
      manager.revision,
      manager.ledger.revision(),
      {pr::CreateGoal{"g", "goal", "met"}, pr::CreateTask{"t2", "g", "p", spec()},
       pr::ReviseTask{"t2", 1, spec("again")}, pr::ReviseTaskDependencies{"t", 1, {{"t2", 2}}}},
      {ref_of(manager, "m1")},
      {ResolveAnswer{"m1", "reply-1", "the answer"}}};
}

TEST(PlanDecision, BuildsOneChangePerOperationThenAnswersThenTheResolution) {
  const WorkspaceSnapshot manager = manager_with_inbox();
  auto decision = build_plan_decision(manager, plan_for(manager));
  ASSERT_TRUE(decision);
  EXPECT_EQ(decision->source_event, "manager-plan:plan-1");
  EXPECT_EQ(decision->operation_id, "manager-plan:plan-1");
  EXPECT_EQ(decision->expected_revision, manager.ledger.revision());
  // The record keeps resulting revisions, not expected ones. Revising "t2" with expected revision
  // 1 is stored as 2, and the new dependencies bring "t" from 1 to 2 as well.
  EXPECT_EQ(decision->rationale,
            write_plan_record(PlanRecord{1,
                                         "plan-1",
                                         4,
                                         {po::CreateGoal{"g"}, po::CreateTask{"t2", 1},
                                          po::ReviseTask{"t2", 2}, po::ReviseTaskDependencies{"t", 2}}}));
  // Four operations, one answer and one resolution make six changes, so the answer is at index 4
  // and the resolution at 5.
  ASSERT_EQ(decision->changes.size(), 6u);
  // The reply takes over the attribution of the question it answers.
  EXPECT_EQ(decision->changes[4], Change(change::Message{message_event::Append{MessageDraft{
                                      "reply-1", manager.ledger.messages.at("m1").draft.attribution,
                                      MessageDirection::Outbox, message_kind::Answer{"m1"}, "the answer"}}}));
  EXPECT_EQ(decision->changes[5],
            Change(change::Message{message_event::ResolveInbox{{ref_of(manager, "m1")}}}));

  // The ledger accepts what the plan built.
  ManagerLedgerState state = clone_ledger_state(manager.ledger);
  auto applied = apply_decision(state, *decision);
  EXPECT_TRUE(applied) << (applied ? "" : ledger_error_text(applied.error()));
  EXPECT_EQ(state.tasks.at("t2").current_revision(), 2u);
}

TEST(PlanDecision, EveryRefusalHasItsCode) {
  const WorkspaceSnapshot manager = manager_with_inbox();
  struct Case {
    const char* what;
    std::function<void(PlanRequest&)> change;
    std::optional<Code> expected;
  };
  // Replaces all operations with one but leaves message "m1" and its answer in place. The accepted
  // "objective at the cap" row shows that this remainder is valid, so a refusal comes from the
  // operation itself.
  const auto with_op = [](PlanOperation op) { return [op](PlanRequest& r) { r.operations = {op}; }; };
  const Case cases[] = {
      {"as given", [](PlanRequest&) {}, std::nullopt},
      {"stale configuration", [](PlanRequest& r) { ++r.expected_configuration_revision; },
       Code::StaleConfiguration},
      {"stale ledger", [](PlanRequest& r) { --r.expected_ledger_revision; }, Code::StaleLedger},
      {"messages without operations", [](PlanRequest& r) { r.operations.clear(); }, Code::InvalidRequest},
      {"answers without messages", [](PlanRequest& r) { r.messages.clear(); }, Code::InvalidRequest},
      {"seventeen operations",
       [](PlanRequest& r) {
         r.operations.assign(17, pr::CreateGoal{"g", "o", "a"});
       },
       Code::InvalidRequest},
      {"objective at the cap", with_op(pr::CreateGoal{"g", std::string(65'536, 'o'), "a"}), std::nullopt},
      {"objective over the cap", with_op(pr::CreateGoal{"g", std::string(65'537, 'o'), "a"}), Code::TooLarge},
      {"blank objective", with_op(pr::CreateGoal{"g", " \n\t ", "a"}), Code::InvalidRequest},
      {"identifier over 256 bytes", with_op(pr::CreateGoal{std::string(257, 'g'), "o", "a"}), Code::TooLarge},
      {"existing task", with_op(pr::CreateTask{"t", std::nullopt, "p", spec()}), Code::Conflict},
      {"unlinked project", with_op(pr::CreateTask{"t3", std::nullopt, "q", spec()}), Code::Conflict},
      {"task created twice",
       [](PlanRequest& r) {
         // "t3" is not in the ledger, so the second creation conflicts with the first one of the
         // same plan. Operations are judged against what the earlier ones have already done.
         r.operations = {pr::CreateTask{"t3", std::nullopt, "p", spec()},
                         pr::CreateTask{"t3", std::nullopt, "p", spec()}};
       },
       Code::Conflict},
      {"revise an unknown task", with_op(pr::ReviseTask{"nobody", 1, spec()}), Code::NotFound},
      {"revise at another revision", with_op(pr::ReviseTask{"t", 2, spec()}), Code::Conflict},
      {"revise twice at r then r + 1",
       [](PlanRequest& r) {
         // The ledger has "t" at revision 1. The second revision expects 2, which holds only
         // because the first operation is counted.
         r.operations = {pr::ReviseTask{"t", 1, spec()}, pr::ReviseTask{"t", 2, spec()}};
       },
       std::nullopt},
      {"dependency revision 0", with_op(pr::ReviseTaskDependencies{"t", 1, {{"t", 0}}}),
       Code::InvalidRequest},
      {"reply in the notification family",
       [](PlanRequest& r) { r.answers[0].reply_id = "run-receipt-notification:"; }, Code::InvalidRequest},
      {"reply in the request family",
       [](PlanRequest& r) { r.answers[0].reply_id = "manager-request-message:x"; }, Code::InvalidRequest},
      {"reply ID already a message", [](PlanRequest& r) { r.answers[0].reply_id = "o1"; }, Code::Conflict},
      {"answer to a follow-up",
       [&manager](PlanRequest& r) {
         // The question id moves to "m2" together with the listed message, so the refusal is due
         // to "m2" being a follow-up and not to an answer for a message that is not listed.
         r.messages = {ref_of(manager, "m2")};
         r.answers[0].question_id = "m2";
       },
       Code::InvalidRequest},
      {"question answered twice",
       [](PlanRequest& r) {
         r.answers.push_back(ResolveAnswer{"m1", "reply-2", "again"});
       },
       Code::InvalidRequest},
      {"unknown message", [](PlanRequest& r) { r.messages[0].id = "nothing"; }, Code::NotFound},
      {"wrong sequence", [](PlanRequest& r) { ++r.messages[0].sequence; }, Code::Conflict},
      {"an outbox message",
       [&manager](PlanRequest& r) {
         // The answer to "m1" has to go too. With "m1" no longer listed, it would be refused as
         // InvalidRequest and hide the Conflict this row is about.
         r.messages = {ref_of(manager, "o1")};
         r.answers.clear();
       },
       Code::Conflict},
      {"an already resolved message",
       [&manager](PlanRequest& r) {
         r.messages = {ref_of(manager, "done")};
         r.answers.clear();
       },
       Code::Conflict},
      {"the same message twice", [](PlanRequest& r) { r.messages.push_back(r.messages[0]); },
       Code::InvalidRequest},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh valid request, so changes do not add up from row to row.
    PlanRequest request = plan_for(manager);
    c.change(request);
    const auto decision = build_plan_decision(manager, request);
    if (c.expected) {
      // ASSERT ends the test here if the plan was accepted, since reading the error of a
      // successful result would not be valid.
      ASSERT_FALSE(decision) << c.what;
      EXPECT_EQ(decision.error(), *c.expected) << c.what;
    } else {
      EXPECT_TRUE(decision) << c.what;
    }
  }
}

}  // namespace
}  // namespace velbrin::manager
