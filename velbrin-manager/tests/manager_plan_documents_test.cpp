/*
 * Checks the JSON forms of plan records, requests and results, together with their size limits.
 * Records are built as text by the helpers and read back under strict rules, with refusals
 * reported as Conflict. Requests and results are instead padded to their exact limits and
 * measured, where one byte too many gives TooLarge. Most limits are tested in pairs, the last
 * accepted size next to the first refused one.
 */
#include <gtest/gtest.h>

#include "manager_json/json_writer.h"
#include "manager_storage/plan_documents.h"

namespace velbrin::manager {
namespace {

namespace po = plan_operation;

// The id and the operations go into the text as they are, without escaping, so callers may pass
// only ids that need none.
std::string record_with(std::string_view planning_id, std::string_view operations, int version = 1) {
  return R"({"version":)" + std::to_string(version) + R"(,"planning_id":")" + std::string(planning_id) +
         R"(","configuration_revision":3,"operations":[)" + std::string(operations) + "]}";
}

// A comma goes before each item but the first, so 0 gives an empty list. The items are identical,
// which the reader accepts: it does not look for repeated goals.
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
  // The same record also reads from arrays that hold the fields in order, with the kind first in
  // each operation. Spaces around the document are allowed.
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
  // The accepted rows mark the edges: 16 operations and an id of 128 bytes pass, 17 and 129 do
  // not. An id may hold ASCII letters, digits, dot, underscore and hyphen; a colon, a space or an
  // accented letter is refused.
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
  // Spaces after the closing brace are legal JSON whitespace, so the padding changes the length
  // and nothing else. The text at the cap is read, and one more space is refused.
  at_cap.append(kPlanRecordCap - at_cap.size(), ' ');
  EXPECT_TRUE(read_plan_record(at_cap));
  EXPECT_EQ(read_plan_record(at_cap + " ").error(), TransactionErrorCode::Conflict);
}

std::size_t compact_size(const PlanResult& result) { return manager_json::to_json_string(result)->size(); }

TEST(PlanDocuments, AResultIsMeasuredAgainstTheCapByItsEscapedBytes) {
  PlanResult result;
  // The planning id is still empty here, so room is the number of escaped bytes it may take before
  // the whole result passes the limit.
  const std::size_t base = compact_size(result);
  const std::size_t room = manager_json::kResultLimit - base;
  struct Case {
    const char* what;
    std::string planning_id;
    bool fits;
  };
  // Each length is room less the escaped size of the last character, or one byte more. A line feed
  // takes two bytes, so room - 2 + 2 fits exactly; a control character takes six, so room - 5 + 6
  // is one over. The four UTF-8 bytes of the emoji are written unescaped and count as four.
  const Case cases[] = {
      {"exactly the cap", std::string(room, 'a'), true},
      {"one byte more", std::string(room + 1, 'a'), false},
      {"a line feed counts two", std::string(room - 2, 'a') + "\n", true},
      {"a control character counts six", std::string(room - 5, 'a') + "\x01", false},
      {"a quotation mark counts two", std::string(room - 2, 'a') + "\"", true},
      {"a four-byte character counts four", std::string(room - 4, 'a') + "\xf0\x9f\x99\x82", true},
      {"and a byte more does not fit", std::string(room - 3, 'a') + "\xf0\x9f\x99\x82", false},
  };
  for (const Case& c : cases) {
    // Only the planning id changes between rows, so base and room stay valid for all of them.
    result.planning_id = c.planning_id;
    const auto measured = measure_plan_result(result);
    EXPECT_EQ(measured.has_value(), c.fits) << c.what;
    if (!measured) {
      EXPECT_EQ(measured.error(), TransactionErrorCode::TooLarge) << c.what;
    }
  }
}

// A request is bounded by the file that keeps its texts, not by the 512 KiB of a result.
TEST(PlanDocuments, ARequestIsMeasuredAgainstTheManagerFileCap) {
  PlanRequest request{"p", 1, 1, {plan_request::CreateGoal{"g", "o", "a"}}, {}, {}};
  // The size already includes the one-letter objective, so room is what can still be appended.
  // Each "o" adds one byte, which makes the next measurement land exactly on the limit.
  const std::size_t room = kPlanRequestLimit - manager_json::to_json_string(request)->size();
  auto& goal = std::get<plan_request::CreateGoal>(request.operations[0]);
  goal.objective.append(room, 'o');
  EXPECT_TRUE(measure_plan_request(request));
  goal.objective.push_back('o');
  EXPECT_EQ(measure_plan_request(request).error(), TransactionErrorCode::TooLarge);
}

TEST(PlanDocuments, WrittenFormsOfRequestAndResult) {
  PlanRequest request{"p1",
                      2,
                      5,
                      {plan_request::CreateTask{"t1", std::nullopt, "proj", PlanTaskSpec{"o", "s", "a"}},
                       plan_request::ReviseTaskDependencies{"t0", 3, {PlanDependency{"t9", 2}}}},
                      {MessageRef{"m1", 4, MessageAttribution{"t0", 3, std::nullopt}}},
                      {ResolveAnswer{"m1", "r1", "yes"}}};
  const std::string text = *manager_json::to_json_string(request);
  // Empty optionals are written as null rather than left out, as with goal_id and run. A
  // dependency gains a "kind" that PlanDependency is not given here, and the read below has to
  // accept it to return an equal request.
  EXPECT_EQ(text,
            R"({"planning_id":"p1","expected_configuration_revision":2,"expected_ledger_revision":5,)"
            R"("operations":[{"kind":"create_task","task_id":"t1","goal_id":null,"project_id":"proj",)"
            R"("spec":{"objective":"o","scope":"s","acceptance":"a"}},{"kind":"revise_task_dependencies",)"
            R"("task_id":"t0","expected_task_revision":3,"dependencies":[{"kind":"accepted_task_revision",)"
            R"("task_id":"t9","task_revision":2}]}],"messages":[{"id":"m1","sequence":4,"attribution":)"
            R"({"task_id":"t0","task_revision":3,"run":null}}],"answers":[{"question_id":"m1",)"
            R"("reply_id":"r1","body":"yes"}]})");
  EXPECT_EQ(manager_json::read_document<PlanRequest>(text).value(), request);
  EXPECT_TRUE(measure_plan_request(request));

  // A default result still writes its empty lists and already says "saved" with no delivery
  // attempted, so those values need no setting by the caller.
  EXPECT_EQ(
      *manager_json::to_json_string(PlanResult{}),
      R"({"historical":false,"configuration_revision":0,"ledger_revision":0,"planning_id":"",)"
      R"("operations":[],"resolved":[],"queued_answers":[],"disposition":"saved","delivery_attempted":false})");
}

}  // namespace
}  // namespace velbrin::manager
