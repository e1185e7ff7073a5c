// The argument readers of the Manager tools: what reads, with which defaults, and what fails.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "manager_mcp/planning_tools.h"
#include "manager_mcp/read_query_reader.h"

namespace velbrin::manager {
namespace {

using json = nlohmann::json;
namespace rq = read_query;
namespace cq = context_query;

// Feeds JSON texts to the readers of the read, context, outbox, plan and resolve arguments, and
// checks whether each one yields a value or nothing. Rows pair a text with the expected outcome,
// and a loop parses the text and compares has_value() with that flag. Each text must therefore be
// valid JSON, because json::parse throws on anything else. Further assertions unpack the returned
// variants to check defaults and array forms. The readers judge shape alone: a page limit of 0
// reads here, and the server later answers it with invalid_query.
struct Case {
  std::string text;
  bool reads;
};

TEST(ManagerMcpReadQuery, ReadsOrRefusesEachShape) {
  // Names are case-sensitive and a member the view does not know refuses the whole text, so a
  // goals page takes neither "after" nor, on a single goal, a page at all. Numbers must be
  // unsigned integers: 16.0 is refused although it is whole, 18446744073709551615 still fits 64
  // bits, and one more does not. A page may also be an array, but then it needs exactly three
  // elements, with null for a cursor or revision that is not given.
  const std::vector<Case> cases = {
      {R"({"view":"overview"})", true},
      {R"({"view":"overview","page":{}})", false},
      {R"({"view":"Overview"})", false},
      {R"({})", false},
      {R"({"View":"goal","goal_id":"g"})", false},
      {R"({"view":"goal"})", false},
      {R"({"view":"goal","goal_id":"g","page":{"limit":5}})", false},
      {R"({"view":"goals","page":null})", false},
      {R"({"view":"goals","page":{"limit":0}})", true},
      {R"({"view":"goals","page":{"limit":1000}})", true},
      {R"({"view":"goals","page":{"limit":-1}})", false},
      {R"({"view":"goals","page":{"limit":16.0}})", false},
      {R"({"view":"goals","page":{"limit":"16"}})", false},
      {R"({"view":"goals","page":{"limit":null}})", false},
      {R"({"view":"goals","page":{"limit":4,"after":"g-2"}})", false},
      {R"({"view":"goals","page":[4,null,null]})", true},
      {R"({"view":"goals","page":[4]})", false},
      {R"({"view":"goals","page":[4,null,null,null]})", false},
      {R"({"view":"task","task_id":"t-1","spec_revision":0})", true},
      {R"({"view":"runs"})", false},
      {R"({"view":"messages","filter":{"pending_inbox":null}})", true},
      {R"({"view":"messages","filter":{"pending_inbox":1}})", false},
      {R"({"view":"messages","filter":null})", false},
      {R"({"view":"messages","filter":1})", false},
      {R"({"view":"messages","filter":"Pending_inbox"})", false},
      {R"({"view":"messages","page":{"after_id":"m-1"}})", false},
      {R"({"view":"messages","page":{"after_sequence":18446744073709551615,"expected_ledger_revision":1}})",
       true},
      {R"({"view":"messages","page":{"after_sequence":18446744073709551616}})", false},
      {R"({"view":"project_context","project_id":"p"})", false},
      {R"({"view":3})", false},
      {R"({"view":"nothing"})", false},
  };
  // EXPECT lets the loop go on after a mismatch, and the streamed text tells which row disagreed,
  // since the rows share one assertion.
  for (const Case& c : cases)
    EXPECT_EQ(read_mcp_read_query(json::parse(c.text)).has_value(), c.reads) << c.text;
}

// Each result is asserted before it is dereferenced, and std::get throws if the reader chose
// another view, so a wrong alternative cannot pass unnoticed.
TEST(ManagerMcpReadQuery, AbsentAndNullMembersTakeTheirDefaults) {
  auto goals = read_mcp_read_query(json::parse(R"({"view":"goals","page":{}})"));
  ASSERT_TRUE(goals);
  // A reference into the variant held by goals, so goals has to outlive it.
  const auto& page = std::get<rq::Goals>(*goals).page;
  EXPECT_EQ(page.limit, 16u);
  EXPECT_FALSE(page.after_id);
  EXPECT_FALSE(page.expected_ledger_revision);

  // Null is accepted for these two optional ids and reads the same as leaving them out. That does
  // not hold everywhere: a null page or a null limit is refused. With no page member at all the
  // limit is again 16.
  auto tasks = read_mcp_read_query(json::parse(R"({"view":"tasks","goal_id":null,"project_id":null})"));
  ASSERT_TRUE(tasks);
  EXPECT_FALSE(std::get<rq::Tasks>(*tasks).goal_id);
  EXPECT_EQ(std::get<rq::Tasks>(*tasks).page.limit, 16u);

  // In the array form position decides the meaning: 4 is the limit, "r-1" the cursor and 7 the
  // expected ledger revision.
  auto array_page = read_mcp_read_query(json::parse(R"({"view":"runs","task_id":"t","page":[4,"r-1",7]})"));
  ASSERT_TRUE(array_page);
  const auto& runs = std::get<rq::Runs>(*array_page).page;
  EXPECT_EQ(runs.limit, 4u);
  EXPECT_EQ(runs.after_id, "r-1");
  EXPECT_EQ(runs.expected_ledger_revision, 7u);

  // The filter can be the bare name, as here, or an object with that name as its key and null as
  // its value. Without a filter member the view still reads, but an explicit null filter is
  // refused.
  auto messages = read_mcp_read_query(json::parse(R"({"view":"messages","filter":"pending_inbox"})"));
  ASSERT_TRUE(messages);
  EXPECT_EQ(std::get<rq::Messages>(*messages).filter, MessageFilter::pending_inbox);
  EXPECT_EQ(std::get<rq::Messages>(*messages).page.limit, 16u);
}

TEST(ManagerMcpContextQuery, ReadsOrRefusesEachShape) {
  // The kind may be a name or an index: 0 reads as sources and 2 with a revision and a query as
  // search, while 3 is out of range. A null revision is fine for sources but not for source, which
  // needs a definite one. In the array form the kind comes first and the length is checked:
  // sources takes two elements, source three, and search three or four because only its limit can
  // be left out.
  const std::vector<Case> cases = {
      {R"({"kind":"sources"})", true},
      {R"({"kind":"sources","revision":null})", true},
      {R"({"kind":0})", true},
      {R"({"kind":2,"revision":3,"query":"x"})", true},
      {R"({"kind":3})", false},
      {R"({"kind":"Sources"})", false},
      {R"({"kind":null})", false},
      {R"({"revision":3})", false},
      {R"({"kind":"source","revision":3})", false},
      {R"({"kind":"source","source_id":"s-1"})", false},
      {R"({"kind":"source","source_id":"s-1","revision":3})", true},
      {R"({"kind":"source","revision":null,"source_id":"s-1"})", false},
      {R"({"kind":"sources","limit":5})", false},
      {R"({"kind":"search","revision":3,"query":"x","limit":null})", false},
      {R"({"kind":"search","revision":3,"query":"x","limit":33})", true},
      {R"(["sources",null])", true},
      {R"(["source",3,"s-1"])", true},
      {R"(["search",3,"x"])", true},
      {R"(["search",3,"x",5])", true},
      {R"([])", false},
      {R"(["sources"])", false},
      {R"(["source",3])", false},
      {R"(["search",3,"x",5,6])", false},
      {R"("sources")", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_context_query(json::parse(c.text)).has_value(), c.reads) << c.text;

  // Three elements leave the limit out, so it falls back to 16, the same default as for a page.
  auto search = read_context_query(json::parse(R"(["search",3,"needle"])"));
  ASSERT_TRUE(search);
  EXPECT_EQ(std::get<cq::Search>(*search).limit, 16u);
  EXPECT_EQ(std::get<cq::Search>(*search).query, "needle");
  // A project_context read carries a whole context query inside it, so the result is a variant
  // within a variant and is unpacked twice.
  auto in_read = read_mcp_read_query(json::parse(
      R"({"view":"project_context","project_id":"p","query":{"kind":"source","revision":2,"source_id":"s"}})"));
  ASSERT_TRUE(in_read);
  EXPECT_EQ(std::get<cq::Source>(std::get<rq::ProjectContext>(*in_read).query).revision, 2u);
}

TEST(ManagerMcpOutboxArguments, ReadsOrRefusesEachShape) {
  // Stops right after the colon of expected_ledger_revision, so each row starts with that value
  // and can try a number, a fraction, a negative or a string there. The row must also close the
  // outer object.
  const std::string head =
      R"({"request_id":"q","expected_configuration_revision":1,"expected_ledger_revision":)";
  // A complete run reference, spliced into the rows that need a valid one, so that those rows can
  // fail only for another reason.
  const std::string run = R"({"run_id":"r","task_revision":1,"launch_id":"l"})";
  // The two message kinds have different members. A follow_up names a task, and its run and
  // previous may be null or absent; a cancel_request needs a real run and refuses a task_id.
  // Unknown members are refused at every depth tried here: beside the message, inside the run, and
  // inside the attribution of previous, even when the value is null. An empty body still reads.
  const std::vector<Case> cases = {
      {head + R"(2,"message":{"kind":"follow_up","task_id":"t","task_revision":1,"body":"b"}})", true},
      {head +
           R"(2,"message":{"task_id":"t","kind":"follow_up","task_revision":1,"run":null,"previous":null,"body":""}})",
       true},
      {head + R"(18446744073709551615,"message":{"kind":"cancel_request","run":)" + run + R"(,"body":"b"}})",
       true},
      {head + R"(2,"message":{"kind":"cancel_request","body":"b"}})", false},
      {head + R"(2,"message":{"kind":"cancel_request","run":null,"body":"b"}})", false},
      {head + R"(2,"message":{"kind":"cancel_request","run":)" + run + R"(,"body":"b","task_id":"t"}})",
       false},
      {head + R"(2,"note":"x","message":{"kind":"cancel_request","run":)" + run + R"(,"body":"b"}})", false},
      {head + R"(3.0,"message":{"kind":"cancel_request","run":)" + run + R"(,"body":"b"}})", false},
      {head + R"(-1,"message":{"kind":"cancel_request","run":)" + run + R"(,"body":"b"}})", false},
      {head + R"("3","message":{"kind":"cancel_request","run":)" + run + R"(,"body":"b"}})", false},
      {head + R"(2,"message":{"kind":"cancel","run":)" + run + R"(,"body":"b"}})", false},
      {head + R"(2,"message":{"kind":1,"run":)" + run + R"(,"body":"b"}})", false},
      {head + R"(2,"message":{"kind":"cancel_request","run":{"run_id":"r"},"body":"b"}})", false},
      {head +
           R"(2,"message":{"kind":"cancel_request","run":{"run_id":"r","task_revision":1,"launch_id":"l","x":null},"body":"b"}})",
       false},
      {head +
           R"(2,"message":{"kind":"follow_up","task_id":"t","task_revision":1,"previous":{"id":"m","sequence":1,"attribution":{"task_id":"t","task_revision":1,"x":1}},"body":"b"}})",
       false},
      {head +
           R"(2,"message":{"kind":"follow_up","task_id":"t","task_revision":1,"previous":{"id":"m","sequence":1,"attribution":{"task_id":"t","task_revision":1}},"body":"b"}})",
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_outbox_arguments(json::parse(c.text)).has_value(), c.reads) << c.text;
}

TEST(ManagerMcpPlanArguments, ListsMayBeLeftOutButOperationsMayNot) {
  const json goal = {{"kind", "create_goal"}, {"goal_id", "g"}, {"objective", "o"}, {"acceptance", "a"}};
  // The braces around goal make an array with one element, which is what the reader expects. The
  // bare object is tried further down and refused.
  const json plan = {{"planning_id", "p"},
                     {"expected_configuration_revision", 1},
                     {"expected_ledger_revision", 2},
                     {"operations", {goal}}};
  auto read = read_plan_arguments(plan);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->messages.empty());
  EXPECT_TRUE(read->answers.empty());
  // Works on a copy, so plan stays valid as the base for the next variation.
  json without_operations = plan;
  without_operations.erase("operations");
  EXPECT_FALSE(read_plan_arguments(without_operations));
  json operation_object = plan;
  operation_object["operations"] = goal;
  EXPECT_FALSE(read_plan_arguments(operation_object));

  // Has everything but the messages, so the first refusal can come only from their absence. An
  // empty array is then enough: the member must be present, but it need not hold anything.
  const json resolve = {
      {"processing_id", "r"}, {"expected_configuration_revision", 1}, {"expected_ledger_revision", 2}};
  EXPECT_FALSE(read_resolve_arguments(resolve));  // "messages" is required here
  json with_messages = resolve;
  with_messages["messages"] = json::array();
  EXPECT_TRUE(read_resolve_arguments(with_messages));
}

// One plan whose operation, answer or message list is the case's text.
struct RecordCase {
  std::string member;  // "operations", "answers" or "messages"
  // Parsed on its own, so it has to be a complete JSON value; null and {} are used to try a member
  // of the wrong type.
  std::string text;
  bool reads;
};

TEST(ManagerMcpPlanArguments, OperationsAnswersAndReferencesFollowTheirRecordRules) {
  const std::string spec = R"({"objective":"o","scope":"s","acceptance":"a"})";
  const std::string goal = R"({"kind":"create_goal","goal_id":"g","objective":"o","acceptance":"a"})";
  const std::string attribution = R"({"task_id":"t","task_revision":1})";
  // A spec may be an object or an array of exactly three strings, and an answer likewise. Unlike
  // the kind of a context query, the kind of an operation must be a name, so 0 is refused. Lists
  // that may be absent still may not be null: answers can be left out of a plan, yet
  // "answers":null fails. Within an attribution a null run is accepted, while a null attribution
  // is not.
  const std::vector<RecordCase> cases = {
      {"operations", "[" + goal + "]", true},
      {"operations", R"([{"kind":"create_goal","goal_id":"g","objective":"o","acceptance":"a","x":1}])",
       false},
      {"operations", R"([{"kind":"create_task","task_id":"t","project_id":"p","spec":)" + spec + "}]", true},
      {"operations",
       R"([{"kind":"create_task","task_id":"t","goal_id":null,"project_id":"p","spec":)" + spec + "}]", true},
      {"operations", R"([{"kind":"Create_goal","goal_id":"g","objective":"o","acceptance":"a"}])", false},
      {"operations", R"([{"goal_id":"g","objective":"o","acceptance":"a"}])", false},
      {"operations", R"([{"kind":0,"goal_id":"g","objective":"o","acceptance":"a"}])", false},
      {"operations", R"(["create_goal"])", false},
      {"operations",
       R"([{"kind":"revise_task","task_id":"t","expected_task_revision":18446744073709551615,"spec":)" +
           spec + "}]",
       true},
      {"operations",
       R"([{"kind":"revise_task","task_id":"t","expected_task_revision":2.0,"spec":)" + spec + "}]", false},
      {"operations",
       R"([{"kind":"revise_task","task_id":"t","expected_task_revision":"2","spec":)" + spec + "}]", false},
      {"operations",
       R"([{"kind":"revise_task","task_id":"t","expected_task_revision":2,"spec":["o","s","a"]}])", true},
      {"operations", R"([{"kind":"revise_task","task_id":"t","expected_task_revision":2,"spec":["o","s"]}])",
       false},
      {"operations",
       R"([{"kind":"revise_task","task_id":"t","expected_task_revision":2,"spec":{"objective":"o","acceptance":"a"}}])",
       false},
      {"operations",
       R"([{"kind":"revise_task_dependencies","task_id":"t","expected_task_revision":2,"dependencies":[]}])",
       true},
      {"operations",
       R"([{"kind":"revise_task_dependencies","task_id":"t","expected_task_revision":2,"dependencies":null}])",
       false},
      {"operations",
       R"([{"kind":"revise_task_dependencies","task_id":"t","expected_task_revision":2,"dependencies":[{"kind":"accepted_task_revision","task_id":"u","task_revision":1}]}])",
       true},
      {"operations",
       R"([{"kind":"revise_task_dependencies","task_id":"t","expected_task_revision":2,"dependencies":[{"kind":"other","task_id":"u","task_revision":1}]}])",
       false},
      {"answers", R"([{"question_id":"q","reply_id":"r","body":""}])", true},
      {"answers", R"([["q","r","text"]])", true},
      {"answers", R"([["q","r"]])", false},
      {"answers", R"([{"question_id":"q","reply_id":"r","Body":"b"}])", false},
      {"answers", R"(null)", false},
      {"answers", R"({})", false},
      {"messages", R"([{"id":"m","sequence":18446744073709551615,"attribution":)" + attribution + "}]", true},
      {"messages", R"([{"id":"m","sequence":1.0,"attribution":)" + attribution + "}]", false},
      {"messages", R"([{"id":"m","sequence":1,"attribution":null}])", false},
      {"messages", R"([{"id":"m","sequence":1,"attribution":{"task_id":"t","task_revision":1,"run":null}}])",
       true},
      {"messages",
       R"([{"id":"m","sequence":1,"attribution":{"task_id":"t","task_revision":1,"run":{"run_id":"r","task_revision":1,"launch_id":"l"}}}])",
       true},
      {"messages", R"([{"id":"m","sequence":1,"attribution":)" + attribution + R"(,"extra":null}])", false},
      {"messages",
       R"([{"id":"m","sequence":1,"attribution":{"task_id":"t","task_revision":1,"run":{"run_id":"r","task_revision":1,"launch_id":"l","x":0}}}])",
       false},
  };
  for (const RecordCase& c : cases) {
    // Built anew for each row, so a member set by one row cannot affect the next. The base reads
    // by itself, which leaves the row's member to decide the outcome.
    json plan = {{"planning_id", "p"},
                 {"expected_configuration_revision", 1},
                 {"expected_ledger_revision", 2},
                 {"operations", json::parse("[" + goal + "]")}};
    // Replaces the valid operations or adds answers or messages, depending on the name in the row.
    plan[c.member] = json::parse(c.text);
    EXPECT_EQ(read_plan_arguments(plan).has_value(), c.reads) << c.member << ": " << c.text;
  }
}

}  // namespace
}  // namespace velbrin::manager
