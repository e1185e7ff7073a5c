// The Manager MCP servers as child processes: handshake, dispatch, the tools and the frame bounds.

#include <map>

#include <nlohmann/json.hpp>

#include "manager_mcp/framed_server.h"
#include "manager_mcp_child.h"
#include "manager_run_fixture.h"
#include "manager_storage/open_manager.h"
#include "manager_storage_test_support.h"

namespace velbrin::manager::storage_testing {
namespace {

using json = nlohmann::json;

// Runs Manager MCP servers as child processes, sends them JSON-RPC lines and compares either whole
// replies or the JSON packed inside them. A session has to be initialized and then notified before
// tools can be used; this request is the first half of that handshake, and most tests call
// open_session() instead. A server made with false offers manager_read alone, one made with true
// also resolves, plans and sends requests. Writes name the configuration and ledger revisions they
// were based on, so tests read those first and then check what is saved, replayed or refused as
// stale.
constexpr std::string_view kInitialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})";

// Replies are compared character for character. Their envelope has its keys in alphabetical order,
// as nlohmann::json writes them, so an expected text has to follow that order too.
struct Exchange {
  std::string request;
  std::string reply;  // empty: no reply is written
};

// Plays the rows in order over one session, so a row depends on the state the earlier ones left.
// For a row without a reply it only sends and does not wait; should the server answer such a line
// after all, that answer would be taken for the next row's and fail there.
void run_exchanges(McpServerChild& server, const std::vector<Exchange>& exchanges) {
  for (const Exchange& e : exchanges) {
    if (e.reply.empty()) {
      server.send(e.request);
      continue;
    }
    EXPECT_EQ(server.call(e.request), e.reply) << e.request;
  }
}

// A tool's result is itself JSON, carried as a string inside the reply, hence the two parses. It
// works for successes and tool failures alike, but not for a JSON-RPC error: that has no "result",
// and operator[] on a const json requires the key to exist.
json tool_text(const std::string& reply) {
  const json response = json::parse(reply);
  return json::parse(response["result"]["content"][0]["text"].get<std::string>());
}

