// Resolutions and outbox requests through the host, against Managers saved on disk.

#include <gtest/gtest.h>

#include "orchestrator_web/web_host.h"
#include "questioned_managers.h"
#include "web_host_client.h"

namespace velbrin::orchestrator_web {
namespace {

using namespace manager::storage_testing;
using testing_web::QuestionedManagers;

// A resolve is keyed by its processing_id: the first call saves the result, the same body sent
// again gets that result back, and a resolve that names a message unknown to the ledger is refused
// with 409.
TEST(WebHostWrites, ResolveSavesOnceAndReplays) {
  QuestionedManagers q;
  // The second option stays empty here, so the host is not bound to one Manager. The tests below
  // that expect scope_changed put a Manager id in that place.
  testing_web::RunningHost host(WebHostOptions{q.m.root, std::nullopt, std::nullopt, 0});
  // The text is built once and sent twice, so the replay still carries the revisions from before
  // the first save. q.revisions() yields bare JSON members without braces or outer commas; the
  // text around it has to supply those.
  const std::string body =
      R"({"action":"resolve","manager_id":"manager-one","request":{)" + q.revisions() +
      R"(,"processing_id":"proc-1","messages":[{"id":"m1","sequence":)" + std::to_string(q.sequence) +
      R"(,"attribution":{"task_id":"t","task_revision":1,"run":null}}],"answers":[{"question_id":"m1","reply_id":"reply-1","body":"this one"}]}})";
  auto first = host.api(body);
  ASSERT_EQ(first.status, 200) << first.body;
  // Replies list their keys in alphabetical order whatever the order of the request: id, sequence,
  // attribution goes in, and attribution, id, sequence comes out. The fragments compared below
  // depend on that order and on there being no spaces.
  const std::string ref_m1 =
      R"({"attribution":{"run":null,"task_id":"t","task_revision":1},"id":"m1","sequence":)" +
      std::to_string(q.sequence) + "}";
  // rfind with position 0 can match only at the very start, which makes this a "starts with"
  // check. The revision number that follows is left open.
  EXPECT_EQ(first.body.rfind(R"({"data":{"configuration_revision":)", 0), 0u) << first.body;
  EXPECT_NE(first.body.find(R"("delivery_attempted":false,"disposition":"saved","historical":false,)"),
            std::string::npos)
      << first.body;
  EXPECT_NE(first.body.find(R"("processing_id":"proc-1","queued_answers":[{"attribution":)"),
            std::string::npos)
      << first.body;
  // The bracket right after the reference shows that m1 is the sole resolved message, and the
  // fragment runs on to the closing brace of the reply.
  EXPECT_NE(first.body.find(R"("resolved":[)" + ref_m1 + "]},\"ok\":true}"), std::string::npos) << first.body;

  // The same identifier after the ledger moved on returns the first result, marked historical.
  auto again = host.api(body);
  EXPECT_EQ(again.status, 200) << again.body;
  EXPECT_NE(again.body.find(R"("historical":true)"), std::string::npos) << again.body;

  // The revisions are asked for again after the save, so that the refusal comes from the message
  // "nope" and not from outdated numbers.
  auto unknown = host.api(
      R"({"action":"resolve","manager_id":"manager-one","request":{)" + q.revisions() +
      R"(,"processing_id":"proc-2","messages":[{"id":"nope","sequence":99,"attribution":{"task_id":"t","task_revision":1,"run":null}}]}})");
  EXPECT_EQ(unknown.status, 409);
  EXPECT_NE(unknown.body.find(R"("ok":false)"), std::string::npos);
}

// A follow-up is accepted only with current revisions, from a host whose scope covers the Manager,
// and for a Manager that exists. Each later case breaks one of these conditions.
TEST(WebHostWrites, FollowUpRequestIsSaved) {
  QuestionedManagers q;
  testing_web::RunningHost host(WebHostOptions{q.m.root, std::nullopt, std::nullopt, 0});
  // Identifier and revisions are parameters so that a case can vary one of them while the message
  // stays the same.
  const auto body = [&](std::string_view id, std::string_view revisions) {
    return R"({"action":"request","manager_id":"manager-one","request":{"request_id":")" + std::string(id) +
           "\"," + std::string(revisions) +
           R"(,"message":{"kind":"follow_up","task_id":"t","task_revision":1,"run":null,"previous":null,"body":"more please"}}})";
  };
  // Kept from before the first save on purpose: req-1 moves the ledger on, which makes this same
  // text outdated when req-2 sends it.
  const std::string revisions = q.revisions();
  auto saved = host.api(body("req-1", revisions));
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_NE(saved.body.find(R"("disposition":"saved","historical":false,"kind":"follow_up",)"),
            std::string::npos)
      << saved.body;
  EXPECT_NE(saved.body.find(R"("request_id":"req-1"},"ok":true})"), std::string::npos) << saved.body;

  // Stale revisions for a new identifier are refused with the service's code.
  auto stale = host.api(body("req-2", revisions));
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body, R"({"error":"stale_ledger","ok":false})");

  // A second host on the same root, bound to another Manager. The revisions are fetched anew, so
  // scope is the one thing left to refuse.
  testing_web::RunningHost bound(WebHostOptions{q.m.root, std::string("manager-two"), std::nullopt, 0});
  EXPECT_EQ(bound.api(body("req-3", q.revisions())).body, R"({"error":"scope_changed","ok":false})");
  // The message is given as an array here, with its values in the order of the fields above: kind,
  // task_id, task_revision, run, previous, body.
  auto missing =
      host.api(R"({"action":"request","manager_id":"manager-nobody","request":{"request_id":"r",)" +
               revisions + R"(,"message":["follow_up","t",1,null,null,"x"]}})");
  EXPECT_EQ(missing.status, 409);
}

