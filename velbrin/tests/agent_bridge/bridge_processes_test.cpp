// The two bridge process modes as real children through a broker on loopback: an MCP client on
// the host process's standard input and output, an executor process serving a workspace under
// its command and file policies.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include <fmt/format.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../support/held_file_mount.h"
#include "../support/piped_child.h"
#include "testing/temp_folder.h"
#include "tests/support/broker_client.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using velbrin::broker::testing::RunningBroker;
using velbrin::test_support::HeldFileMount;
using velbrin::test_support::PipedChild;
using velbrin::testing_support::TempFolder;

constexpr std::string_view kInvitePrefix =
    "[agent-bridge-mcp] Client Executor invite (bearer; keep private): ";

class BridgeProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    workspace_ = folder_.path() / "workspace";
    fs::create_directories(workspace_);
    std::ofstream(workspace_ / "notes.txt") << "bridge notes";
    std::ofstream(folder_.path() / "commands.json")
        << R"({"version":1,"commands":[{"capability_id":"workspace","argv":["echo","approved"],)"
           R"("cwd_relative":"","max_timeout_ms":5000},)"
           R"({"capability_id":"workspace","argv":["sh","-c","echo $$ > command.pid; exec sleep 60"],)"
           R"("cwd_relative":"","max_timeout_ms":120000}]})";
    std::ofstream(folder_.path() / "files.json")
        << R"({"version":1,"files":[)"
           R"({"capability_id":"workspace","operation":"read_file","path_relative":"notes.txt",)"
           R"("max_bytes":100,"allow_overwrite":false,"max_timeout_ms":5000},)"
           R"({"capability_id":"workspace","operation":"read_file","path_relative":"held/slow.txt",)"
           R"("max_bytes":100,"allow_overwrite":false,"max_timeout_ms":5000},)"
           R"({"capability_id":"workspace","operation":"write_file","path_relative":"out.txt",)"
           R"("max_bytes":100,"allow_overwrite":false,"max_timeout_ms":5000}]})";
  }

  std::string broker_url() const { return fmt::format("ws://127.0.0.1:{}/ws", broker_.port()); }

  std::unique_ptr<PipedChild> start_host() {
    return std::make_unique<PipedChild>(std::vector<std::string>{VELBRIN_EXECUTABLE, "--agent-bridge-mcp",
                                                                 broker_url(), "--agent-bridge-loopback"});
  }

  std::unique_ptr<PipedChild> start_executor() {
    return std::make_unique<PipedChild>(std::vector<std::string>{
        VELBRIN_EXECUTABLE, "--agent-bridge-executor", "-", "--agent-bridge-workspace", workspace_.string(),
        "--agent-bridge-command-policy", (folder_.path() / "commands.json").string(),
        "--agent-bridge-file-policy", (folder_.path() / "files.json").string(), "--agent-bridge-loopback"});
  }

  // The invite written by the host, after its opening line.
  static std::string read_invite(PipedChild& host) {
    EXPECT_EQ(host.error_line(10s), "[agent-bridge-mcp] opening Broker room");
    auto line = host.error_line(10s);
    if (!line || !line->starts_with(kInvitePrefix)) {
      ADD_FAILURE() << line.value_or("no invite line");
      return {};
    }
    EXPECT_EQ(host.error_line(10s), "[agent-bridge-mcp] waiting for Client Executor while serving MCP stdio");
    return line->substr(kInvitePrefix.size());
  }

  // A host serving an initialized agent, and an executor that joined it and was announced to the
  // agent; neither when a step failed.
  std::pair<std::unique_ptr<PipedChild>, std::unique_ptr<PipedChild>> start_bound() {
    auto host = start_host();
    const std::string invite = read_invite(*host);
    if (invite.empty()) return {};
    EXPECT_EQ(call(*host, 0, "initialize")["result"]["serverInfo"]["name"], "velbrin-agent-bridge");
    EXPECT_TRUE(host->write(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                            "\n"));
    auto executor = start_executor();
    EXPECT_TRUE(executor->write(invite + "\n"));
    executor->close_input();
    if (!host->output_line(20s)) {
      ADD_FAILURE() << "the tools never changed: " << host->remaining_error();
      return {};
    }
    return {std::move(host), std::move(executor)};
  }

  static json call(PipedChild& host, int id, const char* method, json params = json::object()) {
    EXPECT_TRUE(host.write(
        json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump() + "\n"));
    auto line = host.output_line(20s);
    if (!line) {
      ADD_FAILURE() << "no answer to " << method;
      return json::object();
    }
    return json::parse(*line);
  }

  static void send_tool(PipedChild& host, int id, const char* name, json arguments) {
    EXPECT_TRUE(host.write(json{{"jsonrpc", "2.0"},
                                {"id", id},
                                {"method", "tools/call"},
                                {"params", {{"name", name}, {"arguments", arguments}}}}
                               .dump() +
                           "\n"));
  }
  static json answer(PipedChild& host) {
    auto line = host.output_line(20s);
    if (!line) {
      ADD_FAILURE() << "no answer";
      return json::object();
    }
    return json::parse(*line);
  }

  // Starts the command that writes its process id, then sleeps longer than any test waits.
  static void send_long_command(PipedChild& host, int id) {
    send_tool(host, id, "agent_bridge_execute",
              {{"capability_id", "workspace"},
               {"argv", {"sh", "-c", "echo $$ > command.pid; exec sleep 60"}},
               {"timeout_ms", 120000}});
  }
  // The process id the long command wrote once it started; 0 when it never did.
  pid_t long_command_pid() const {
    pid_t pid = 0;
    for (int i = 0; i < 1000 && pid <= 0; ++i) {
      std::ifstream(workspace_ / "command.pid") >> pid;
      if (pid <= 0) std::this_thread::sleep_for(20ms);
    }
    return pid;
  }

  static bool group_gone(pid_t pid) { return ::kill(-pid, 0) != 0 && errno == ESRCH; }

  static json tool(PipedChild& host, int id, const char* name, json arguments) {
    return call(host, id, "tools/call", {{"name", name}, {"arguments", arguments}})["result"];
  }

  RunningBroker broker_;
  TempFolder folder_;
  fs::path workspace_;
};