// Refusals come in two layers. A wrong envelope, an unknown method or tool, or stray tool params
// give a JSON-RPC error with a code. Once a known tool is reached, bad arguments, a bad query and
// a missing record give an ordinary result with isError true and a word such as not_found.
TEST(ManagerMcpServer, ReadServerHandshakeAndDispatch) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  McpServerChild server(false, placed.registry_root, placed.id);
  // The order matters. Ping is answered before the handshake, and the two faulty initialize
  // requests leave the session unopened, so the valid one after them still succeeds. Sending it
  // again is refused for its used id, while the string "1" counts as a different id and gets as
  // far as the session check. A notification with unexpected params does not open the session,
  // which is why request 6 is still refused; the plain one after it does.
  const std::vector<Exchange> exchanges = {
      {R"({"jsonrpc":"2.0","id":0,"method":"ping"})", R"({"id":0,"jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})",
       R"({"error":{"code":-32002,"message":"Server not initialized"},"id":2,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":3,"method":"initialize","params":{"protocolVersion":"","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})",
       R"({"error":{"code":-32602,"message":"Invalid initialize params"},"id":3,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":4,"method":"initialize","params":{"protocolVersion":"1","capabilities":{},"clientInfo":{"name":"t"}}})",
       R"({"error":{"code":-32602,"message":"Invalid initialize params"},"id":4,"jsonrpc":"2.0"})"},
      {std::string(kInitialize),
       R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"instructions":"Read-only persisted snapshots of one fixed Manager. Reads never acknowledge messages, bridge receipts, wake agents, send input or confirm stopped activity.","protocolVersion":"2025-11-25","serverInfo":{"name":"velbrin-manager-read","version":"0.1.10"}}})"},
      {std::string(kInitialize),
       R"({"error":{"code":-32600,"message":"Request ID already used"},"id":1,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":"1","method":"initialize","params":{"protocolVersion":"x","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})",
       R"({"error":{"code":-32600,"message":"Session already initialized"},"id":"1","jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":5,"method":"tools/list"})",
       R"({"error":{"code":-32002,"message":"Server not initialized"},"id":5,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","method":"notifications/initialized","params":{"x":1}})", ""},
      {R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"manager_read","arguments":{"view":"overview"}}})",
       R"({"error":{"code":-32002,"message":"Server not initialized"},"id":6,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", ""},
      {R"({"jsonrpc":"2.0","id":7,"method":"tools/list","params":{"cursor":"x"}})",
       R"({"error":{"code":-32602,"message":"Invalid params"},"id":7,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":8,"method":"resources/list"})",
       R"({"error":{"code":-32601,"message":"Method not found"},"id":8,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})",
       R"({"error":{"code":-32600,"message":"Invalid request ID"},"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
       R"({"error":{"code":-32600,"message":"Invalid request ID"},"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":9,"method":"ping","extra":1})",
       R"({"error":{"code":-32600,"message":"Invalid request"},"id":9,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":9,"method":"ping"})", R"({"id":9,"jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"1.0","id":10,"method":"ping"})",
       R"({"error":{"code":-32600,"message":"Invalid request"},"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":11,"result":{}})", ""},
      {"", R"({"error":{"code":-32700,"message":"Parse error"},"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":12,"method":"ping"} {})",
       R"({"error":{"code":-32700,"message":"Parse error"},"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":13,"method":"tools/call","params":{"name":"manager_plan","arguments":{}}})",
       R"({"error":{"code":-32602,"message":"Unknown tool"},"id":13,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":14,"method":"tools/call","params":{"name":"manager_read","arguments":{},"other":1}})",
       R"({"error":{"code":-32602,"message":"Invalid tool params"},"id":14,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":15,"method":"tools/call","params":{"name":"manager_read"}})",
       R"({"id":15,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":\"invalid_arguments\"}","type":"text"}],"isError":true}})"},
      {R"({"jsonrpc":"2.0","id":16,"method":"tools/call","params":{"name":"manager_read","arguments":{"view":"Overview"}}})",
       R"({"id":16,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":\"invalid_arguments\"}","type":"text"}],"isError":true}})"},
      {R"({"jsonrpc":"2.0","id":17,"method":"tools/call","params":{"name":"manager_read","arguments":{"view":"goals","page":{"limit":0}}}})",
       R"({"id":17,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":\"invalid_query\"}","type":"text"}],"isError":true}})"},
      {R"({"jsonrpc":"2.0","id":18,"method":"tools/call","params":{"name":"manager_read","arguments":{"view":"goal","goal_id":"none"}}})",
       R"({"id":18,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":\"not_found\"}","type":"text"}],"isError":true}})"},
  };
  // Id 9 appears twice on purpose: the request refused for its extra member does not use the id
  // up, so the ping after it is answered. A null or fractional id is not echoed, and the error
  // then has no id member at all.
  run_exchanges(server, exchanges);

  // Goes on in the session the rows have opened; before the notification this would be refused.
  const json list = json::parse(server.call(R"({"jsonrpc":"2.0","id":19,"method":"tools/list"})"));
  // Asserted, since the first element is read right after it.
  ASSERT_EQ(list["result"]["tools"].size(), 1u);
  EXPECT_EQ(list["result"]["tools"][0]["name"], "manager_read");
  // An object at the top with "view" telling the documents apart: hosted model interfaces refuse
  // a tool schema whose top is a union.
  const json& schema = list["result"]["tools"][0]["inputSchema"];
  EXPECT_EQ(schema["type"], "object");
  for (const char* keyword : {"oneOf", "anyOf", "allOf", "not", "enum"})
    EXPECT_FALSE(schema.contains(keyword)) << keyword;
  // Only "view" is required at the top, because the other members depend on which view is asked
  // for; an overview needs none of them.
  EXPECT_EQ(schema["required"], json::array({"view"}));
  EXPECT_EQ(schema["properties"]["view"]["enum"].size(), 10u);

  // Kept as raw text, because the envelope is searched as it was written before the document
  // inside is taken out.
  const std::string overview = server.call(
      R"({"jsonrpc":"2.0","id":20,"method":"tools/call","params":{"name":"manager_read","arguments":{"view":"overview"}}})");
  EXPECT_NE(overview.find(R"(,"isError":false})"), std::string::npos) << overview;
  const std::string text = json::parse(overview)["result"]["content"][0]["text"];
  // Only the start and the end are fixed, as the revisions and the data lie between them. The
  // string is parsed out of the reply first, since its quotes are escaped there. Its keys are not
  // in alphabetical order, unlike those of the envelope.
  EXPECT_TRUE(text.starts_with(R"({"view_version":1,"config_revision":)")) << text;
  EXPECT_TRUE(text.ends_with(R"(,"next_cursor":null})")) << text;
  // The refusals above do not count as a failure of the server: it still ends with 0.
  EXPECT_EQ(server.finish(), 0);
}