// A snapshot is handed out only when both expected revisions match the Manager's present ones, so
// a page can't be given a state other than the one it shows.
TEST(WebHostWrites, SnapshotOfTheShownRevisionsOnly) {
  QuestionedManagers q;
  testing_web::RunningHost host(WebHostOptions{q.m.root, std::nullopt, std::nullopt, 0});
  // For a snapshot the revisions stand beside manager_id at the top level, not inside a request
  // object as in the writing actions.
  const std::string current = R"({"action":"snapshot","manager_id":"manager-one",)" + q.revisions() + "}";
  auto snapshot = host.api(current);
  ASSERT_EQ(snapshot.status, 200) << snapshot.body;
  EXPECT_NE(
      snapshot.body.find(R"("name":"Planner","projects":["p"],"snapshot_only":true,"tasks":[{"acceptance":)"),
      std::string::npos)
      << snapshot.body;
  // Zero for both numbers stands for a page that is behind. The code is stale_revision here, while
  // an outdated follow-up request gets stale_ledger.
  auto stale =
      host.api(R"({"action":"snapshot","manager_id":"manager-one","expected_configuration_revision":0,)"
               R"("expected_ledger_revision":0})");
  EXPECT_EQ(stale.body, R"({"error":"stale_revision","ok":false})");
  // This is the body that the unbound host answered with 200, so the binding alone makes the
  // difference.
  testing_web::RunningHost bound(WebHostOptions{q.m.root, std::string("manager-two"), std::nullopt, 0});
  EXPECT_EQ(bound.api(current).body, R"({"error":"scope_changed","ok":false})");
}

// The same body gets unavailable from the unbound host and scope_changed from the bound one: the
// scope decides before the missing run does.
TEST(WebHostWrites, ExecutionLogOfAnUnknownRunIsUnavailable) {
  QuestionedManagers q;
  testing_web::RunningHost host(WebHostOptions{q.m.root, std::nullopt, std::nullopt, 0});
  const std::string body = R"({"action":"execution_log","manager_id":"manager-one","run":["nope",1,"l"]})";
  EXPECT_EQ(host.api(body).body, R"({"error":"unavailable","ok":false})");
  testing_web::RunningHost bound(WebHostOptions{q.m.root, std::string("manager-two"), std::nullopt, 0});
  EXPECT_EQ(bound.api(body).body, R"({"error":"scope_changed","ok":false})");
}

// The task names goal g1, which is created one operation earlier in the same request, so a plan's
// operations may build on the ones before them.
TEST(WebHostWrites, PlanCreatesAGoalAndATaskThatAreListed) {
  QuestionedManagers q;
  testing_web::RunningHost host(WebHostOptions{q.m.root, std::nullopt, std::nullopt, 0});
  const std::string body =
      R"({"action":"plan","manager_id":"manager-one","request":{"planning_id":"plan-1",)" + q.revisions() +
      R"(,"operations":[{"kind":"create_goal","goal_id":"g1","objective":"ship","acceptance":"shipped"},)"
      R"({"kind":"create_task","task_id":"t1","goal_id":"g1","project_id":"p","spec":{"objective":"o","scope":"s","acceptance":"a"}}]}})";
  auto saved = host.api(body);
  ASSERT_EQ(saved.status, 200) << saved.body;
  // Results come back in the order of the operations, and a new task starts at revision 1. The
  // plan handles no messages, which leaves queued_answers and resolved empty.
  EXPECT_NE(
      saved.body.find(
          R"("operations":[{"goal_id":"g1","kind":"create_goal"},{"kind":"create_task","task_id":"t1","task_revision":1}],"planning_id":"plan-1","queued_answers":[],"resolved":[]},"ok":true})"),
      std::string::npos)
      << saved.body;
  // As with a resolve, repeating a saved planning_id yields the stored result, although the
  // revisions in the body are outdated by then.
  EXPECT_NE(host.api(body).body.find(R"("historical":true)"), std::string::npos);

  // Reading back through separate calls shows that the plan reached the stored state and not just
  // the reply. The query may be an object or, as for the goals, an array.
  auto tasks =
      host.api(R"({"action":"read","manager_id":"manager-one","query":{"view":"tasks","goal_id":"g1"}})");
  ASSERT_EQ(tasks.status, 200) << tasks.body;
  EXPECT_NE(tasks.body.find(R"("id":"t1")"), std::string::npos) << tasks.body;
  auto goals = host.api(R"({"action":"read","manager_id":"manager-one","query":["goals"]})");
  EXPECT_NE(goals.body.find(R"("id":"g1")"), std::string::npos) << goals.body;

  // With fresh revisions and a new planning_id, the goal that does not exist is what causes the
  // conflict. The array holds kind, task, goal, project and then the spec as objective, scope,
  // acceptance.
  auto conflict =
      host.api(R"({"action":"plan","manager_id":"manager-one","request":{"planning_id":"plan-2",)" +
               q.revisions() + R"(,"operations":[["create_task","t9","no-such-goal","p",["o","s","a"]]]}})");
  EXPECT_EQ(conflict.status, 409);
  EXPECT_EQ(conflict.body, R"({"error":"conflict","ok":false})");
}

}  // namespace
}  // namespace velbrin::orchestrator_web