TEST_F(BridgeProcesses, AgentRunsApprovedCallsOnTheExecutorAndIsRefusedTheRest) {
  auto host = start_host();
  const std::string invite = read_invite(*host);
  ASSERT_FALSE(invite.empty());

  // Before the executor joins, the agent is served with an empty tool list.
  EXPECT_EQ(call(*host, 1, "initialize")["result"]["serverInfo"]["name"], "velbrin-agent-bridge");
  ASSERT_TRUE(host->write(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                          "\n"));
  EXPECT_EQ(call(*host, 2, "tools/list")["result"]["tools"], json::array());

  auto executor = start_executor();
  ASSERT_TRUE(executor->write(invite + "\n"));
  executor->close_input();
  auto notice = host->output_line(20s);
  ASSERT_TRUE(notice) << host->remaining_error() << executor->remaining_error();
  EXPECT_EQ(json::parse(*notice)["method"], "notifications/tools/list_changed");
  EXPECT_EQ(host->error_line(5s), "[agent-bridge-mcp] Client Executor connected");
  EXPECT_EQ(call(*host, 3, "tools/list")["result"]["tools"].size(), 3u);

  auto echoed = tool(*host, 4, "agent_bridge_execute",
                     {{"capability_id", "workspace"}, {"argv", {"echo", "approved"}}, {"timeout_ms", 2000}});
  EXPECT_EQ(echoed["isError"], false);
  EXPECT_EQ(echoed["content"][0]["text"], "exit code: 0\nstdout:\napproved\r\n\nstderr:\n");

  auto refused = tool(*host, 5, "agent_bridge_execute",
                      {{"capability_id", "workspace"}, {"argv", {"touch", "made"}}, {"timeout_ms", 2000}});
  EXPECT_EQ(refused["isError"], true);
  EXPECT_EQ(refused["content"][0]["text"],
            "execution failed (CapabilityDenied): Client command is not approved by policy");
  EXPECT_FALSE(fs::exists(workspace_ / "made"));

  auto read = tool(*host, 6, "agent_bridge_read_file",
                   {{"capability_id", "workspace"},
                    {"path_relative", "notes.txt"},
                    {"max_bytes", 6},
                    {"timeout_ms", 2000}});
  EXPECT_EQ(read["structuredContent"]["content_base64"], "YnJpZGdl");  // "bridge"

  auto denied = tool(*host, 7, "agent_bridge_write_file",
                     {{"capability_id", "workspace"},
                      {"path_relative", "elsewhere.txt"},
                      {"content_base64", "aGk="},
                      {"overwrite", false},
                      {"timeout_ms", 2000}});
  EXPECT_EQ(
      denied["content"][0]["text"],
      "capability execution failed (CapabilityDenied): Client file operation is not approved by policy");
  EXPECT_FALSE(fs::exists(workspace_ / "elsewhere.txt"));

  auto written = tool(*host, 8, "agent_bridge_write_file",
                      {{"capability_id", "workspace"},
                       {"path_relative", "out.txt"},
                       {"content_base64", "aGk="},
                       {"overwrite", false},
                       {"timeout_ms", 2000}});
  EXPECT_EQ(written["structuredContent"]["bytes_written"], 2);
  std::ifstream out(workspace_ / "out.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), "hi");

  // The agent closes its input: the host closes the room, and the executor ends with it.
  host->close_input();
  EXPECT_EQ(host->wait(10s), 0) << host->remaining_error();
  EXPECT_EQ(executor->wait(10s), 0) << executor->remaining_error();
  EXPECT_EQ(executor->remaining_error(), "");
}

// One session serves any number of requests, carries a call as large as the schemas admit, and
// refuses a frame past its bound with the id it names, going on afterwards.
TEST_F(BridgeProcesses, ALongSessionAndLargeFramesAreServed) {
  auto host = start_host();
  ASSERT_FALSE(read_invite(*host).empty());
  EXPECT_EQ(call(*host, 0, "initialize")["result"]["protocolVersion"], "2025-11-25");
  ASSERT_TRUE(host->write(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                          "\n"));
  int answered = 0;
  for (int batch = 0; batch < 40; ++batch) {
    std::string lines;
    for (int i = 0; i < 500; ++i)
      lines +=
          R"({"jsonrpc":"2.0","id":)" + std::to_string(1 + batch * 500 + i) + R"(,"method":"ping"})" + "\n";
    ASSERT_TRUE(host->write(lines));
    for (int i = 0; i < 500; ++i) {
      const auto line = host->output_line(20s);
      ASSERT_TRUE(line) << "no answer after " << answered;
      if (json::parse(*line)["id"] == 1 + batch * 500 + i) ++answered;
    }
  }
  EXPECT_EQ(answered, 20000);

  // A write of the longest content the schema admits reaches the session, which answers it with
  // its id (no executor is bound yet).
  const json write_call = {{"capability_id", "workspace"},
                           {"path_relative", "out.txt"},
                           {"content_base64", std::string(65536, 'A')},
                           {"overwrite", false},
                           {"timeout_ms", 1000}};
  const json large =
      call(*host, 30001, "tools/call", {{"name", "agent_bridge_write_file"}, {"arguments", write_call}});
  EXPECT_EQ(large["id"], 30001) << large.dump().substr(0, 200);
  EXPECT_EQ(large["error"]["code"], -32003);

  const json oversized =
      call(*host, 30002, "ping", {{"_meta", {{"pad", std::string(3 * 1024 * 1024, 'x')}}}});
  EXPECT_EQ(oversized, json({{"error", {{"code", -32600}, {"message", "MCP input frame exceeds limit"}}},
                             {"id", 30002},
                             {"jsonrpc", "2.0"}}));
  EXPECT_EQ(call(*host, 30003, "ping")["result"], json::object());
  host->close_input();
  EXPECT_EQ(host->wait(20s), 0);
}

// An agent's tool calls are not capped: a session makes far more calls than the room remembers,
// each run on the executor, and both processes end cleanly afterwards.
TEST_F(BridgeProcesses, ASessionMakesAnyNumberOfToolCalls) {
  auto [host, executor] = start_bound();
  ASSERT_TRUE(host && executor);
  for (int id = 1; id <= 150; ++id) {
    const json read = tool(*host, id, "agent_bridge_read_file",
                           {{"capability_id", "workspace"},
                            {"path_relative", "notes.txt"},
                            {"max_bytes", 6},
                            {"timeout_ms", 5000}});
    ASSERT_EQ(read["structuredContent"]["content_base64"], "YnJpZGdl") << "call " << id << ": " << read;
  }
  const json echoed =
      tool(*host, 151, "agent_bridge_execute",
           {{"capability_id", "workspace"}, {"argv", {"echo", "approved"}}, {"timeout_ms", 2000}});
  EXPECT_EQ(echoed["content"][0]["text"], "exit code: 0\nstdout:\napproved\r\n\nstderr:\n");
  host->close_input();
  EXPECT_EQ(host->wait(10s), 0) << host->remaining_error();
  EXPECT_EQ(executor->wait(10s), 0) << executor->remaining_error();
}

// An agent that gives up a command has it stopped on the executor at once, with its process
// group: the cancelled call gets no answer, and the next call is served long before the command
// would have ended.
TEST_F(BridgeProcesses, ACancelledCommandStopsOnTheExecutorAndFreesTheBridge) {
  auto [host, executor] = start_bound();
  ASSERT_TRUE(host && executor);

  send_long_command(*host, 1);
  const pid_t pid = long_command_pid();
  ASSERT_GT(pid, 0) << "the command never started: " << executor->remaining_error();
  ASSERT_TRUE(host->write(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})"
                          "\n"));
  const json echoed =
      tool(*host, 2, "agent_bridge_execute",
           {{"capability_id", "workspace"}, {"argv", {"echo", "approved"}}, {"timeout_ms", 2000}});
  EXPECT_EQ(echoed["content"][0]["text"], "exit code: 0\nstdout:\napproved\r\n\nstderr:\n") << echoed;
  EXPECT_TRUE(group_gone(pid)) << "the command's process group still runs";

  host->close_input();
  EXPECT_EQ(host->wait(10s), 0) << host->remaining_error();
  EXPECT_EQ(executor->wait(10s), 0) << executor->remaining_error();
}