TEST(ManagerMcpServer, OlderProtocolGivesUnidentifiedErrorsANullId) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  McpServerChild server(false, placed.registry_root, placed.id);
  // The server takes up the older version the client names instead of answering with a newer one.
  // That choice then shapes the errors below.
  EXPECT_EQ(
      server.call(
                R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})")
              .find(R"("protocolVersion":"2025-06-18")") != std::string::npos,
      true);
  // With 2025-11-25 the same error leaves the id member out; here it has to be present and null.
  EXPECT_EQ(server.call("nonsense"),
            R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
  // Arguments outside the tool's rules stay a JSON-RPC error for a client of that version.
  server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  // A 2025-11-25 session gets a tool result with invalid_arguments for these same arguments.
  EXPECT_EQ(
      server.call(
          R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"manager_read","arguments":{"view":"Overview"}}})"),
      R"({"error":{"code":-32602,"message":"Invalid tool arguments"},"id":2,"jsonrpc":"2.0"})");
}

TEST(ManagerMcpServer, FrameBounds) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  // Fills a ping up to exactly kFramedLineLimit bytes, the longest line still accepted; blanks
  // after a JSON value do not disturb parsing. The second use goes just past the limit: the ping
  // without its closing brace is one byte shorter and " }" adds two, which gives the limit plus
  // one.
  const std::string padding_at_limit(kFramedLineLimit - ping.size(), ' ');
  // No session is opened, since ping is answered without one.
  McpServerChild server(false, placed.registry_root, placed.id);
  EXPECT_EQ(server.call(ping + padding_at_limit), R"({"id":1,"jsonrpc":"2.0","result":{}})");
  // Past the bound the line is drained, refused with the id it names, and the server goes on.
  EXPECT_EQ(server.call(R"({"jsonrpc":"2.0","id":2,"method":"ping")" + padding_at_limit + " }"),
            R"({"error":{"code":-32600,"message":"Input frame exceeds limit"},"id":2,"jsonrpc":"2.0"})");
  // A line of blanks names no id, so the refusal carries none.
  EXPECT_EQ(server.call(std::string(2 * kFramedLineLimit, ' ')),
            R"({"error":{"code":-32600,"message":"Input frame exceeds limit"},"jsonrpc":"2.0"})");
  // Shows that both long lines were consumed to their end. A remainder left in the input would be
  // read as a frame of its own and answered before this ping.
  EXPECT_EQ(server.call(R"({"jsonrpc":"2.0","id":3,"method":"ping"})"),
            R"({"id":3,"jsonrpc":"2.0","result":{}})");
  // Sent without a line end, so the frame is still incomplete when the input closes.
  server.send_raw(R"({"jsonrpc":"2.0")");
  std::string rest;
  // Collects what the server writes once its input has ended: the cut frame is reported, and the
  // exit is still a normal one.
  EXPECT_EQ(server.finish(&rest), 0);
  EXPECT_EQ(rest,
            "{\"error\":{\"code\":-32700,\"message\":\"Incomplete input frame\"},\"jsonrpc\":\"2.0\"}\n");
}

TEST(ManagerMcpServer, ScopeOfAManagerThatCannotBeOpenedIsRefused) {
  testing_support::TempFolder folder;
  // Called in the test process, without a child. The first root does not exist; the second does,
  // but nothing has been placed in it.
  EXPECT_EQ(open_manager_mcp_scope(false, (folder.path() / "none").string(), "manager-x").error(),
            "Manager registry is unavailable");
  EXPECT_EQ(open_manager_mcp_scope(true, folder.path().string(), "manager-x").error(),
            "Manager workspace is unavailable");
}

