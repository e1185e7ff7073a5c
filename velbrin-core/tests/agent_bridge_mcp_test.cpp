/*
 * Checks the Agent Bridge's MCP side in layers: collecting argv and checking the JSON-RPC shape,
 * building tool calls from arguments, turning executor results into replies, and the session that
 * joins them. Small builders make the messages, and the session tests push them through
 * handle_agent_bridge_mcp_request. An accepted tool call stays pending in the session until a
 * finish function matches an executor result to it by run id, request id and kind, or until a
 * cancelled one is dropped. Session tests depend on step order, since used ids, handshake state
 * and pending calls carry over.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/mcp_request.h"
#include "agent_bridge_mcp/mcp_session.h"
#include "agent_bridge_mcp/mcp_tool_call.h"
#include "agent_bridge_mcp/mcp_tool_result.h"
#include "agent_bridge_mcp/mcp_tools.h"

namespace velbrin::agent_bridge_mcp {
namespace {

using nlohmann::json;
using relay::BridgeOperation;

TEST(McpToolCall, ArgvStringsAreCollectedInOrderUntilTheFirstOtherValue) {
  const std::string refused = "Agent Bridge MCP argv must contain strings";
  // The second string is either the collected arguments, each followed by a bar, or the refusal.
  // The bars make an empty argument visible: git, an empty string and git give "git||git|". An
  // empty array is collected without complaint here; call_execute_tool is what refuses it.
  const std::pair<const char*, std::string> cases[] = {
      {R"(["git", "", "git"])", "git||git|"}, {"[]", ""},
      {R"(["a", 1, null])", refused},         {R"(["a", ["b"]])", refused},
      {R"([{"a": "b"}])", refused},
  };
  for (const auto& [json, expected] : cases) {
    // The loop's binding named json hides the alias of that name, so the type is written out in
    // full.
    auto argv = collect_argv_strings(nlohmann::json::parse(json));
    std::string joined;
    if (argv) {
      for (const std::string& arg : *argv) joined += arg + "|";
    }
    EXPECT_EQ(argv ? joined : argv.error(), expected) << json;
  }
}

TEST(McpRequest, ShapeChecks) {
  // An empty second string means the request is accepted. The row with both an empty method and a
  // null id expects the method's text, which fixes the order of those two checks, and "2.0 " with
  // a trailing space shows that the version is compared exactly.
  const std::pair<const char*, std::string> cases[] = {
      {R"({"jsonrpc":"2.0","method":"ping"})", ""},
      {R"([{"jsonrpc":"2.0","method":"ping"}])", "JSON-RPC request must be an object"},
      {R"({"jsonrpc":"2.0","method":"ping","extra":1})", "MCP request contains an unsupported field"},
      {R"({"jsonrpc":"2.0 ","method":"ping"})", "JSON-RPC jsonrpc must be \"2.0\""},
      {R"({"method":"ping"})", "JSON-RPC jsonrpc must be \"2.0\""},
      {R"({"jsonrpc":"2.0","method":"","id":null})", "JSON-RPC method must be a non-empty string"},
      {R"({"jsonrpc":"2.0","method":"ping","id":null})", "JSON-RPC id must be a string or number"},
      {R"({"jsonrpc":"2.0","method":"ping","id":1.5})", "JSON-RPC id must be a string or number"},
      {R"({"jsonrpc":"2.0","method":"ping","id":""})", "JSON-RPC id must be a string or number"},
      {R"({"jsonrpc":"2.0","method":"ping","params":[]})", "JSON-RPC params must be an object"},
  };
  for (const auto& [text, failure] : cases) {
    auto checked = check_jsonrpc_request(json::parse(text));
    EXPECT_EQ(checked ? std::string() : checked.error(), failure) << text;
  }
  // A string id may have up to 128 characters; 129 is the first length refused.
  EXPECT_TRUE(check_jsonrpc_request({{"jsonrpc", "2.0"}, {"method", "m"}, {"id", std::string(128, 'x')}}));
  EXPECT_FALSE(check_jsonrpc_request({{"jsonrpc", "2.0"}, {"method", "m"}, {"id", std::string(129, 'x')}}));
  // The key carries the id's type in front, so the string "n:7" becomes "s:n:7" and cannot meet
  // the number 7, whose key is "n:7".
  EXPECT_EQ(*request_id_key(7), "n:7");
  EXPECT_EQ(*request_id_key(-7), "n:-7");
  EXPECT_EQ(*request_id_key("n:7"), "s:n:7");
}

TEST(McpRequest, FixedResponses) {
  // The whole text is compared, so an added field or a changed server version fails here. The keys
  // stand in alphabetical order because nlohmann's default object is a sorted map.
  EXPECT_EQ(
      agent_bridge_initialize("abc", "2025-06-18").dump(),
      R"({"id":"abc","jsonrpc":"2.0","result":{"capabilities":{"tools":{"listChanged":true}},"protocolVersion":"2025-06-18","serverInfo":{"name":"velbrin-agent-bridge","version":"0.1.10"}}})");
  // With no id to answer to, the id field is written as null and not left out.
  EXPECT_EQ(agent_bridge_error_response(nullptr, -32600, "x").dump(),
            R"({"error":{"code":-32600,"message":"x"},"id":null,"jsonrpc":"2.0"})");
}

// A may execute and write, B may only execute and has a limit of 1 ms, and the third entry has an
// empty id. That third one is the only holder of ReadFile, so a read tool in a list made from this
// set would mean the blank entry was counted.
relay::BridgeCapabilitySet capability_set() {
  return {1,
          1,
          {{"A",
            relay::BridgeLocation::Workspace,
            "Build",
            {BridgeOperation::Execute, BridgeOperation::WriteFile},
            60000},
           {"B", relay::BridgeLocation::Workspace, "x y", {BridgeOperation::Execute}, 1},
           {"", relay::BridgeLocation::Workspace, "ignored", {BridgeOperation::ReadFile}, 5}}};
}

TEST(McpTools, ListMirrorsCapabilities) {
  // With no capability set the list is empty, not an error.
  EXPECT_EQ(agent_bridge_tool_list(1, nullptr)["result"].dump(), R"({"tools":[]})");
  auto set = capability_set();
  auto tools = agent_bridge_tool_list(1, &set)["result"]["tools"];
  // One tool for each operation, not for each capability: execute is shared by A and B, write
  // comes from A, and the blank entry adds none.
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0]["name"], "agent_bridge_execute");
  EXPECT_EQ(tools[0]["description"],
            "Execute on one Client capability: A=Build (max_timeout_ms=60000), B=x y (max_timeout_ms=1)");
  // The allowed ids are those of the capabilities that hold the tool's operation, so write_file
  // below offers A alone.
  EXPECT_EQ(tools[0]["inputSchema"]["properties"]["capability_id"]["enum"], json::array({"A", "B"}));
  EXPECT_EQ(tools[0]["inputSchema"]["properties"]["cwd_relative"].dump(),
            R"({"default":"","maxLength":4096,"type":"string"})");
  EXPECT_EQ(tools[0]["inputSchema"]["required"], json::array({"capability_id", "argv", "timeout_ms"}));
  EXPECT_EQ(tools[1]["name"], "agent_bridge_write_file");
  EXPECT_EQ(tools[1]["inputSchema"]["properties"]["capability_id"]["enum"], json::array({"A"}));
  EXPECT_EQ(tools[1]["inputSchema"]["additionalProperties"], false);
}

// Wraps arguments in a tools/call request. The default id 5 is what the request ids expected below
// are built from.
json call(json arguments, json name = "agent_bridge_execute", json id = 5) {
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"method", "tools/call"},
          {"params", {{"name", name}, {"arguments", arguments}}}};
}

// Gives the refusal text, or an empty string when the call was built, so that accepted and refused
// calls fit one comparison.
std::string execute_failure(const json& message, std::optional<std::string> run_id = "r1") {
  auto built = call_execute_tool(message, run_id);
  return built ? std::string() : built.error();
}

TEST(McpToolCall, ExecuteArguments) {
  json ok = {{"capability_id", "A"}, {"argv", {"ls", "-l"}}, {"timeout_ms", 1000}};
  auto built = call_execute_tool(call(ok), "r1");
  ASSERT_TRUE(built) << built.error();
  // The bridge's request id is the session's run id, a colon and the key of the JSON-RPC id: "r1"
  // and the number 5 give "r1:n:5", and the string "a" gives "r1:s:a".
  EXPECT_EQ(built->request.request_id, "r1:n:5");
  EXPECT_EQ(built->request.argv, (std::vector<std::string>{"ls", "-l"}));
  EXPECT_EQ(call_execute_tool(call(ok, "agent_bridge_execute", "a"), "r1")->request.request_id, "r1:s:a");

  // Changes or adds one argument in a copy of the accepted set, so each refusal below has a single
  // cause.
  auto with = [&](const char* key, json value) {
    json changed = ok;
    changed[key] = std::move(value);
    return call(changed);
  };
  // Near pairs tell the checks apart. A timeout_ms of 0 is read as a number and fails the range
  // check, while -1 and 1.5 count as not given at all. An operation that exists but is not this
  // tool's gets another text than an unknown one. A null cwd_relative is refused, although leaving
  // the field out is fine.
  const std::pair<json, std::string> cases[] = {
      {call(ok, nullptr), "unknown Agent Bridge MCP tool"},
      {with("operation", "read_file"), "Agent Bridge MCP operation is not available in this protocol slice"},
      {with("operation", "launch"), "Agent Bridge MCP operation is unsupported"},
      {with("argv", json::array()), "invalid Agent Bridge request: argv must contain at least one argument"},
      {with("argv", {"ls", 1}), "Agent Bridge MCP argv must contain strings"},
      {with("timeout_ms", 0), "invalid Agent Bridge request: timeout_ms is outside the allowed range"},
      {with("timeout_ms", -1), "Agent Bridge MCP timeout_ms is required"},
      {with("timeout_ms", 1.5), "Agent Bridge MCP timeout_ms is required"},
      {with("cwd_relative", nullptr), "Agent Bridge MCP cwd_relative must be a string"},
      {with("run_id", "r2"), "Agent Bridge MCP run_id does not match the Host session"},
      {with("run_id", ""), "Agent Bridge MCP run_id is required"},
      {with("shell", true), "MCP request contains an unsupported field"},
      {with("capability_id", ""), "Agent Bridge MCP capability_id is required"},
  };
  for (const auto& [message, failure] : cases) EXPECT_EQ(execute_failure(message), failure) << message.dump();
  // Without a run id in the session the arguments must bring one, and then any name such as "x"
  // will do, as the next check shows.
  EXPECT_EQ(execute_failure(call(ok), std::nullopt), "Agent Bridge MCP run_id is required");
  EXPECT_EQ(execute_failure(with("run_id", "x"), std::nullopt), "");
  // An empty run id in the session is not the same as none: it is compared, and the call is
  // refused as a mismatch.
  EXPECT_EQ(execute_failure(call(ok), std::string()),
            "Agent Bridge MCP run_id does not match the Host session");
}

TEST(McpToolCall, FileArgumentsAndBase64) {
  json write = {{"capability_id", "A"},
                {"path_relative", "out.txt"},
                {"content_base64", "aGk="},
                {"overwrite", false},
                {"timeout_ms", 1000}};
  auto built = call_file_tool(call(write, "agent_bridge_write_file"), "r1");
  ASSERT_TRUE(built);
  // The base64 text "aGk=" stands for the two bytes of "hi", so the request already holds decoded
  // content.
  EXPECT_EQ(std::get<relay::WriteFileArguments>(built->request.arguments).content, relay::Bytes({'h', 'i'}));
  // A write must say whether it may overwrite; a missing flag is refused and not taken as false.
  write.erase("overwrite");
  EXPECT_EQ(call_file_tool(call(write, "agent_bridge_write_file"), "r1").error(),
            "Agent Bridge MCP overwrite must be a boolean");
  json read = {{"capability_id", "A"},
               {"path_relative", "in.txt"},
               {"max_bytes", 131072},
               {"timeout_ms", 1000},
               {"overwrite", true}};
  // The read tool lets the overwrite field pass, though only a write has a use for it.
  EXPECT_TRUE(call_file_tool(call(read, "agent_bridge_read_file"), "r1"));
  // Zero is refused with the same text as a size over the limit; 131072 above was accepted.
  read["max_bytes"] = 0;
  EXPECT_EQ(call_file_tool(call(read, "agent_bridge_read_file"), "r1").error(),
            "Agent Bridge MCP max_bytes exceeds the read limit");
  // The size is still 0 here, yet the answer is about the name, so the tool name is checked first.
  EXPECT_EQ(call_file_tool(call(read, "agent_bridge_readfile"), "r1").error(),
            "unknown Agent Bridge MCP file tool");

  EXPECT_EQ(*decode_content_base64(""), relay::Bytes{});
  EXPECT_EQ(*decode_content_base64("QQ=="), relay::Bytes{0x41});
  // The second character of a padded pair holds four bits that no byte uses. Q is 16 and R is 17,
  // which differ only in those bits, so both texts decode to 0x41.
  EXPECT_EQ(*decode_content_base64("QR=="), relay::Bytes{0x41});
  // Padding may also end a group in the middle of the text; the next group starts afresh.
  EXPECT_EQ(*decode_content_base64("QQ==QQ=="), relay::Bytes({0x41, 0x41}));
  // In turn: missing padding, a character after padding, a character outside the alphabet, padding
  // alone, and a trailing newline.
  for (const char* bad : {"QQ", "QQ=A", "Q!==", "====", "QQ==\n"})
    EXPECT_FALSE(decode_content_base64(bad)) << bad;
}

TEST(McpToolCall, CapabilityChecks) {
  auto set = capability_set();
  // The capability's limit is inclusive: A allows 60000 ms, so this call passes and the one a
  // millisecond longer does not.
  auto within =
      *call_execute_tool(call({{"capability_id", "A"}, {"argv", {"ls"}}, {"timeout_ms", 60000}}), "r1");
  auto beyond =
      *call_execute_tool(call({{"capability_id", "A"}, {"argv", {"ls"}}, {"timeout_ms", 60001}}), "r1");
  EXPECT_TRUE(check_execute_capability(within, &set));
  // Too long a timeout gives the same text as a capability that does not exist; only a missing
  // set, below, is reported as no connection.
  EXPECT_EQ(check_execute_capability(beyond, &set).error(), "requested Client capability is unavailable");
  EXPECT_EQ(check_execute_capability(within, nullptr).error(), "Client Executor is not connected");
}

TEST(McpToolResult, ExecuteTexts) {
  relay::BridgeCompletion ok;
  ok.exit_code = 0;
  ok.stdout_data = relay::Bytes({'o', 'k', '\n'});
  auto done = execute_tool_result(1, {"r", "q", ok})["result"];
  // The output's own newline is kept and another is added before the stderr heading, which is why
  // an empty line stands between them.
  EXPECT_EQ(done["content"][0]["text"], "exit code: 0\nstdout:\nok\n\nstderr:\n");
  EXPECT_EQ(done["isError"], false);
  relay::BridgeCompletion signalled;
  signalled.signal = "SIGKILL";
  // A lone 0xFF is not valid UTF-8 and could not stand in JSON text, so it comes out as the
  // replacement character U+FFFD, the bytes EF BF BD.
  signalled.stdout_data = relay::Bytes({0xFF});
  auto killed = execute_tool_result(1, {"r", "q", signalled})["result"];
  EXPECT_EQ(killed["content"][0]["text"], "ended by signal: SIGKILL\nstdout:\n\xEF\xBF\xBD\nstderr:\n");
  // An end by signal counts as an error, though no failure event was sent.
  EXPECT_EQ(killed["isError"], true);
  EXPECT_EQ(execute_tool_result(1, {"r", "q",
                                    relay::BridgeEventFailed{relay::ClientExecutorErrorKind::TimedOut,
                                                             "deadline"}})["result"]["content"][0]["text"],
            "execution failed (TimedOut): deadline");
}

TEST(McpToolResult, FileTexts) {
  relay::BridgeOperationEvent read{"q", "r", BridgeOperation::ReadFile,
                                   relay::BridgeOperationResult{relay::BridgeReadResult{{}, true}}};
  auto result = (*file_tool_result(2, read))["result"];
  // The same JSON is given twice, as structured content and as text. A read of nothing at the end
  // of the file is a success with an empty string.
  EXPECT_EQ(result["structuredContent"].dump(), R"({"content_base64":"","eof":true})");
  EXPECT_EQ(result["content"][0]["text"], R"({"content_base64":"","eof":true})");
  relay::BridgeOperationEvent lost{
      "q", "r", BridgeOperation::ReadFile,
      relay::BridgeEventFailed{relay::ClientExecutorErrorKind::ExecutorLost, "gone"}};
  auto unknown = (*file_tool_result(2, lost))["result"];
  // When the executor is lost nobody knows whether the operation ran, so the fixed warning
  // replaces the event's own message "gone".
  EXPECT_EQ(unknown["content"][0]["text"], "execution outcome is unknown; do not retry automatically");
  // Indexing a non-const json with a missing key gives null, so this holds for an absent field as
  // well as for a null one.
  EXPECT_TRUE(unknown["structuredContent"].is_null());
  relay::BridgeOperationEvent started{"q", "r", BridgeOperation::ReadFile, relay::BridgeEventStarted{}};
  // A started event does not end a call, so no reply can be made from it.
  EXPECT_EQ(file_tool_result(2, started).error(), "MCP capability result is not terminal");
}

// A null id or null params leaves the field out. A null id therefore builds a notification, not a
// request whose id is null.
json request(json id, const char* method, json params = nullptr) {
  json message = {{"jsonrpc", "2.0"}, {"method", method}};
  if (!id.is_null()) message["id"] = id;
  if (!params.is_null()) message["params"] = params;
  return message;
}

// Gives the reply, or null for any other outcome. Silence and an accepted tool call look the same
// through it, so tests that expect a tool call look at the outcome itself.
json respond(AgentBridgeMcpSession& session, const json& message,
             const relay::BridgeCapabilitySet* set = nullptr) {
  auto outcome = handle_agent_bridge_mcp_request(session, message, set);
  if (auto* reply = std::get_if<McpRespond>(&outcome)) return reply->message;
  return nullptr;
}

std::string error_of(const json& reply) {
  // An empty string means no JSON-RPC error. It is also the answer for a null reply and for a tool
  // failure, which is carried in the result.
  return reply.contains("error") ? reply["error"]["message"].get<std::string>() : "";
}

TEST(McpSession, HandshakeIdsAndPendingCall) {
  AgentBridgeMcpSession session;
  session.run_id = "r1";
  auto set = capability_set();
  // A ping is answered before the handshake, and uses up id 1.
  EXPECT_EQ(respond(session, request(1, "ping"))["result"], json::object());
  EXPECT_EQ(error_of(respond(session, request(2, "tools/list"))), "MCP session is not initialized");
  // A refused initialize leaves both the session and the id as they were: id 3 fails twice here
  // and then succeeds.
  EXPECT_EQ(error_of(respond(session, request(3, "initialize"))), "initialize params are required");
  EXPECT_EQ(error_of(respond(session, request(3, "initialize", {{"protocolVersion", 1999}}))),
            "initialize protocolVersion must be a string");
  EXPECT_EQ(respond(session, request(3, "initialize", json::object()))["result"]["protocolVersion"],
            "2025-11-25");
  EXPECT_EQ(error_of(respond(session, request(4, "initialize", json::object()))),
            "MCP session is already initialized");
  EXPECT_EQ(error_of(respond(session, request(1, "ping"))), "duplicate MCP request id");
  // A refused id may be used again; 7 and "7" are different ids.
  EXPECT_EQ(error_of(respond(session, request(2, "tools/list"))), "MCP session is not initialized");
  // Initialize alone does not open the session, as the refusal just above shows; the notification
  // does. One with unwanted params is answered with an error although it has no id, and the
  // session stays closed until the correct one.
  EXPECT_EQ(error_of(respond(session, request(nullptr, "notifications/initialized", {{"x", 1}}))),
            "MCP params must be an empty object");
  EXPECT_TRUE(respond(session, request(nullptr, "notifications/initialized")).is_null());
  // Id 2 was refused twice before and is still free to use.
  EXPECT_EQ(respond(session, request(2, "tools/list", json::object()), &set)["result"]["tools"].size(), 2u);
  EXPECT_EQ(error_of(respond(session, request(8, "resources/list"))), "MCP method not found");

  json arguments = {{"capability_id", "A"}, {"argv", {"ls"}}, {"timeout_ms", 1000}};
  auto outcome = handle_agent_bridge_mcp_request(session, call(arguments, "agent_bridge_execute", 7), &set);
  ASSERT_TRUE(std::holds_alternative<ExecuteToolCall>(outcome));
  // Execute results name the run id first and the request id second. A result for an unknown
  // request is refused and leaves the pending call in place, so the right result can still finish
  // it.
  EXPECT_EQ(finish_execute_tool_call(session, {"r1", "r1:n:99", ExecuteOutcomeUnknown{}}).error(),
            "MCP Agent Bridge result run and request IDs do not match");
  relay::BridgeCompletion completion;
  completion.exit_code = 0;
  auto response = finish_execute_tool_call(session, {"r1", "r1:n:7", completion});
  ASSERT_TRUE(response && *response);
  // The reply carries the client's own id with its type, the number 7, not the bridge's longer
  // request id.
  EXPECT_EQ((**response)["id"], 7);
  EXPECT_TRUE(std::holds_alternative<ExecuteToolCall>(
      handle_agent_bridge_mcp_request(session, call(arguments, "agent_bridge_execute", "7"), &set)));
  // File events name the request id first and the run id second, the reverse of execute results.
  // Both match the pending call here, but that call is an execute, so its kind refuses a read
  // result.
  EXPECT_EQ(
      finish_file_tool_call(session, {"r1:s:7", "r1", BridgeOperation::ReadFile, relay::BridgeEventStarted{}})
          .error(),
      "MCP capability result identity does not match");
}

// The version a client asks for is agreed when the bridge speaks it; otherwise the bridge offers
// its own and the client decides.
TEST(McpSession, VersionsAreAgreedOrOffered) {
  const std::vector<std::pair<json, std::string>> cases = {
      {json::object(), "2025-11-25"},
      {{{"protocolVersion", "2025-11-25"}}, "2025-11-25"},
      {{{"protocolVersion", "2025-06-18"}}, "2025-06-18"},
      {{{"protocolVersion", "2024-11-05"}}, "2025-11-25"},
      {{{"protocolVersion", "2025-03-26"}, {"_meta", {{"progressToken", 1}}}}, "2025-11-25"},
  };
  for (const auto& [params, agreed] : cases) {
    // A fresh session for each row, since a session can be initialized only once.
    AgentBridgeMcpSession session;
    EXPECT_EQ(respond(session, request(1, "initialize", params))["result"]["protocolVersion"], agreed)
        << params;
    // The agreed version is kept because it later decides how refused tool arguments are answered.
    EXPECT_EQ(session.protocol_version, agreed);
  }
}

TEST(McpSession, MetaIsAcceptedWhereverParamsMayStand) {
  AgentBridgeMcpSession session;
  // Params that hold nothing but _meta count as empty, and an initialize with them is treated as
  // one that names no version.
  const json meta = {{"_meta", {{"progressToken", "p"}}}};
  EXPECT_TRUE(respond(session, request(1, "ping", meta)).contains("result"));
  EXPECT_TRUE(respond(session, request(2, "initialize", meta)).contains("result"));
  EXPECT_TRUE(respond(session, request(nullptr, "notifications/initialized", meta)).is_null());
  EXPECT_TRUE(respond(session, request(3, "tools/list", meta)).contains("result"));
  // Only an object is taken as _meta; a number there makes the params not empty.
  EXPECT_EQ(error_of(respond(session, request(4, "ping", {{"_meta", 1}}))),
            "MCP params must be an empty object");
  EXPECT_EQ(error_of(respond(session, request(5, "tools/list", {{"cursor", "x"}}))),
            "MCP params must be an empty object");
}

TEST(McpSession, TwentyThousandRequestsAndIdsStillRemembered) {
  AgentBridgeMcpSession session;
  // An ASSERT ends the test at the first failing id, where an EXPECT could print thousands of
  // failures.
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(respond(session, request(i, "ping")).contains("result")) << i;
  EXPECT_EQ(error_of(respond(session, request(19999, "ping"))), "duplicate MCP request id");
  // An id from a thousand requests back is still known, so more than the latest few are
  // remembered.
  EXPECT_EQ(error_of(respond(session, request(19000, "ping"))), "duplicate MCP request id");
}

// A session past its handshake, with the default version agreed and id 1 used up by initialize.
// Tests that send further requests must choose other ids.
AgentBridgeMcpSession ready_session() {
  AgentBridgeMcpSession session;
  session.run_id = "r1";
  respond(session, request(1, "initialize", json::object()));
  respond(session, request(nullptr, "notifications/initialized"));
  return session;
}

TEST(McpSession, ACancelledCallIsNeverAnsweredAndItsIdStaysUsedUntilItEnds) {
  auto set = capability_set();
  AgentBridgeMcpSession session = ready_session();
  json arguments = {{"capability_id", "A"}, {"argv", {"sleep", "60"}}, {"timeout_ms", 1000}};
  ASSERT_TRUE(std::holds_alternative<ExecuteToolCall>(
      handle_agent_bridge_mcp_request(session, call(arguments, "agent_bridge_execute", 9), &set)));
  EXPECT_TRUE(respond(session, request(10, "ping")).contains("result")) << "served while the call runs";
  // A cancellation of another request changes nothing.
  respond(session, request(nullptr, "notifications/cancelled", {{"requestId", "9"}}));
  // The string "9" and the number 9 are different ids, so the call with the number goes on.
  EXPECT_FALSE(session.pending.front().cancelled);
  respond(session, request(nullptr, "notifications/cancelled", {{"requestId", 9}, {"reason", "user"}}));
  // Cancelling only marks the call. It stays in the list so that the executor's result, when it
  // comes, still finds its entry.
  EXPECT_TRUE(session.pending.front().cancelled);
  EXPECT_EQ(error_of(respond(session, request(9, "ping"))), "duplicate MCP request id");
  relay::BridgeCompletion completion;
  completion.exit_code = 0;
  auto response = finish_execute_tool_call(session, {"r1", "r1:n:9", completion});
  // Two levels: the result was matched, so the outer value is there, while the inner one is empty
  // because nothing is to be sent.
  ASSERT_TRUE(response);
  EXPECT_FALSE(*response) << "a cancelled call gets no answer";
  EXPECT_TRUE(session.pending.empty());
  // The id stays used after the call has ended and left the pending list.
  EXPECT_EQ(error_of(respond(session, request(9, "ping"))), "duplicate MCP request id");
}

// A client runs ten reads of one turn at once: all are accepted, and only a flood far past any
// turn is refused, with a text that says why.
TEST(McpSession, ATurnOfCallsIsQueuedAndOnlyAFloodIsRefused) {
  const relay::BridgeCapabilitySet set{
      1, 1, {{"A", relay::BridgeLocation::Workspace, "Build", {BridgeOperation::ReadFile}, 60000}}};
  AgentBridgeMcpSession session = ready_session();
  const json read = {
      {"capability_id", "A"}, {"path_relative", "a.txt"}, {"max_bytes", 10}, {"timeout_ms", 1000}};
  // Fills the list to the limit with ids from 100 on; the cast keeps the comparison between signed
  // numbers.
  for (int id = 100; id < 100 + static_cast<int>(kPendingToolCallLimit); ++id)
    ASSERT_TRUE(std::holds_alternative<FileToolCall>(
        handle_agent_bridge_mcp_request(session, call(read, "agent_bridge_read_file", id), &set)))
        << "call " << id - 99;
  EXPECT_GE(kPendingToolCallLimit, 10u);
  // The text names the limit as 64, so changing kPendingToolCallLimit means changing this line as
  // well.
  EXPECT_EQ(error_of(respond(session, call(read, "agent_bridge_read_file", 1000), &set)),
            "too many Agent Bridge tool calls are pending (64); wait for an answer before sending more");
  relay::BridgeOperationEvent done{"r1:n:100", "r1", BridgeOperation::ReadFile,
                                   relay::BridgeOperationResult{relay::BridgeReadResult{{'x'}, true}}};
  ASSERT_TRUE(finish_file_tool_call(session, done));
  // The id refused for lack of room is accepted now, so that refusal did not use it up.
  EXPECT_TRUE(std::holds_alternative<FileToolCall>(
      handle_agent_bridge_mcp_request(session, call(read, "agent_bridge_read_file", 1000), &set)))
      << "an answered call frees its place";
}

// Agents send several calls in one turn: each is accepted and finished by its own identifiers in
// whatever order the executor answers; a call cancelled before it was sent is dropped unsent and
// frees its place.
TEST(McpSession, SeveralCallsAreAcceptedAndFinishedById) {
  const relay::BridgeCapabilitySet set{1,
                                       1,
                                       {{"A",
                                         relay::BridgeLocation::Workspace,
                                         "Build",
                                         {BridgeOperation::Execute, BridgeOperation::ReadFile},
                                         60000}}};
  AgentBridgeMcpSession session = ready_session();
  const json read = {
      {"capability_id", "A"}, {"path_relative", "a.txt"}, {"max_bytes", 10}, {"timeout_ms", 1000}};
  const json execute = {{"capability_id", "A"}, {"argv", {"ls"}}, {"timeout_ms", 1000}};
  for (int id = 11; id <= 12; ++id)
    ASSERT_TRUE(std::holds_alternative<FileToolCall>(
        handle_agent_bridge_mcp_request(session, call(read, "agent_bridge_read_file", id), &set)));
  for (int id = 13; id <= 14; ++id)
    ASSERT_TRUE(std::holds_alternative<ExecuteToolCall>(
        handle_agent_bridge_mcp_request(session, call(execute, "agent_bridge_execute", id), &set)));

  // The later read is answered first; a result must name a pending call of its kind.
  relay::BridgeOperationEvent done{"r1:n:99", "r1", BridgeOperation::ReadFile,
                                   relay::BridgeOperationResult{relay::BridgeReadResult{{'x'}, true}}};
  EXPECT_EQ(finish_file_tool_call(session, done).error(), "MCP capability result identity does not match");
  // Call 13 is pending, but as an execute call, so a read result cannot finish it. The check after
  // the next one tries the reverse with read call 11.
  done.request_id = "r1:n:13";
  EXPECT_EQ(finish_file_tool_call(session, done).error(), "MCP capability result identity does not match");
  EXPECT_EQ(finish_execute_tool_call(session, {"r1", "r1:n:11", ExecuteOutcomeUnknown{}}).error(),
            "MCP Agent Bridge result run and request IDs do not match");
  done.request_id = "r1:n:12";
  auto second = finish_file_tool_call(session, done);
  ASSERT_TRUE(second && *second) << (second ? "" : second.error());
  EXPECT_EQ((**second)["id"], 12);
  EXPECT_EQ(finish_file_tool_call(session, done).error(), "MCP capability result identity does not match")
      << "a call is finished once";
  // Call 11 has survived the execute result that wrongly named it, and finishes normally.
  done.request_id = "r1:n:11";
  auto first = finish_file_tool_call(session, done);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((**first)["id"], 11);

  // Only a cancelled call may be dropped; one still wanted stays pending for its result.
  EXPECT_FALSE(drop_cancelled_call(session, "r1:n:13")) << "call 13 was not cancelled";
  respond(session, request(nullptr, "notifications/cancelled", {{"requestId", 13}}));
  EXPECT_TRUE(is_cancelled_call(session, "r1:n:13"));
  EXPECT_FALSE(is_cancelled_call(session, "r1:n:14"));
  EXPECT_TRUE(drop_cancelled_call(session, "r1:n:13"));
  // Calls 11 and 12 were finished and 13 was dropped, which leaves 14 alone.
  EXPECT_EQ(session.pending.size(), 1u);
  EXPECT_EQ(session.pending.front().jsonrpc_id, 14);
  // A call dropped before it was sent has still used its id.
  EXPECT_EQ(error_of(respond(session, request(13, "ping"))), "duplicate MCP request id");
  EXPECT_TRUE(std::holds_alternative<ExecuteToolCall>(
      handle_agent_bridge_mcp_request(session, call(execute, "agent_bridge_execute", 16), &set)));
}

// The bridge sends the client no requests: a response from the client is let go unanswered, and
// only a message that is neither request nor response is refused.
TEST(McpSession, AResponseFromTheClientIsNotAnswered) {
  AgentBridgeMcpSession session = ready_session();
  // A result, an error, and an error with a null id. The first repeats id 1, which initialize
  // used, and is still met with silence and not called a duplicate.
  for (const json& response :
       {json{{"jsonrpc", "2.0"}, {"id", 1}, {"result", json::object()}},
        json{{"jsonrpc", "2.0"}, {"id", "x"}, {"error", {{"code", -32601}, {"message", "m"}}}},
        json{{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", 1}, {"message", "m"}}}}}) {
    const auto outcome = handle_agent_bridge_mcp_request(session, response, nullptr);
    EXPECT_TRUE(std::holds_alternative<McpSilent>(outcome)) << response;
  }
  // With neither method, result nor error the message is no response either, and gets the JSON-RPC
  // code for an invalid request.
  EXPECT_EQ(respond(session, {{"jsonrpc", "2.0"}, {"id", 8}})["error"]["code"], -32600);
  EXPECT_TRUE(respond(session, request(7, "ping")).contains("result")) << "a response uses no id";
}

// By the negotiated version: since 2025-11-25 arguments the tool refuses are the tool's failure;
// an unknown tool or params of no tool call stay JSON-RPC errors.
TEST(McpSession, RefusedArgumentsAreToolFailuresByVersion) {
  auto set = capability_set();
  struct Case {
    json arguments;
    std::string name;
    std::string text;
  };
  // Three stages of refusal: a missing argument, a capability not in the set, and a path that
  // climbs out of its root. The text is the same under both versions; only the place that carries
  // it differs.
  const std::vector<Case> cases = {
      {{{"capability_id", "A"}, {"timeout_ms", 1000}},
       "agent_bridge_execute",
       "Agent Bridge MCP argv is required"},
      {{{"capability_id", "Z"}, {"argv", {"ls"}}, {"timeout_ms", 1000}},
       "agent_bridge_execute",
       "requested Client capability is unavailable"},
      {{{"capability_id", "A"}, {"argv", {"ls"}}, {"cwd_relative", "../up"}, {"timeout_ms", 1000}},
       "agent_bridge_execute",
       "invalid Agent Bridge request: cwd_relative must be a safe relative path"},
  };
  int id = 20;
  for (const Case& c : cases) {
    AgentBridgeMcpSession current = ready_session();
    const json result = respond(current, call(c.arguments, c.name, ++id), &set);
    EXPECT_EQ(result["result"]["isError"], true) << result;
    EXPECT_EQ(result["result"]["content"][0]["text"], c.text) << result;
    // A tool failure is a full answer and so uses up the id, unlike the JSON-RPC refusals in the
    // handshake test.
    EXPECT_EQ(error_of(respond(current, request(id, "ping"))), "duplicate MCP request id");

    AgentBridgeMcpSession older;
    older.run_id = "r1";
    // Agrees on the older of the two versions the bridge speaks, under which the same arguments
    // come back as an invalid params error.
    respond(older, request(1, "initialize", {{"protocolVersion", "2025-06-18"}}));
    respond(older, request(nullptr, "notifications/initialized"));
    const json refused = respond(older, call(c.arguments, c.name, id), &set);
    EXPECT_EQ(refused["error"]["code"], -32602) << refused;
    EXPECT_EQ(error_of(refused), c.text);
  }
  // Even under the newer version an unknown tool is a JSON-RPC error, since there is no tool whose
  // failure it could be.
  AgentBridgeMcpSession current = ready_session();
  const json unknown = respond(current, call(json::object(), "agent_bridge_nothing", 40), &set);
  EXPECT_EQ(unknown["error"]["code"], -32602);
  EXPECT_EQ(error_of(unknown), "unknown Agent Bridge MCP tool");
}

TEST(McpTools, ToolsCarryTitlesAndHints) {
  auto set = capability_set();
  const json tools = agent_bridge_tool_list(1, &set)["result"]["tools"];
  // Without this an empty list would pass, as the loop would check nothing.
  ASSERT_GE(tools.size(), 2u);
  for (const json& tool : tools) {
    EXPECT_TRUE(tool["title"].is_string() && !tool["title"].get<std::string>().empty()) << tool["name"];
    // Execute and write, the tools this set offers, must both be marked destructive and not
    // read-only; a read tool would need the opposite.
    const bool reads = tool["name"] == "agent_bridge_read_file";
    EXPECT_EQ(tool["annotations"]["readOnlyHint"], reads) << tool["name"];
    EXPECT_EQ(tool["annotations"]["destructiveHint"], !reads) << tool["name"];
  }
}

}  // namespace
}  // namespace velbrin::agent_bridge_mcp