// An agent that goes away while its command runs is waited for by nobody: the host has the command
// stopped on the executor with its process group, and both processes end at once.
TEST_F(BridgeProcesses, TheCommandOfAnAgentThatLeavesIsStopped) {
  auto [host, executor] = start_bound();
  ASSERT_TRUE(host && executor);
  send_long_command(*host, 1);
  const pid_t pid = long_command_pid();
  ASSERT_GT(pid, 0) << "the command never started: " << executor->remaining_error();

  host->close_input();
  EXPECT_EQ(host->wait(10s), 0) << host->remaining_error();
  EXPECT_EQ(executor->wait(10s), 0) << executor->remaining_error();
  EXPECT_TRUE(group_gone(pid)) << "the command's process group still runs";
}

// An executor killed while the agent is idle is noticed by the host at the broker's notice (the
// broker closes a bridge room its executor leaves): the agent is told the tools changed, and its
// calls are refused with the reason for as long as it stays.
TEST_F(BridgeProcesses, AKilledExecutorIsNoticedAndTheNextCallIsRefusedWithTheReason) {
  auto [host, executor] = start_bound();
  ASSERT_TRUE(host && executor);
  const json notes = {
      {"capability_id", "workspace"}, {"path_relative", "notes.txt"}, {"max_bytes", 6}, {"timeout_ms", 5000}};
  EXPECT_EQ(tool(*host, 1, "agent_bridge_read_file", notes)["isError"], false);

  executor.reset();  // killed
  const auto changed = host->output_line(20s);
  ASSERT_TRUE(changed) << "the host never noticed: " << host->remaining_error();
  EXPECT_EQ(json::parse(*changed),
            json({{"jsonrpc", "2.0"}, {"method", "notifications/tools/list_changed"}}));
  for (int id : {2, 3}) {
    const json refused =
        call(*host, id, "tools/call", {{"name", "agent_bridge_read_file"}, {"arguments", notes}});
    EXPECT_EQ(refused["error"]["code"], -32003) << refused;
    EXPECT_EQ(refused["error"]["message"],
              "Client Executor disconnected and the bridge room closed; start a new bridge to go on");
  }
  EXPECT_EQ(call(*host, 4, "ping")["result"], json::object()) << "the agent is still served";
  host->close_input();
  EXPECT_EQ(host->wait(10s), 0) << host->remaining_error();
}