// The server keeps what it parsed between calls, yet the next read shows a record rewritten by
// another process, even one that kept the file's inode, size and modification time.
TEST(ManagerMcpServer, ReadsShowTheRecordAsItIsNow) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  McpServerChild server(false, placed.registry_root, placed.id);
  server.open_session();
  // The caller passes the id because a session refuses one that was used before. Only the tool's
  // document is returned, so two reads can be compared although their ids differ.
  auto overview = [&](int id) {
    return tool_text(server.call(
        R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
        R"(,"method":"tools/call","params":{"name":"manager_read","arguments":{"view":"overview"}}})"));
  };
  const json before = overview(1);
  EXPECT_EQ(before["data"]["name"]["text"], placed.record.settings.name);
  // Besides showing that an unchanged record reads the same, this second call makes sure the
  // server has already answered from the old record more than once before it is rewritten.
  EXPECT_EQ(overview(2), before);
  const WorkspaceSnapshot renamed = renamed_in_place(placed.record);
  // Written behind the server's back while it keeps running, with no message telling it of the
  // change.
  rewrite_record_unnoticed(manager_record_path(placed.workspace), renamed);
  const json after = overview(3);
  EXPECT_EQ(after["data"]["name"]["text"], renamed.settings.name);
  // The revision has to come from the new record as well; a new name beside an old revision would
  // let a client plan against the wrong state.
  EXPECT_EQ(after["config_revision"], renamed.revision);
  EXPECT_EQ(server.finish(), 0);
}

// Gives each test a planning server with an open session. The member order matters: server is
// initialized from m, so m has to be declared first, and as members are destroyed in reverse order
// the child goes before the Managers it works on.
class PlanningServer : public ::testing::Test {
 protected:
  TwoManagers m;
  McpServerChild server{true, m.root, m.first.id};

  void SetUp() override { server.open_session(); }

  // Returns the configuration revision first and the ledger revision second, as a client would
  // learn them before a write. Its ids are strings, "rev1", "rev2" and so on, so they cannot clash
  // with the numeric ids the tests choose.
  std::pair<std::uint64_t, std::uint64_t> revisions() {
    const json read = tool_text(server.call(
        R"({"jsonrpc":"2.0","id":"rev)" + std::to_string(++calls_) +
        R"(","method":"tools/call","params":{"name":"manager_read","arguments":{"view":"overview"}}})"));
    return {read["config_revision"].get<std::uint64_t>(), read["ledger_revision"].get<std::uint64_t>()};
  }

  // Returns the raw reply, so that a caller can look at isError before unpacking it with
  // tool_text. The id must be new to the session. dump() without an indent writes no line breaks,
  // which keeps the request within one frame.
  std::string call_tool(int id, std::string_view name, const json& arguments) {
    const json request = {{"jsonrpc", "2.0"},
                          {"id", id},
                          {"method", "tools/call"},
                          {"params", {{"name", name}, {"arguments", arguments}}}};
    return server.call(request.dump());
  }

 private:
  int calls_ = 0;
};

TEST_F(PlanningServer, ListsTheFourToolsInOrder) {
  const json list = json::parse(server.call(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"));
  std::vector<std::string> names;
  for (const json& tool : list["result"]["tools"]) names.push_back(tool["name"]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"manager_read", "manager_resolve", "manager_plan", "manager_request"}));
  // Id 1 is still free after open_session(); a used one would be refused for the id instead of for
  // the session.
  const json initialize = json::parse(server.call(std::string(kInitialize)));
  EXPECT_EQ(initialize["error"]["message"], "Session already initialized");
}

