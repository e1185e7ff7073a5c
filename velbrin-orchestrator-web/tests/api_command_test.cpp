/*
 * Feeds hand-written JSON to read_api_command and checks which bodies it accepts and what the
 * accepted ones turn into. Several tests are tables of a body and its expected verdict, and a
 * failing row prints its body. The query tests wrap their text in a valid read command first, so
 * they reach the query reader the way a real request does, and a refusal there comes from the
 * query alone.
 */
#include <gtest/gtest.h>

#include "orchestrator_web/api_command.h"
#include "orchestrator_web/read_query_reader.h"

namespace velbrin::orchestrator_web {
namespace {

namespace rq = manager::read_query;

// A bare member without braces or commas, so cases can place it anywhere in an object or repeat
// it.
const std::string kId = R"("manager_id":"manager-a")";

// The read command with this query text.
std::string read_body(std::string_view query) {
  // The query goes in as raw text, unquoted and unescaped, so a case can also pass an array, a
  // null or a plain string.
  return R"({"action":"read",)" + kId + R"(,"query":)" + std::string(query) + "}";
}

// For queries that must be accepted. EXPECT_TRUE records a failure but does not stop the function,
// so a refused command is never dereferenced and a default query is returned in its place.
manager::ReadQuery query_of(std::string_view query) {
  auto command = read_api_command(read_body(query));
  EXPECT_TRUE(command) << query << ": " << (command ? "" : command.error());
  return command ? std::get<command::Read>(*command).query : manager::ReadQuery{};
}

// A command is an object with members in free order or an array with the action first and the
// values by position. Whitespace may follow the body, anything else may not. A repeated member is
// refused even when both values are equal, and so are unknown members, missing members and an
// action in the wrong case.
TEST(ApiCommand, BodyAndActionForms) {
  const std::pair<std::string, bool> cases[] = {
      {read_body(R"({"view":"overview"})"), true},
      {read_body(R"({"view":"overview"})") + " \t\r\n", true},
      {R"({"query":{"view":"overview"},)" + kId + R"(,"action":"read"})", true},
      {R"(["read","manager-a",["overview"]])", true},
      {read_body(R"({"view":"overview"})") + "x", false},
      {read_body(R"({"view":"overview"})") + "{}", false},
      {read_body(R"({"view":"overview"})") + ",", false},
      {"", false},
      {R"("read")", false},
      {"null", false},
      {"17", false},
      {"[]", false},
      {R"({"manager_id":"manager-a"})", false},
      {R"({"action":"read","action":"read",)" + kId + R"(,"query":{"view":"overview"}})", false},
      {R"({"action":null})", false},
      {R"({"action":10,)" + kId + R"(,"query":{"view":"overview"}})", false},
      {R"({"action":"Read",)" + kId + R"(,"query":{"view":"overview"}})", false},
      {R"({"action":"read",)" + kId + R"(,"query":{"view":"overview"},"extra":1})", false},
      {R"({"action":"read",)" + kId + "," + kId + R"(,"query":{"view":"overview"}})", false},
      {R"({"action":"read",)" + kId + "}", false},
      {R"({"action":"read","query":{"view":"overview"}})", false},
      {R"(["read","manager-a"])", false},
      {R"(["read","manager-a",["overview"],null])", false},
      {R"({"action":"read","manager_id":"manager-a\u0000","query":{"view":"overview"}})", false},
  };
  for (const auto& [body, accepted] : cases) EXPECT_EQ(read_api_command(body).has_value(), accepted) << body;
}

// The rows pin down "manager-" followed by 1 to 120 characters, with lowercase letters, digits,
// "_" and "-" among those accepted. The longest accepted id is 8 + 120 = 128 characters. The
// \xC3\xA9 row is one accented letter in UTF-8 and shows that letters outside ASCII are refused.
TEST(ApiCommand, ManagerIdRule) {
  const std::pair<std::string, bool> cases[] = {
      {"manager-", false},
      {"manager-a", true},
      {"manager-" + std::string(120, 'z'), true},
      {"manager-" + std::string(121, 'z'), false},
      {"manager-A", false},
      {"manager-a.b", false},
      {"manager-\xC3\xA9", false},
      {"manager-a_b-9", true},
      {"Manager-a", false},
  };
  for (const auto& [id, accepted] : cases) {
    // Everything but the id is valid here, so the id alone decides the verdict.
    const std::string body = R"({"action":"read","manager_id":")" + id + R"(","query":["overview"]})";
    EXPECT_EQ(read_api_command(body).has_value(), accepted) << id;
  }
}

TEST(ApiCommand, NestingLimit) {
  // The body object is the first level; 127 levels pass, 128 fail.
  const auto nested = [](int levels) {
    std::string query = R"({"view":"goal","goal_id":"g","x":)";
    // The body and the query object use up two levels and the arrays supply the rest: nested(127)
    // writes 125 opening brackets. `levels` must be at least 2, because a negative count would
    // turn into a huge size in the cast.
    std::string inner(static_cast<std::size_t>(levels - 2), '[');
    inner += std::string(static_cast<std::size_t>(levels - 2), ']');
    return R"({"action":"read",)" + kId + R"(,"query":)" + query + inner + "}}";
  };
  // Both are refused by the strict query ("x" is unknown), but only the deeper one by the body stage.
  EXPECT_NE(read_api_command(nested(127)).error().find("unknown field"), std::string::npos);
  // Both depths fail, so a plain accepted-or-refused check could not find the limit; the wording
  // of the error tells which stage refused the body.
  EXPECT_EQ(read_api_command(nested(127)).error().find("recursion"), std::string::npos);
  EXPECT_NE(read_api_command(nested(128)).error().find("recursion"), std::string::npos);
}

// A manager id that other actions require is refused here, and in the array form even a null
// counts as an extra element.
TEST(ApiCommand, BootstrapTakesNoMembers) {
  const std::pair<std::string, bool> cases[] = {
      {R"({"action":"bootstrap"})", true},
      {R"(["bootstrap"])", true},
      {R"({"action":"bootstrap","manager_id":"manager-a"})", false},
      {R"(["bootstrap",null])", false},
  };
  for (const auto& [body, accepted] : cases) {
    auto command = read_api_command(body);
    EXPECT_EQ(command.has_value(), accepted) << body;
    if (command) {
      EXPECT_TRUE(std::holds_alternative<command::Bootstrap>(*command));
    }
  }
}

// In the object form of context_discover the two optional members may be left out, but the array
// form needs a place for both: two trailing nulls pass, one does not. The forms may also be mixed,
// as in the run given as an array inside an object. For context_import an empty source_ids is a
// valid list, while a missing or null one is refused.
TEST(ApiCommand, ExecutionAndContextActions) {
  const std::pair<std::string, bool> cases[] = {
      {R"(["snapshot","manager-a",1,2])", true},
      {R"(["snapshot","manager-a",1])", false},
      {R"({"action":"execution_collect","manager_id":"manager-a","run":["r",1,"l"]})", true},
      {R"({"action":"execution_prepare","manager_id":"manager-a","request_id":"r","ticket":"t"})", true},
      {R"(["execution_run","manager-a","r","t"])", true},
      {R"({"action":"execution_prepare","manager_id":"manager-a","request":"r","ticket":"t"})", false},
      {R"({"action":"execution_run","manager_id":"manager-a","request_id":"r"})", false},
      {R"({"action":"context_discover","manager_id":"manager-a","project_id":"p",)"
       R"("expected_configuration_revision":1,"catalog_ticket":"c"})",
       true},
      {R"(["context_discover","manager-a","p",1,"c",null,null])", true},
      {R"(["context_discover","manager-a","p",1,"c",null])", false},
      {R"({"action":"context_discover","manager_id":"manager-a","project_id":"p",)"
       R"("expected_configuration_revision":1,"catalog_ticket":"c","include_project_sources":"true"})",
       false},
      {R"({"action":"context_discover","manager_id":"manager-a","project_id":"p",)"
       R"("expected_configuration_revision":1,"catalog_ticket":"c","additional_roots":["/a",1]})",
       false},
      {R"({"action":"context_import","manager_id":"manager-a","project_id":"p","request_id":"i",)"
       R"("expected_context_revision":0,"ticket":"t","source_ids":[]})",
       true},
      {R"({"action":"context_import","manager_id":"manager-a","project_id":"p","request_id":"i",)"
       R"("expected_context_revision":0,"ticket":"t"})",
       false},
      {R"({"action":"context_import","manager_id":"manager-a","project_id":"p","request_id":"i",)"
       R"("expected_context_revision":0,"ticket":"t","source_ids":null})",
       false},
  };
  for (const auto& [body, accepted] : cases) EXPECT_EQ(read_api_command(body).has_value(), accepted) << body;
}

TEST(ApiCommand, AdditionalRootsKeepNoneApartFromEmpty) {
  // `member` brings its own leading comma, so an empty string leaves the optional member out
  // altogether.
  const auto roots = [](std::string_view member) {
    auto command =
        read_api_command(R"({"action":"context_discover","manager_id":"manager-a","project_id":"p",)"
                         R"("expected_configuration_revision":1,"catalog_ticket":"c")" +
                         std::string(member) + "}");
    EXPECT_TRUE(command) << member;
    return std::get<command::ContextDiscover>(*command);
  };
  EXPECT_FALSE(roots("").additional_roots);
  EXPECT_FALSE(roots(R"(,"additional_roots":null)").additional_roots);
  // An empty optional never equals a vector, so this passes only if the empty list was kept as a
  // given value.
  EXPECT_EQ(roots(R"(,"additional_roots":[])").additional_roots, std::vector<std::filesystem::path>{});
  EXPECT_EQ(roots(R"(,"additional_roots":["/docs"],"include_project_sources":false)").additional_roots,
            std::vector<std::filesystem::path>{"/docs"});
  // Compared with an optional holding false, so a member that was dropped and left empty would
  // fail here.
  EXPECT_EQ(roots(R"(,"include_project_sources":false)").include_project_sources, std::optional<bool>(false));
}

// Accepted queries and the values they are read into. A view can be named or given as a number
// counted from 0: 1 is the overview, 3 is a goal and 0 is a project context.
TEST(ReadQuery, ViewsAndDefaults) {
  EXPECT_TRUE(std::holds_alternative<rq::Overview>(query_of(R"({"view":"overview"})")));
  EXPECT_TRUE(std::holds_alternative<rq::Overview>(query_of(R"(["overview"])")));
  EXPECT_TRUE(std::holds_alternative<rq::Overview>(query_of(R"({"view":1})")));

  const auto goals = std::get<rq::Goals>(query_of(R"({"view":"goals"})"));
  EXPECT_EQ(goals.page.limit, 16u);
  EXPECT_FALSE(goals.page.after_id);
  EXPECT_FALSE(goals.page.expected_ledger_revision);
  // An empty page object gives the same default limit as no page at all.
  const auto empty_page = std::get<rq::Goals>(query_of(R"({"view":"goals","page":{}})"));
  EXPECT_EQ(empty_page.page.limit, 16u);

  // The view may come after the other members, and the reader lets an empty id through.
  EXPECT_EQ(std::get<rq::Goal>(query_of(R"({"goal_id":"","view":3})")).goal_id, "");

  // In array form a page is its limit followed by two more places, which null leaves unset. The
  // null before "p" likewise means no goal filter.
  const auto tasks = std::get<rq::Tasks>(query_of(R"(["tasks",null,"p",[25,null,null]])"));
  EXPECT_FALSE(tasks.goal_id);
  EXPECT_EQ(tasks.project_id, "p");
  EXPECT_EQ(tasks.page.limit, 25u);

  // Zero is accepted as a revision and kept as given.
  const auto task = std::get<rq::Task>(query_of(R"({"view":"task","task_id":"t","spec_revision":0})"));
  EXPECT_EQ(task.spec_revision, 0u);

  // The page may be missing from the end of the array, and the default then applies.
  const auto runs = std::get<rq::Runs>(query_of(R"(["runs","t"])"));
  EXPECT_EQ(runs.task_id, "t");
  EXPECT_EQ(runs.page.limit, 16u);

  // The filter is written here as an object whose single key names the choice. The limit is 2^64 -
  // 1, the largest 64-bit value, and must arrive unchanged: the reader does not clamp it.
  const auto messages = std::get<rq::Messages>(query_of(
      R"({"view":"messages","filter":{"pending_inbox":{}},"page":{"after_sequence":7,"limit":18446744073709551615}})"));
  EXPECT_EQ(messages.filter, manager::MessageFilter::pending_inbox);
  EXPECT_EQ(messages.page.after_sequence, 7u);
  EXPECT_EQ(messages.page.limit, 18446744073709551615u);
  EXPECT_EQ(std::get<rq::Messages>(query_of(R"({"view":"messages"})")).filter, manager::MessageFilter::all);

  // The inner query is read by the same pattern, with its kind first in the array. The search
  // leaves out its limit and gets 16.
  const auto context = std::get<rq::ProjectContext>(
      query_of(R"({"view":"project_context","project_id":"p","query":["search",4,"needle"]})"));
  const auto search = std::get<manager::context_query::Search>(context.query);
  EXPECT_EQ(search.revision, 4u);
  EXPECT_EQ(search.query, "needle");
  EXPECT_EQ(search.limit, 16u);
  // Kind 0 selects the sources, and a null revision is read as none.
  const auto sources = std::get<rq::ProjectContext>(
      query_of(R"({"view":0,"project_id":"p","query":{"kind":0,"revision":null}})"));
  EXPECT_FALSE(std::get<manager::context_query::Sources>(sources.query).revision);

  EXPECT_EQ(std::get<rq::Message>(query_of(R"(["message","m"])")).message_id, "m");
  EXPECT_EQ(std::get<rq::Run>(query_of(R"({"view":"run","run_id":"r"})")).run_id, "r");
}

// Many rows sit one small step from a query accepted above. A page may be left out but not be
// null, and [25,null] is one place short of the accepted [25,null,null]. Numbers must be plain
// whole ones, so 1.0, 1e3, "1" and -1 fail, as does 18446744073709551616, one past the 64-bit
// range. Goals page by id and messages by sequence, and each refuses the other's cursor.
TEST(ReadQuery, Refusals) {
  const std::string refused[] = {
      R"({"view":"overview","page":{}})",
      R"(["overview",null])",
      R"({"view":"goals","page":null})",
      R"({"view":10})",
      R"({"view":-1})",
      R"({"view":1.0})",
      R"({"view":"Goal","goal_id":"g"})",
      R"({"view":"goals "})",
      R"({"view":"goal"})",
      R"({"view":"goal","goal_id":"g","view":"goal"})",
      R"({"view":"goal","goal_id":null})",
      R"({"view":"goal","goal_id":"g","goal_id":"g"})",
      R"({"view":"run","run_id":"r","task_id":"t"})",
      R"({"view":"goal","goal_id":"g","page":{}})",
      R"(["tasks"])",
      R"(["task","t"])",
      R"({"view":"task","task_id":"t","spec_revision":-1})",
      R"({"view":"task","task_id":"t","spec_revision":1e3})",
      R"({"view":"task","task_id":"t","spec_revision":"1"})",
      R"({"view":"task","task_id":"t","spec_revision":18446744073709551616})",
      R"({"view":"messages","filter":null})",
      R"({"view":"messages","filter":"All"})",
      R"({"view":"messages","filter":0})",
      R"({"view":"messages","filter":{}})",
      R"({"view":"messages","filter":{"all":1}})",
      R"({"view":"messages","filter":{"all":null,"pending_inbox":null}})",
      R"({"view":"messages","page":{"after_id":"x"}})",
      R"({"view":"goals","page":{"after_sequence":1}})",
      R"({"view":"goals","page":{"limit":null}})",
      R"({"view":"goals","page":{"limit":-1}})",
      R"({"view":"goals","page":{"limit":2.5}})",
      R"({"view":"goals","page":[25,null]})",
      R"({"view":"goals","page":[25,null,null,null]})",
      R"({"view":"goals","page":"x"})",
      R"({"view":"project_context"})",
      R"({"view":"project_context","project_id":"p","query":null})",
      R"({"view":"project_context","project_id":"p","query":{"kind":3}})",
      R"({"view":"project_context","project_id":"p","query":{"kind":"source","revision":1}})",
      R"({"view":"project_context","project_id":"p","query":{"kind":"search","revision":1,"query":"q","limit":null}})",
      R"({"view":"project_context","project_id":"p","query":{"kind":"sources","x":1}})",
      R"([])",
      R"(null)",
      R"("overview")",
  };
  // The wrapper supplies a valid action and manager id, so each refusal is caused by the query
  // text printed on failure.
  for (const auto& query : refused) EXPECT_FALSE(read_api_command(read_body(query))) << query;
}

}  // namespace
}  // namespace velbrin::orchestrator_web