// The reads of one turn overlap end to end: while the executor is held reading one file, a read
// sent after it is answered; a write sent after the held read is carried out only once that read
// has been answered.
TEST_F(BridgeProcesses, AReadIsAnsweredWhileAnEarlierOneIsHeldAndAWriteWaitsForIt) {
  HeldFileMount held(workspace_ / "held");
  if (held.failure()) GTEST_SKIP() << "the held folder cannot be mounted: " << *held.failure();
  auto [host, executor] = start_bound();
  ASSERT_TRUE(host && executor);
  const json read_slow = {{"capability_id", "workspace"},
                          {"path_relative", "held/slow.txt"},
                          {"max_bytes", 10},
                          {"timeout_ms", 5000}};
  send_tool(*host, 1, "agent_bridge_read_file", read_slow);
  ASSERT_TRUE(held.wait_until_held(20s)) << executor->remaining_error();

  send_tool(*host, 2, "agent_bridge_read_file",
            {{"capability_id", "workspace"},
             {"path_relative", "notes.txt"},
             {"max_bytes", 6},
             {"timeout_ms", 5000}});
  json quick = answer(*host);
  EXPECT_EQ(quick["id"], 2) << quick;
  EXPECT_EQ(quick["result"]["structuredContent"]["content_base64"], "YnJpZGdl") << quick;

  send_tool(*host, 3, "agent_bridge_write_file",
            {{"capability_id", "workspace"},
             {"path_relative", "out.txt"},
             {"content_base64", "aGk="},
             {"overwrite", false},
             {"timeout_ms", 5000}});
  EXPECT_EQ(call(*host, 4, "ping")["id"], 4) << "the write waits for the held read";
  EXPECT_FALSE(fs::exists(workspace_ / "out.txt"));

  held.release();
  json slow = answer(*host);
  EXPECT_EQ(slow["id"], 1) << slow;
  EXPECT_EQ(slow["result"]["structuredContent"]["content_base64"], "aGVsZA==") << slow;  // "held"
  json written = answer(*host);
  EXPECT_EQ(written["id"], 3) << written;
  EXPECT_EQ(written["result"]["structuredContent"]["bytes_written"], 2) << written;

  host->close_input();
  EXPECT_EQ(host->wait(10s), 0) << host->remaining_error();
  EXPECT_EQ(executor->wait(10s), 0) << executor->remaining_error();
}