TEST_F(PlanningServer, PlanIsSavedOnceAndReplayed) {
  const auto [config, ledger] = revisions();
  // The doubled braces after "operations" make an array that holds one object, the form the plan
  // reader requires.
  const json plan = {
      {"planning_id", "plan-1"},
      {"expected_configuration_revision", config},
      {"expected_ledger_revision", ledger},
      {"operations",
       {{{"kind", "create_goal"}, {"goal_id", "g-1"}, {"objective", "Ship"}, {"acceptance", "Done"}}}}};
  const std::string first = call_tool(1, "manager_plan", plan);
  ASSERT_NE(first.find(R"("isError":false)"), std::string::npos) << first;
  const json saved = tool_text(first);
  EXPECT_EQ(saved["historical"], false);
  EXPECT_EQ(saved["planning_id"], "plan-1");

  // The plan is sent unchanged, with revisions that its own first saving has made old. It is still
  // answered with the saved result and not as stale, so a known planning_id is recognised before
  // the revisions are compared. A client that lost the first reply can therefore repeat the call.
  const json replay = tool_text(call_tool(2, "manager_plan", plan));
  EXPECT_EQ(replay["historical"], true);
  EXPECT_EQ(replay["ledger_revision"], saved["ledger_revision"]);

  // The ledger still stands at the revision of the first saving, so the replay wrote nothing.
  const json goal = tool_text(call_tool(3, "manager_read", {{"view", "goal"}, {"goal_id", "g-1"}}));
  EXPECT_EQ(goal["ledger_revision"], saved["ledger_revision"]);

  // With a new planning_id the old ledger revision counts. The plan also repeats goal g-1, yet the
  // answer is about the ledger.
  json stale = plan;
  stale["planning_id"] = "plan-2";
  EXPECT_EQ(tool_text(call_tool(4, "manager_plan", stale)), json({{"error", "stale_ledger"}}));
}

// Another writer (here the test) holds the Manager's lock: the plan waits for it, a ping is
// answered meanwhile, and once the lock is let go the plan is saved, not refused.
TEST_F(PlanningServer, APlanWaitsForALockHeldByAnotherWriter) {
  // Read before the lock is taken; taking it changes neither revision, so the plan is still
  // current when it finally runs.
  const auto [config, ledger] = revisions();
  const json plan = {
      {"planning_id", "plan-held"},
      {"expected_configuration_revision", config},
      {"expected_ledger_revision", ledger},
      {"operations",
       {{{"kind", "create_goal"}, {"goal_id", "g-held"}, {"objective", "Ship"}, {"acceptance", "Done"}}}}};
  // Declared outside the block so that the test can release the lock at a moment of its choosing,
  // while the result it was moved from is gone by then.
  std::optional<OpenManager> other_writer;
  {
    auto opened = open_locked_manager(m.root, m.first.id);
    ASSERT_TRUE(opened);
    other_writer.emplace(std::move(*opened));
  }
  // Sent without waiting, because the reply comes only after the lock is released further down;
  // waiting here would block the test.
  server.send(json({{"jsonrpc", "2.0"},
                    {"id", 1},
                    {"method", "tools/call"},
                    {"params", {{"name", "manager_plan"}, {"arguments", plan}}}})
                  .dump());
  // The next reply is the ping's although the plan was sent first, so replies need not follow the
  // order of requests and a client has to match them by id.
  EXPECT_EQ(server.call(R"({"jsonrpc":"2.0","id":2,"method":"ping"})"),
            R"({"id":2,"jsonrpc":"2.0","result":{}})")
      << "the ping is answered while the plan waits";
  other_writer.reset();  // lets the lock go
  // Picks up the plan's reply, which was still outstanding.
  const std::string saved = server.reply();
  ASSERT_NE(saved.find(R"("isError":false)"), std::string::npos) << saved;
  EXPECT_EQ(tool_text(saved)["planning_id"], "plan-held");
}

// A lock held past the wait is answered busy, with the word that the same call may be retried.
TEST_F(PlanningServer, ALockHeldPastTheWaitIsBusyAndSaysToRetry) {
  const auto [config, ledger] = revisions();
  const json plan = {
      {"planning_id", "plan-busy"},
      {"expected_configuration_revision", config},
      {"expected_ledger_revision", ledger},
      {"operations",
       {{{"kind", "create_goal"}, {"goal_id", "g-busy"}, {"objective", "Ship"}, {"acceptance", "Done"}}}}};
  // Kept until the end of the test, so the lock is never released while the plan waits for it.
  const auto other_writer = open_locked_manager(m.root, m.first.id);
  ASSERT_TRUE(other_writer);
  // Blocks for as long as the server is willing to wait.
  const json busy = tool_text(call_tool(1, "manager_plan", plan));
  EXPECT_EQ(busy["error"], "busy");
  // value() gives an empty string if the member is absent, so the check then fails with the
  // document printed instead of throwing.
  EXPECT_NE(busy.value("retry", "").find("send the same call again"), std::string::npos) << busy;
}

