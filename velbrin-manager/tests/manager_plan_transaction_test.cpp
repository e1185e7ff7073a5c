/*
 * Runs plan and resolve requests against a stored Manager record and checks what a first commit
 * returns, what a repeated identifier returns and which error code a refusal gives. A shared
 * fixture opens the Manager under its lock, stores one pending question and then builds requests
 * stamped with the revisions the record holds at that moment. The lock has to be free before a
 * handler is called, because the handler takes it itself and answers Busy otherwise. Comparing the
 * bytes of the record file before and after shows that a refusal or a replay wrote nothing.
 */
#include <gtest/gtest.h>

#include "manager_run_fixture.h"
#include "manager_storage/plan_transaction.h"
#include "manager_storage/resolution_transaction.h"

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
  // Holds the paths and the ID as the constructor found them. The handlers refuse a scope whose
  // paths differ, so a test that needs a wrong scope alters a copy.
  PlanningScope scope;
  // ID, sequence and attribution identify the question together: a request with the right ID and
  // another sequence is a Conflict.
  MessageRef question;

  PlannedManager() {
    // The handle lives until the end of the constructor body, so its lock is free again by the
    // time a test calls a handler.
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
    // The draft carries no sequence; the ledger gives one at the commit. It is therefore read
    // afterwards, from the snapshot that the commit refreshed in the open handle.
    question = MessageRef{"m1", open->snapshot.ledger.messages.at("m1").sequence, about_t};
  }

  // Reopens the Manager on each call, so the result is what is stored now and not what the
  // constructor saw. The snapshot is returned as a copy and the lock ends with the call.
  WorkspaceSnapshot record() const {
    auto open = open_locked_manager(m.root, m.first.id);
    EXPECT_TRUE(open) << error_text(open);
    return open->snapshot;
  }
  // The revisions are read just before the request is built, so it starts out current and is
  // refused for what a test then changes in it. A second reply needs a reply ID of its own,
  // because each reply becomes a message in the ledger.
  ResolveRequest resolve(std::string id, std::string reply = "reply-1") const {
    const WorkspaceSnapshot now = record();
    return ResolveRequest{std::move(id),
                          now.revision,
                          now.ledger.revision(),
                          {question},
                          {ResolveAnswer{"m1", std::move(reply), "this one"}}};
  }
  // One plan covers three kinds of work: a new goal, a task "t2" under the goal "g" that the
  // operation before it creates, and a new revision of the existing task "t", named with its
  // present revision 1. It also resolves the question and queues the reply, so a single commit has
  // to carry it all.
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
  // Three operations, one resolved question and one reply raise the ledger by a single revision,
  // because they are stored as one decision.
  EXPECT_EQ(first->ledger_revision, request.expected_ledger_revision + 1);
  // A created task starts at revision 1, while "t" goes from revision 1 to 2.
  EXPECT_EQ(first->operations, (std::vector<PlanOperationResult>{po::CreateGoal{"g"}, po::CreateTask{"t2", 1},
                                                                 po::ReviseTask{"t", 2}}));
  EXPECT_EQ(first->resolved, std::vector<MessageRef>{p.question});
  const WorkspaceSnapshot after = p.record();
  ASSERT_EQ(first->queued_answers.size(), 1u);
  // The reply's sequence is given at the commit, so it is compared with the stored message and not
  // with a constant.
  EXPECT_EQ(first->queued_answers[0].sequence, after.ledger.messages.at("reply-1").sequence);
  EXPECT_EQ(after.ledger.tasks.at("t").current_revision(), 2u);

  // The same identifier again, whatever else it says, answers with the first result and writes nothing.
  const std::string stored = read_file(p.scope.manager_record_path);
  PlanRequest different = p.plan("plan-1");
  different.operations = {pr::CreateGoal{"other", "x", "y"}};
  // This revision no longer matches the ledger, yet the call must succeed: a known identifier has
  // to be recognised before the revisions are compared.
  different.expected_ledger_revision = 0;
  auto again = handle_manager_plan(p.scope, different);
  ASSERT_TRUE(again) << static_cast<int>(again.error());
  // The historical flag is the one difference allowed between the first result and its replay.
  PlanResult expected = *first;
  expected.historical = true;
  EXPECT_EQ(*again, expected);
  EXPECT_EQ(read_file(p.scope.manager_record_path), stored);
}

