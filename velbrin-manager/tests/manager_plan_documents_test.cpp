#include <gtest/gtest.h>

#include "manager_storage/plan_documents.h"

namespace velbrin::manager {
namespace {

namespace po = plan_operation;

std::string record_with(std::string_view planning_id, std::string_view operations, int version = 1) {
  return R"({"version":)" + std::to_string(version) + R"(,"planning_id":")" + std::string(planning_id) +
         R"(","configuration_revision":3,"operations":[)" + std::string(operations) + "]}";
}

std::string operations(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += std::string(i ? "," : "") + R"({"kind":"create_goal","goal_id":"g"})";
  return out;
}

TEST(PlanRecord, WrittenFormReadsBack) {
  const PlanRecord record{1, "p1", 3, {po::CreateGoal{"g1"}, po::CreateTask{"t1", 1}}};
  const std::string text = write_plan_record(record);
  EXPECT_EQ(
      text,
      R"({"version":1,"planning_id":"p1","configuration_revision":3,"operations":[)"
      R"({"kind":"create_goal","goal_id":"g1"},{"kind":"create_task","task_id":"t1","task_revision":1}]})");
  EXPECT_EQ(read_plan_record(text).value(), record);
  EXPECT_EQ(read_plan_record(R"( [1,"p1",3,[["create_goal","g1"],["create_task","t1",1]]] )").value(),
            record);
}

TEST(PlanRecord, EveryRuleOfTheStoredRecord) {
  const std::string goal = R"({"kind":"create_goal","goal_id":"g"})";
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"sixteen operations", record_with("p", operations(16)), true},
      {"identifier of 128 bytes", record_with(std::string(128, 'a'), goal), true},
      {"every identifier character", record_with("aZ09-._", goal), true},
      {"no operations", record_with("p", ""), false},
      {"seventeen operations", record_with("p", operations(17)), false},
      {"version 2", record_with("p", goal, 2), false},
      {"identifier of 129 bytes", record_with(std::string(129, 'a'), goal), false},
      {"empty identifier", record_with("", goal), false},
      {"colon in identifier", record_with("p:1", goal), false},
      {"space in identifier", record_with("p 1", goal), false},
      {"non-ASCII identifier", record_with("p\u00e9", goal), false},
      {"trailing characters", record_with("p", goal) + "x", false},
      {"extra key",
       R"({"version":1,"planning_id":"p","configuration_revision":3,"operations":[)" + goal +
           R"(],"more":1})",
       false},
      {"missing key", R"({"version":1,"planning_id":"p","operations":[)" + goal + "]}", false},
  };
  for (const Case& c : cases) {
    const auto read = read_plan_record(c.text);
    EXPECT_EQ(read.has_value(), c.accepted) << c.what;
    if (!read) {
      EXPECT_EQ(read.error(), TransactionErrorCode::Conflict) << c.what;
    }
  }
}

TEST(PlanRecord, TheStoredTextIsCappedAtSixteenKilobytes) {
  const std::string goal = R"({"kind":"create_goal","goal_id":"g"})";
  std::string at_cap = record_with("p", goal);
  at_cap.append(kPlanRecordCap - at_cap.size(), ' ');
  EXPECT_TRUE(read_plan_record(at_cap));
  EXPECT_EQ(read_plan_record(at_cap + " ").error(), TransactionErrorCode::Conflict);
}

}  // namespace
}  // namespace velbrin::manager