// An agent that goes away while the file system holds one of its reads: nobody waits for the
// answer, so both processes end at once and leave the read to finish on its own.
TEST_F(BridgeProcesses, AnAgentThatLeavesWhileAReadIsHeldEndsBothProcesses) {
  HeldFileMount held(workspace_ / "held");
  if (held.failure()) GTEST_SKIP() << "the held folder cannot be mounted: " << *held.failure();
  auto [host, executor] = start_bound();
  ASSERT_TRUE(host && executor);
  send_tool(*host, 1, "agent_bridge_read_file",
            {{"capability_id", "workspace"},
             {"path_relative", "held/slow.txt"},
             {"max_bytes", 10},
             {"timeout_ms", 5000}});
  ASSERT_TRUE(held.wait_until_held(20s)) << executor->remaining_error();

  host->close_input();
  EXPECT_EQ(host->wait(10s), 0) << host->remaining_error();
  EXPECT_EQ(executor->wait(10s), 0) << executor->remaining_error();
}

TEST_F(BridgeProcesses, HostEndsWithZeroWhenTheAgentLeavesBeforeAnyExecutor) {
  auto host = start_host();
  ASSERT_FALSE(read_invite(*host).empty());
  host->close_input();
  EXPECT_EQ(host->wait(10s), 0);
  EXPECT_EQ(host->remaining_error(), "");
}

TEST_F(BridgeProcesses, UnreachableBrokerEndsTheHostWithOneLine) {
  const auto port = broker_.port();
  ASSERT_TRUE(broker_.stop());
  PipedChild host({VELBRIN_EXECUTABLE, "--agent-bridge-mcp", fmt::format("ws://127.0.0.1:{}/ws", port),
                   "--agent-bridge-loopback"});
  EXPECT_EQ(host.wait(15s), 2);
  EXPECT_EQ(host.error_line(1s), "[agent-bridge-mcp] opening Broker room");
  auto failure = host.error_line(1s);
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->starts_with("[agent-bridge-mcp] Agent Bridge Broker connection failed: ")) << *failure;
}

TEST_F(BridgeProcesses, ExecutorRefusesABadInviteBeforeReadingPolicies) {
  PipedChild executor({VELBRIN_EXECUTABLE, "--agent-bridge-executor", "-", "--agent-bridge-workspace",
                       workspace_.string(), "--agent-bridge-command-policy", "/nonexistent/commands.json"});
  executor.write("velbrin://join?nonsense\n");
  executor.close_input();
  EXPECT_EQ(executor.wait(10s), 2);
  auto line = executor.error_line(1s);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->starts_with("[agent-bridge-executor] invalid Agent Bridge invite: ")) << *line;
  EXPECT_EQ(executor.remaining_error(), "");
}

}  // namespace
