/*
 * Reads whole "plan" command bodies through read_api_command and looks at the operations that come
 * out. The helper plan_body wraps an operations list in an otherwise valid command, so the outcome
 * depends on that list or on the tail added after it. One test mixes the accepted spellings of an
 * operation, and the other collects forms that must be refused.
 */
#include <gtest/gtest.h>

#include "orchestrator_web/api_command.h"

namespace velbrin::orchestrator_web {
namespace {

namespace pr = manager::plan_request;

const std::string kSpec = R"({"objective":"o","scope":"s","acceptance":"a"})";

// The tail lands inside the request object, right after the operations, so it has to start with a
// comma.
std::string plan_body(std::string_view operations, std::string_view tail = {}) {
  return R"({"action":"plan","manager_id":"manager-a","request":{"planning_id":"p","expected_configuration_revision":1,"expected_ledger_revision":2,"operations":)" +
         std::string(operations) + std::string(tail) + "}}";
}

// A refused body is reported and gives an empty request, so the count check in the test stops it
// before an operation is indexed.
manager::PlanRequest plan_of(std::string_view operations) {
  auto command = read_api_command(plan_body(operations));
  EXPECT_TRUE(command) << operations << ": " << (command ? "" : command.error());
  return command ? std::get<command::Plan>(*command).request : manager::PlanRequest{};
}

TEST(PlanReader, Operations) {
  // The kind may stand anywhere in an object and may be a name or an index: 1 is create_task here,
  // and 0 is accepted_task_revision in the last operation. In an array the kind comes first and
  // the other values follow by position.
  const auto plan = plan_of(
      R"([{"goal_id":"g1","objective":"o","acceptance":"a","kind":"create_goal"},)"
      R"({"kind":1,"task_id":"t1","project_id":"p1","spec":)" +
      kSpec +
      R"(},)"
      R"(["create_task","t2","g1","p1",["o","s","a"]],)"
      R"({"kind":"revise_task","task_id":"t1","expected_task_revision":18446744073709551615,"spec":)" +
      kSpec +
      R"(},)"
      R"(["revise_task_dependencies","t2",1,[{"kind":"accepted_task_revision","task_id":"t1","task_revision":2},[0,"t3",4]]]])");
  ASSERT_EQ(plan.operations.size(), 5u);
  EXPECT_EQ(std::get<pr::CreateGoal>(plan.operations[0]).goal_id, "g1");
  // The object form left goal_id out, which reads as no goal.
  EXPECT_FALSE(std::get<pr::CreateTask>(plan.operations[1]).goal_id);
  EXPECT_EQ(std::get<pr::CreateTask>(plan.operations[2]).goal_id, "g1");
  EXPECT_EQ(std::get<pr::ReviseTask>(plan.operations[3]).expected_task_revision, 18446744073709551615u);
  const auto& dependencies = std::get<pr::ReviseTaskDependencies>(plan.operations[4]).dependencies;
  ASSERT_EQ(dependencies.size(), 2u);
  EXPECT_EQ(dependencies[1].task_id, "t3");
  // The body names neither messages nor answers, and both default to empty lists.
  EXPECT_TRUE(plan.messages.empty());
  EXPECT_TRUE(plan.answers.empty());
}

TEST(PlanReader, Refusals) {
  // Revisions must be non-negative integers: 1.0 is refused although it is whole, and so is the
  // string "3". The four-element create_task array leaves out the goal, which an array can't do
  // because its later values would shift by one place.
  const std::string refused[] = {
      R"([{"kind":"create_goal","objective":"o","acceptance":"a"}])",
      R"([{"kind":"create_task","goal_id":"g1","project_id":"p1","spec":)" + kSpec + "}]",
      R"([{"kind":"create_goal","goal_id":"g","objective":"o","acceptance":"a","scope":""}])",
      R"([{"kind":"revise_task","task_id":"t","expected_task_revision":1,"spec":)" + kSpec +
          R"(,"dependencies":[]}])",
      R"([{"kind":"Create_goal","goal_id":"g","objective":"o","acceptance":"a"}])",
      R"([{"kind":4}])",
      R"([{"Kind":"create_goal","goal_id":"g","objective":"o","acceptance":"a"}])",
      R"([{"kind":"revise_task","task_id":"t","expected_task_revision":-1,"spec":)" + kSpec + "}]",
      R"([{"kind":"revise_task","task_id":"t","expected_task_revision":1.0,"spec":)" + kSpec + "}]",
      R"([{"kind":"revise_task","task_id":"t","expected_task_revision":"3","spec":)" + kSpec + "}]",
      R"([["create_task","t","p",["o","s","a"]]])",
      R"([["create_goal","g","o","a",null]])",
      R"([{"kind":"revise_task_dependencies","task_id":"t","expected_task_revision":1,"dependencies":null}])",
      R"([{"kind":"revise_task_dependencies","task_id":"t","expected_task_revision":1,"dependencies":[{"kind":1}]}])",
      R"([{"kind":"create_task","task_id":"t","project_id":"p","spec":{"objective":"o","scope":"s"}}])",
      R"([[]])",
      R"(null)",
  };
  for (const auto& operations : refused) EXPECT_FALSE(read_api_command(plan_body(operations))) << operations;
  // An optional list may be left out or empty, but null does not stand for an empty list.
  EXPECT_FALSE(read_api_command(plan_body("[]", R"(,"messages":null)")));
  EXPECT_TRUE(read_api_command(plan_body("[]", R"(,"messages":[],"answers":[])")));
}

}  // namespace
}  // namespace velbrin::orchestrator_web