TEST(PlanTransaction, RefusalsWriteNothing) {
  PlannedManager p;
  const std::string stored = read_file(p.scope.manager_record_path);
  PlanRequest stale = p.plan("plan-stale");
  // A revision one above the stored one is refused, so the expected revision has to match and is
  // not just a lower bound.
  ++stale.expected_ledger_revision;
  EXPECT_EQ(handle_manager_plan(p.scope, stale).error(), Code::StaleLedger);
  // The space makes this identifier invalid. The next one is refused for its length: 129 bytes is
  // one more than the 128 accepted at the end of this test.
  PlanRequest bad_id = p.plan("plan 1");
  EXPECT_EQ(handle_manager_plan(p.scope, bad_id).error(), Code::InvalidRequest);
  EXPECT_EQ(handle_manager_plan(p.scope, p.plan(std::string(129, 'p'))).error(), Code::InvalidRequest);

  PlanningScope relative = p.scope;
  relative.registry_directory = "registry";
  EXPECT_EQ(handle_manager_plan(relative, p.plan("plan-2")).error(), Code::ScopeChanged);
  // The path leads out of the registry directory and back into it, so it names the same place. It
  // is still refused, because a scope must be given in normal form.
  PlanningScope not_normal = p.scope;
  not_normal.registry_directory = p.scope.registry_directory / ".." / p.scope.registry_directory.filename();
  EXPECT_EQ(handle_manager_plan(not_normal, p.plan("plan-2")).error(), Code::ScopeChanged);
  // A sibling file name in the right folder is enough to refuse: the record path must be the one
  // that belongs to this Manager.
  PlanningScope moved = p.scope;
  moved.manager_record_path = p.scope.manager_record_path.parent_path() / "other.json";
  EXPECT_EQ(handle_manager_plan(moved, p.plan("plan-2")).error(), Code::ScopeChanged);

  // The ledger's own rules refuse at the dry run: a goal that does not exist.
  PlanRequest unknown_goal = p.plan("plan-3");
  unknown_goal.operations = {pr::CreateTask{"t3", "no-goal", "p", PlanTaskSpec{"o", "s", "a"}}};
  // With no messages or answers left, the missing goal is the one thing the request can be refused
  // for.
  unknown_goal.messages.clear();
  unknown_goal.answers.clear();
  EXPECT_EQ(handle_manager_plan(p.scope, unknown_goal).error(), Code::Conflict);

  // Built before the lock is taken, since plan() has to open the Manager itself.
  const PlanRequest longest = p.plan(std::string(128, 'p'));
  {
    // The inner block ends the lock before the last call. The request that met Busy is then
    // accepted unchanged, which shows that its identifier was not used up.
    const auto held = open_locked_manager(p.m.root, p.m.first.id);
    ASSERT_TRUE(held);
    EXPECT_EQ(handle_manager_plan(p.scope, longest).error(), Code::Busy);
  }
  // Has to come before the final call, because that one does write.
  EXPECT_EQ(read_file(p.scope.manager_record_path), stored);
  EXPECT_TRUE(handle_manager_plan(p.scope, longest).has_value());
}