// Two agents plan at once through two planning servers of one Manager, every plan made against
// the same revisions: one is saved and every other is stale, none refused as busy.
TEST_F(PlanningServer, TwoServersPlanningAtOnceAreNeverAnsweredBusy) {
  // Read once and used for all the plans, so the first one saved makes the others stale.
  const auto [config, ledger] = revisions();
  McpServerChild other{true, m.root, m.first.id};
  other.open_session();
  constexpr int kPlans = 40;
  // The server and plan numbers go into both the planning id and the goal id, such as "1-0" and
  // "2-0". No plan is thus a replay of another or repeats its goal, and the ledger revision alone
  // sets them against each other. The request id is just n, which may recur because each server
  // has its own session.
  const auto plan_line = [&](int server, int n) {
    const std::string id = std::to_string(server) + "-" + std::to_string(n);
    const json plan = {
        {"planning_id", "plan-" + id},
        {"expected_configuration_revision", config},
        {"expected_ledger_revision", ledger},
        {"operations",
         {{{"kind", "create_goal"}, {"goal_id", "g-" + id}, {"objective", "Ship"}, {"acceptance", "Done"}}}}};
    return json({{"jsonrpc", "2.0"},
                 {"id", n},
                 {"method", "tools/call"},
                 {"params", {{"name", "manager_plan"}, {"arguments", plan}}}})
        .dump();
  };
  std::string first_lines;
  std::string second_lines;
  for (int n = 0; n < kPlans; ++n) {
    first_lines += plan_line(1, n) + "\n";
    second_lines += plan_line(2, n) + "\n";
  }
  // All lines are built beforehand and handed over in one piece per server, so both have a queue
  // of plans to work on at the same time.
  server.send_raw(first_lines);
  other.send_raw(second_lines);
  std::map<std::string, int> answers;
  for (McpServerChild* child : {&server, &other}) {
    for (int n = 0; n < kPlans; ++n) {
      const std::string reply = child->reply();
      // Checked before parsing, because json::parse throws on an empty text.
      ASSERT_FALSE(reply.empty()) << "plan " << n << " was not answered";
      const json text = tool_text(reply);
      // Counts each reply under its error word, or under "saved" if it has none; operator[] starts
      // a new word at 0.
      ++answers[text.contains("error") ? text["error"].get<std::string>() : std::string("saved")];
    }
  }
  // With 40 plans per server, 80 are sent: 1 is saved and 79 are stale. The whole map is compared,
  // so even a single busy answer would add a key and fail.
  EXPECT_EQ(answers, (std::map<std::string, int>{{"saved", 1}, {"stale_ledger", 2 * kPlans - 1}}));
}

