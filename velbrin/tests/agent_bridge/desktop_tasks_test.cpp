// The desktop's host bridge and executor tasks through a loopback broker: the attachment secret
// check on real sockets, an agent served over the attachment, the executor's status and stop.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stop_token>
#include <thread>

#include "../support/child_process.h"
#include "../support/held_file_mount.h"
#include "../support/piped_child.h"
#include "attach_socket.h"
#include "bridge/engine/desktop_executor_task.h"
#include "bridge/engine/executor_engine.h"
#include "bridge/engine/host_bridge_task.h"
#include "bridge/engine/host_engine.h"
#include "client_executor/capability_builders.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "tests/support/broker_client.h"

namespace velbrin::bridge {
namespace {

using namespace std::chrono_literals;
using broker::testing::RunningBroker;
using nlohmann::json;
using testing::at_end;
using testing::connect_to;
using testing::next_message;
using testing::read_line;
using testing::send_line;

std::string url_of(const RunningBroker& broker) { return fmt::format("ws://127.0.0.1:{}/ws", broker.port()); }

expected<void, std::string> authenticate(const std::string& sent, std::chrono::milliseconds wait = 2s) {
  int pair[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_EQ(::write(pair[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  if (sent.find('\n') == std::string::npos && sent.size() <= kAttachmentLineLimit && wait == 2s)
    ::shutdown(pair[1], SHUT_WR);
  auto result = authenticate_attachment(pair[0], "secret-text", Clock::now() + wait);
  ::close(pair[0]);
  ::close(pair[1]);
  return result;
}

TEST(AttachmentSecret, OnlyTheExactLineIsAccepted) {
  EXPECT_TRUE(authenticate("secret-text\n{\"jsonrpc\":\"2.0\"}"));
  const std::pair<std::string, std::string> refused[] = {
      {"secret-texT\n", "Agent Bridge attachment authentication failed"},
      {"secret-text\r\n", "Agent Bridge attachment authentication failed"},
      {std::string(kAttachmentLineLimit, 'a') + "\n", "Agent Bridge attachment authentication failed"},
      {std::string(kAttachmentLineLimit + 1, 'a'), "Agent Bridge attachment secret is too long"},
      {"secret-te", "unexpected end of file"},
  };
  for (const auto& [sent, text] : refused) EXPECT_EQ(authenticate(sent).error(), text) << sent.substr(0, 20);
  EXPECT_EQ(authenticate("secret", 200ms).error(), "Agent Bridge attachment authentication timed out");
}

client_executor::ClientExecutor echo_executor(const std::filesystem::path& root) {
  auto target = client_executor::client_workspace_capability(root.string());
  EXPECT_TRUE(target);
  auto built = client_executor::build_client_executor(
      {*target}, {1, {{"workspace", {"echo", "hi"}, "", 300000}}}, {1, {}});
  EXPECT_TRUE(built);
  return std::move(*built);
}

template <class Status>
bool reaches(const BridgeStatusChannel& channel) {
  auto value =
      channel.wait_until(Clock::now() + 10s, [](const auto& v) { return std::holds_alternative<Status>(v); });
  return std::holds_alternative<Status>(value);
}

// A host bridge on a loopback broker, and the executor that joins its room. The room ends (and the
// executor's thread with it) when the fixture goes, also after a failed check.
struct HostBridgeOnBroker {
  RunningBroker broker;
  testing_support::TempFolder folder;
  std::unique_ptr<HostBridgeHandle> handle;
  std::thread executor;

  HostBridgeOnBroker() {
    auto started = start_host_bridge(url_of(broker), true);
    if (!started) throw std::runtime_error(started.error());
    handle = std::move(*started);
  }
  // An executor joins the room on a thread of its own.
  void join_executor() {
    auto invite = relay::parse_invite(handle->invite(), true);
    if (!invite) throw std::runtime_error("the bridge's invite does not read");
    auto joined = join_bridge_room(*invite);
    if (!joined) throw std::runtime_error(joined.error());
    executor = std::thread([room = std::move(*joined), runner = echo_executor(folder.path())]() mutable {
      (void)run_bridge_executor(std::move(room), std::move(runner), 5s);
    });
  }
  ~HostBridgeOnBroker() {
    handle.reset();
    if (executor.joinable()) executor.join();
  }
  const BridgeStatusChannel& status() const { return handle->status(); }
};

TEST(HostBridgeTask, AttachedAgentIsServedAndReleaseClosesItsConnection) {
  HostBridgeOnBroker bridged;
  const auto& bridge = *bridged.handle;
  EXPECT_EQ(bridge.secret().size(), 43u);
  EXPECT_EQ(
      bridge.secret().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string_view::npos);
  EXPECT_TRUE(bridge.endpoint().starts_with("127.0.0.1:"));
  EXPECT_TRUE(std::holds_alternative<bridge_status::Waiting>(bridge.status().current()));

  bridged.join_executor();
  ASSERT_TRUE(reaches<bridge_status::Ready>(bridge.status()));

  // A wrong secret is dropped silently; the bridge stays attachable.
  const int intruder = connect_to(bridge.endpoint());
  send_line(intruder, "not-the-secret");
  EXPECT_TRUE(at_end(intruder));
  ::close(intruder);
  EXPECT_TRUE(reaches<bridge_status::Connecting>(bridge.status()));

  const int agent = connect_to(bridge.endpoint());
  send_line(agent, std::string(bridge.secret()));
  // The executor was bound before the agent came: nothing is sent before its initialize.
  send_line(agent, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  EXPECT_EQ(next_message(agent, bridge.status())["id"], 1);
  send_line(agent, R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  send_line(
      agent,
      json{
          {"jsonrpc", "2.0"},
          {"id", 2},
          {"method", "tools/call"},
          {"params",
           {{"name", "agent_bridge_execute"},
            {"arguments", {{"capability_id", "workspace"}, {"argv", {"echo", "hi"}}, {"timeout_ms", 2000}}}}}}
          .dump());
  EXPECT_EQ(next_message(agent, bridge.status())["result"]["content"][0]["text"],
            "exit code: 0\nstdout:\nhi\r\n\nstderr:\n");
  EXPECT_TRUE(std::holds_alternative<bridge_status::Connected>(bridge.status().current()));

  bridged.handle.reset();  // the application's "Disconnect"
  EXPECT_TRUE(at_end(agent));
  ::close(agent);
  bridged.executor.join();  // the room closed with the session
}

// An executor process killed while no agent is attached: the broker closes the room, then the
// host's connection, mostly before the host's next probe, whose failed ping must not hide why.
TEST(HostBridgeTask, AKilledExecutorEndsTheBridgeWithItsRoom) {
  HostBridgeOnBroker bridged;
  const auto policy = bridged.folder.path() / "commands.json";
  std::ofstream(policy) << R"({"version":1,"commands":[{"capability_id":"workspace","argv":["echo","hi"],)"
                           R"("cwd_relative":"","max_timeout_ms":5000}]})";
  test_support::ChildProcess executor(
      {VELBRIN_EXECUTABLE, "--agent-bridge-executor", std::string(bridged.handle->invite()),
       "--agent-bridge-workspace", bridged.folder.path().string(), "--agent-bridge-command-policy",
       policy.string(), "--agent-bridge-loopback"},
      {});
  ASSERT_TRUE(reaches<bridge_status::Ready>(bridged.status())) << executor.standard_error();
  ::kill(executor.pid(), SIGKILL);
  ASSERT_TRUE(executor.wait(10s));
  auto stopped = bridged.status().wait_until(
      Clock::now() + 10s, [](const auto& v) { return std::holds_alternative<bridge_status::Stopped>(v); });
  ASSERT_TRUE(std::holds_alternative<bridge_status::Stopped>(stopped));
  EXPECT_EQ(std::get<bridge_status::Stopped>(stopped).text, "Agent Bridge Broker closed the room");
}

// The agent as the application starts it: the attach mode with the endpoint and the secret in its
// environment, relaying its standard input and output to the bridge.
TEST(HostBridgeTask, AttachModeChildIsServedAndEndsWithTheBridge) {
  HostBridgeOnBroker bridged;
  const auto& handle = bridged.handle;
  bridged.join_executor();
  ASSERT_TRUE(reaches<bridge_status::Ready>(bridged.status()));

  ::setenv("VELBRIN_AGENT_BRIDGE_ENDPOINT", handle->endpoint().c_str(), 1);
  ::setenv("VELBRIN_AGENT_BRIDGE_TOKEN", std::string(handle->secret()).c_str(), 1);
  test_support::PipedChild agent({VELBRIN_EXECUTABLE, "--agent-bridge-attach"});
  ::unsetenv("VELBRIN_AGENT_BRIDGE_TOKEN");
  ::unsetenv("VELBRIN_AGENT_BRIDGE_ENDPOINT");

  ASSERT_TRUE(agent.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"
                          "\n"));
  auto answer = agent.output_line(10s);
  ASSERT_TRUE(answer) << agent.remaining_error();
  EXPECT_EQ(json::parse(*answer)["result"]["serverInfo"]["name"], "velbrin-agent-bridge");
  EXPECT_TRUE(reaches<bridge_status::Connected>(handle->status()));

  // The agent ends its session: the bridge stops, and so does the executor's room.
  agent.close_input();
  EXPECT_EQ(agent.wait(10s), 0) << agent.remaining_error();
  auto stopped = handle->status().wait_until(
      Clock::now() + 10s, [](const auto& v) { return std::holds_alternative<bridge_status::Stopped>(v); });
  EXPECT_EQ(stopped, BridgeTaskStatus{bridge_status::Stopped{"Host Bridge stopped"}});
}

TEST(HostBridgeTask, BrokerGoingAwayWhileNoAgentIsAttachedStopsTheBridge) {
  HostBridgeOnBroker bridged;
  const auto& handle = bridged.handle;
  bridged.join_executor();
  ASSERT_TRUE(reaches<bridge_status::Ready>(bridged.status()));
  ASSERT_TRUE(bridged.broker.stop());
  auto stopped = handle->status().wait_until(
      Clock::now() + 10s, [](const auto& v) { return std::holds_alternative<bridge_status::Stopped>(v); });
  // The close frame, or the failed ping write when the connection went first.
  ASSERT_TRUE(std::holds_alternative<bridge_status::Stopped>(stopped));
  const std::string text = std::get<bridge_status::Stopped>(stopped).text;
  EXPECT_TRUE(text == "Agent Bridge Broker closed the room" ||
              text.starts_with("Agent Bridge Broker write failed: ") ||
              text.starts_with("Agent Bridge Broker read failed: ") ||
              text == "Agent Bridge Broker closed the socket")
      << text;
}

TEST(DesktopExecutorTask, ServesTheHostUntilTheRoomCloses) {
  RunningBroker broker;
  testing_support::TempFolder folder;
  auto host = create_bridge_room(url_of(broker), true);
  ASSERT_TRUE(host) << host.error();
  auto target = client_executor::client_workspace_capability(folder.path().string());
  ASSERT_TRUE(target);
  auto handle = start_desktop_executor(host->invite, {*target},
                                       {1, {{"workspace", {"echo", "hi"}, "", 300000}}}, {1, {}});
  ASSERT_TRUE(handle) << handle.error();
  EXPECT_TRUE(std::holds_alternative<bridge_status::Connected>((*handle)->status().current()));

  BridgeHostEngine engine(std::move(*host));
  auto binding = await_bridge_executor(engine);
  ASSERT_TRUE(binding) << binding.error();
  auto approved =
      engine.run_bridge_request(*binding, {1, "a", "run-a", "workspace", "", {"echo", "hi"}, 1500});
  ASSERT_TRUE(approved) << approved.error();
  EXPECT_TRUE(std::holds_alternative<relay::BridgeCompletion>(approved->outcome));
  auto refused =
      engine.run_bridge_request(*binding, {1, "b", "run-b", "workspace", "", {"echo", "other"}, 1500});
  ASSERT_TRUE(refused) << refused.error();
  ASSERT_TRUE(std::holds_alternative<relay::BridgeEventFailed>(refused->outcome));
  EXPECT_EQ(std::get<relay::BridgeEventFailed>(refused->outcome).failure_kind,
            relay::ClientExecutorErrorKind::CapabilityDenied);

  ASSERT_TRUE(engine.close_room());
  auto stopped = (*handle)->status().wait_until(
      Clock::now() + 10s, [](const auto& v) { return std::holds_alternative<bridge_status::Stopped>(v); });
  EXPECT_EQ(stopped, BridgeTaskStatus{bridge_status::Stopped{"Executor stopped"}});
}

TEST(DesktopExecutorTask, ReleasingTheHandleEndsTheCommandItRuns) {
  RunningBroker broker;
  testing_support::TempFolder folder;
  auto host = create_bridge_room(url_of(broker), true);
  ASSERT_TRUE(host) << host.error();
  auto target = client_executor::client_workspace_capability(folder.path().string());
  ASSERT_TRUE(target);
  const std::vector<std::string> argv{"sh", "-c", "echo $$ > command.pid; exec sleep 60"};
  auto handle =
      start_desktop_executor(host->invite, {*target}, {1, {{"workspace", argv, "", 300000}}}, {1, {}});
  ASSERT_TRUE(handle) << handle.error();

  BridgeHostEngine engine(std::move(*host));
  auto binding = await_bridge_executor(engine);
  ASSERT_TRUE(binding) << binding.error();
  // The host waits for an answer that never comes; the broker's end releases it.
  std::thread asking([&] {
    (void)engine.run_bridge_request(*binding, {1, "a", "run-a", "workspace", "", argv, 120000});
  });
  const auto pid_file = folder.path() / "command.pid";
  pid_t command = 0;
  const bool started = testing_support::eventually([&] {
    std::ifstream(pid_file) >> command;
    return command > 0;
  });

  const auto released_at = Clock::now();
  handle->reset();
  // Waiting for the command would take a minute.
  EXPECT_LT(Clock::now() - released_at, 20s);
  (void)broker.stop();
  asking.join();
  ASSERT_TRUE(started);
  EXPECT_NE(::kill(command, 0), 0);
}

// A read that its file system keeps waiting does not hold up the release of the executor: the
// read is left to finish on its own.
TEST(DesktopExecutorTask, ReleasingTheHandleDoesNotWaitForAHeldRead) {
  RunningBroker broker;
  testing_support::TempFolder folder;
  test_support::HeldFileMount held(folder.path() / "held");
  if (held.failure()) GTEST_SKIP() << "the held folder cannot be mounted: " << *held.failure();
  auto host = create_bridge_room(url_of(broker), true);
  ASSERT_TRUE(host) << host.error();
  const client_executor::ClientTarget target{
      {"workspace", relay::BridgeLocation::Workspace, "held", {relay::BridgeOperation::ReadFile}, 300000},
      client_executor::LocalRoot{std::filesystem::canonical(folder.path())}};
  auto handle = start_desktop_executor(
      host->invite, {target}, {1, {}},
      {1, {{"workspace", executor_rules::CapabilityOperation::ReadFile, "held/slow.txt", 100, false, 5000}}});
  ASSERT_TRUE(handle) << handle.error();

  BridgeHostEngine engine(std::move(*host));
  auto binding = await_bridge_executor(engine);
  ASSERT_TRUE(binding) << binding.error();
  // The host waits for an answer that never comes; the broker's end releases it.
  std::thread asking([&] {
    (void)engine.send_capability_call(*binding,
                                      {1, "a", "run-a", "workspace", relay::BridgeOperation::ReadFile,
                                       relay::ReadFileArguments{"held/slow.txt", 10}, 5000});
  });
  const bool read_held = held.wait_until_held(20s);
  // Should the release wait for the read, the read is let go after a while, so the test ends.
  std::jthread watchdog([&held](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, stop, 10s, [] { return false; });
    if (!stop.stop_requested()) held.release();
  });

  const auto released_at = Clock::now();
  handle->reset();
  EXPECT_LT(Clock::now() - released_at, 5s);
  watchdog.request_stop();
  (void)broker.stop();
  asking.join();
  EXPECT_TRUE(read_held);
}

}  // namespace
}  // namespace velbrin::bridge