// The tool's schema admits 16 operations of 64 KiB texts: a plan that obeys it is saved, however
// far its JSON passes the 512 KiB of a result.
TEST(PlanTransaction, APlanOfTheLongestTextsTheSchemaAdmitsIsSaved) {
  PlannedManager p;
  const std::string longest(65'536, 'x');
  PlanRequest goals = p.plan("plan-goals");
  goals.operations.clear();
  // Four goals with two texts of 65,536 bytes make 524,288 bytes, so the texts alone fill 512 KiB
  // before any JSON syntax is added.
  for (const char* id : {"g1", "g2", "g3", "g4"})
    goals.operations.push_back(pr::CreateGoal{id, longest, longest});
  // Leaves the question "m1" pending, so that the second plan can still answer it.
  goals.messages.clear();
  goals.answers.clear();
  auto saved = handle_manager_plan(p.scope, goals);
  ASSERT_TRUE(saved) << static_cast<int>(saved.error());
  EXPECT_EQ(p.record().ledger.goals.at("g4").acceptance, longest);

  PlanRequest tasks = p.plan("plan-tasks");
  tasks.operations.clear();
  // Sixteen tasks with three texts each come to 16 * 3 * 65,536 = 3,145,728 bytes. They hang under
  // "g1", which the first plan has already stored.
  for (int i = 0; i < 16; ++i)
    tasks.operations.push_back(
        pr::CreateTask{"t-" + std::to_string(i), "g1", "p", PlanTaskSpec{longest, longest, longest}});
  tasks.answers = {ResolveAnswer{"m1", "reply-1", longest}};
  auto many = handle_manager_plan(p.scope, tasks);
  ASSERT_TRUE(many) << static_cast<int>(many.error());
  EXPECT_EQ(many->operations.size(), 16u);
}

TEST(PlanTransaction, AReplayOfADecisionOutOfShapeIsAConflict) {
  PlannedManager p;
  ASSERT_TRUE(handle_manager_plan(p.scope, p.plan("plan-1")));
  WorkspaceSnapshot manager = p.record();
  // The last decision is the plan just committed. Its rationale holds the plan record from which a
  // replay rebuilds the result.
  const DecisionRequest stored = manager.ledger.decisions.back();
  EXPECT_TRUE(build_plan_result(manager, stored, "plan-1", true));
  // The identifier asked for has to agree with the one in the stored decision.
  EXPECT_EQ(build_plan_result(manager, stored, "plan-2", true).error(), Code::Conflict);
  DecisionRequest other_rationale = stored;
  // This rationale can be read and carries the right identifier, but it reports a goal the
  // decision did not create. A replay must not return operations that its own decision
  // contradicts.
  other_rationale.rationale = write_plan_record(PlanRecord{1, "plan-1", 0, {po::CreateGoal{"elsewhere"}}});
  EXPECT_EQ(build_plan_result(manager, other_rationale, "plan-1", true).error(), Code::Conflict);
  DecisionRequest unreadable = stored;
  // Valid JSON is not enough: an object without the record's members is a Conflict as well.
  unreadable.rationale = "{}";
  EXPECT_EQ(build_plan_result(manager, unreadable, "plan-1", true).error(), Code::Conflict);
}

TEST(ResolutionTransaction, ResolvesOnceAndReplaysTheFirstResult) {
  PlannedManager p;
  const ResolveRequest request = p.resolve("resolve-1");
  auto first = handle_manager_resolve(p.scope, request);
  ASSERT_TRUE(first) << static_cast<int>(first.error());
  EXPECT_FALSE(first->historical);
  EXPECT_EQ(first->ledger_revision, request.expected_ledger_revision + 1);
  EXPECT_EQ(first->resolved, std::vector<MessageRef>{p.question});
  const WorkspaceSnapshot after = p.record();
  const ManagerMessage& reply = after.ledger.messages.at("reply-1");
  // The reply takes over the attribution of the question, so it stays tied to task "t" at revision
  // 1.
  EXPECT_EQ(first->queued_answers,
            (std::vector<MessageRef>{{"reply-1", reply.sequence, p.question.attribution}}));
  EXPECT_EQ(reply.draft.direction, MessageDirection::Outbox);
  // The exact text pins the stored format, including the order of its members. read_resolve_record
  // reads the same form back.
  EXPECT_EQ(after.ledger.decisions.back().rationale,
            R"({"version":1,"processing_id":"resolve-1","configuration_revision":)" +
                std::to_string(request.expected_configuration_revision) + "}");

  const std::string stored = read_file(p.scope.manager_record_path);
  ResolveRequest different = p.resolve("resolve-1", "reply-2");
  // An empty message list is an InvalidRequest under a new identifier. Here the identifier is
  // known, so the contents of the request no longer count.
  different.messages.clear();
  auto again = handle_manager_resolve(p.scope, different);
  ASSERT_TRUE(again);
  ResolutionResult expected = *first;
  expected.historical = true;
  EXPECT_EQ(*again, expected);
  EXPECT_EQ(read_file(p.scope.manager_record_path), stored);
  // The message is resolved now: another resolution of it is a conflict.
  EXPECT_EQ(handle_manager_resolve(p.scope, p.resolve("resolve-2", "reply-3")).error(), Code::Conflict);
}

TEST(ResolutionTransaction, EveryRefusalHasItsCode) {
  PlannedManager p;
  const std::string stored = read_file(p.scope.manager_record_path);
  // Each case changes one thing in a request that would otherwise be accepted, so the code it
  // receives follows from that change.
  struct Case {
    const char* what;
    std::function<void(ResolveRequest&)> change;
    std::optional<Code> expected;
  };
  // In the "unknown message" row the answer still names "m1", which the request no longer
  // references, and NotFound is expected. The referenced messages therefore have to be looked up
  // before the answers are matched to them.
  const Case cases[] = {
      {"no messages", [](ResolveRequest& r) { r.messages.clear(); }, Code::InvalidRequest},
      {"stale ledger", [](ResolveRequest& r) { ++r.expected_ledger_revision; }, Code::StaleLedger},
      {"stale configuration", [](ResolveRequest& r) { ++r.expected_configuration_revision; },
       Code::StaleConfiguration},
      {"reply ID of 257 bytes", [](ResolveRequest& r) { r.answers[0].reply_id = std::string(257, 'r'); },
       Code::InvalidRequest},
      {"blank reply ID", [](ResolveRequest& r) { r.answers[0].reply_id = "   "; }, Code::InvalidRequest},
      {"reserved reply ID", [](ResolveRequest& r) { r.answers[0].reply_id = "manager-request-message:"; },
       Code::InvalidRequest},
      {"body over the cap", [](ResolveRequest& r) { r.answers[0].body = std::string(65'537, 'b'); },
       Code::InvalidRequest},
      {"two answers to one question",
       [](ResolveRequest& r) {
         r.answers.push_back(ResolveAnswer{"m1", "reply-2", "again"});
       },
       Code::InvalidRequest},
      {"answer to an unreferenced message", [](ResolveRequest& r) { r.answers[0].question_id = "m9"; },
       Code::InvalidRequest},
      {"unknown message", [](ResolveRequest& r) { r.messages[0].id = "m9"; }, Code::NotFound},
      {"wrong sequence", [](ResolveRequest& r) { ++r.messages[0].sequence; }, Code::Conflict},
      {"bad processing ID", [](ResolveRequest& r) { r.processing_id = "a/b"; }, Code::InvalidRequest},
  };
  for (const Case& c : cases) {
    // A fresh request for each case keeps one change from leaking into the next. The processing ID
    // can be used again because a refusal stores nothing under it.
    ResolveRequest request = p.resolve("resolve-x");
    c.change(request);
    EXPECT_EQ(handle_manager_resolve(p.scope, request).error(), *c.expected) << c.what;
  }
  EXPECT_EQ(read_file(p.scope.manager_record_path), stored);
  // The same processing ID now succeeds with the longest reply ID; 257 bytes was refused above.
  ResolveRequest longest = p.resolve("resolve-x", std::string(256, 'r'));
  EXPECT_TRUE(handle_manager_resolve(p.scope, longest)) << "a reply ID of 256 bytes is accepted";
}

TEST(ResolutionTransaction, TheStoredRecordIsReadByItsRules) {
  EXPECT_EQ(read_resolve_record(R"({"version":1,"processing_id":"r1","configuration_revision":2})").value(),
            (ResolveRecord{1, "r1", 2}));
  // The texts have, in turn, another version number, a space in the ID, a missing member, an extra
  // member, and 460 trailing spaces that bring an otherwise accepted text of 61 bytes to 521.
  for (std::string bad :
       {std::string(R"({"version":2,"processing_id":"r1","configuration_revision":2})"),
        std::string(R"({"version":1,"processing_id":"r 1","configuration_revision":2})"),
        std::string(R"({"version":1,"processing_id":"r1"})"),
        std::string(R"({"version":1,"processing_id":"r1","configuration_revision":2,"x":0})"),
        R"({"version":1,"processing_id":"r1","configuration_revision":2})" + std::string(460, ' ')})
    EXPECT_EQ(read_resolve_record(bad).error(), Code::Conflict) << bad.substr(0, 70);
}

}  // namespace
}  // namespace velbrin::manager