TEST_F(PlanningServer, MalformedArgumentsAreToolFailuresAndNothingIsSaved) {
  const auto [config, ledger] = revisions();
  const json goal = {
      {"kind", "create_goal"}, {"goal_id", "g-1"}, {"objective", "Ship"}, {"acceptance", "Done"}};
  // A valid plan; the variations below copy it and change one thing each, so that change alone
  // explains the refusal.
  const json base = {{"planning_id", "p"},
                     {"expected_configuration_revision", config},
                     {"expected_ledger_revision", ledger},
                     {"operations", {goal}}};
  struct Case {
    std::string tool;
    json arguments;
  };
  json extra = base;
  extra["note"] = "x";
  // Stays a floating-point value and is written as 3.0, which is refused although it is whole.
  json fraction = base;
  fraction["expected_ledger_revision"] = 3.0;
  json negative = base;
  negative["expected_ledger_revision"] = -1;
  json unknown_kind = base;
  unknown_kind["operations"][0]["kind"] = "delete_goal";
  const json run = {{"run_id", "r"}, {"task_revision", 1}, {"launch_id", "l"}};
  // Refused as it stands, because a cancel_request needs a real run. The two copies below supply
  // one and fail for an extra task_id and for an unknown kind.
  const json outbox = {{"request_id", "q"},
                       {"expected_configuration_revision", config},
                       {"expected_ledger_revision", ledger},
                       {"message", {{"kind", "cancel_request"}, {"run", nullptr}, {"body", "stop"}}}};
  json cancel_extra = outbox;
  cancel_extra["message"] = {{"kind", "cancel_request"}, {"run", run}, {"body", "stop"}, {"task_id", "t"}};
  json cancel_kind = outbox;
  cancel_kind["message"] = {{"kind", "cancel"}, {"run", run}, {"body", "stop"}};
  const std::vector<Case> cases = {
      {"manager_plan", extra},
      {"manager_plan", fraction},
      {"manager_plan", negative},
      {"manager_plan", unknown_kind},
      {"manager_plan", json::object()},
      {"manager_resolve",
       {{"processing_id", "x"},
        {"expected_configuration_revision", config},
        {"expected_ledger_revision", ledger}}},
      {"manager_request", outbox},
      {"manager_request", cancel_extra},
      {"manager_request", cancel_kind},
  };
  // Raised before each call, so the first id is 11 and none recurs; the expected reply is built
  // with the same number.
  int id = 10;
  for (const Case& c : cases) {
    ++id;
    EXPECT_EQ(
        call_tool(id, c.tool, c.arguments),
        R"({"id":)" + std::to_string(id) +
            R"(,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":\"invalid_arguments\"}","type":"text"}],"isError":true}})")
        << c.arguments.dump();
  }
  // Both revisions are unchanged, so none of the refused calls wrote anything.
  EXPECT_EQ(revisions(), std::make_pair(config, ledger));
}

TEST_F(PlanningServer, FollowUpRequestIsQueuedOnceAndRefusalsAreToolResults) {
  const auto [config, ledger] = revisions();
  const json request = {{"request_id", "ask-1"},
                        {"expected_configuration_revision", config},
                        {"expected_ledger_revision", ledger},
                        {"message",
                         {{"kind", "follow_up"},
                          {"task_id", "t"},
                          {"task_revision", 1},
                          {"run", nullptr},
                          {"body", "Any news?"}}}};
  const std::string first = call_tool(1, "manager_request", request);
  ASSERT_NE(first.find(R"("isError":false)"), std::string::npos) << first;
  const json saved = tool_text(first);
  // The message id is derived from the request id: "ask-1" becomes
  // "manager-request-message:ask-1".
  EXPECT_EQ(saved["message"]["id"], "manager-request-message:ask-1");
  EXPECT_EQ(saved["kind"], "follow_up");
  EXPECT_EQ(saved["disposition"], "saved");
  // A successful call only stores the message; delivering it is not part of the call.
  EXPECT_EQ(saved["delivery_attempted"], false);

  // The request id alone decides that this is a repeat. The new body is ignored and the first
  // message comes back, even though the ledger revision is old by now.
  json again = request;
  again["message"]["body"] = "Another body";
  const json replay = tool_text(call_tool(2, "manager_request", again));
  EXPECT_EQ(replay["historical"], true);
  EXPECT_EQ(replay["message"], saved["message"]);

  // A string passes the argument reader, so the slash is refused one step later, as
  // invalid_request and not as invalid_arguments.
  json bad_id = request;
  bad_id["request_id"] = "a/b";
  EXPECT_EQ(
      call_tool(3, "manager_request", bad_id),
      R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":\"invalid_request\"}","type":"text"}],"isError":true}})");

  // Names the message just saved and still gives the revisions from before it. Only the presence
  // of an error is checked, not which one.
  const json resolve = {{"processing_id", "r-1"},
                        {"expected_configuration_revision", config},
                        {"expected_ledger_revision", ledger},
                        {"messages", {saved["message"]}}};
  const json refused = tool_text(call_tool(4, "manager_resolve", resolve));
  EXPECT_TRUE(refused.contains("error")) << refused.dump();
}

}  // namespace
}  // namespace velbrin::manager::storage_testing
