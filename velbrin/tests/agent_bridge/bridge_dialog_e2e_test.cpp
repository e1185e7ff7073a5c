// The Agent Bridge dialog driven through the application's update function against a loopback
// broker: one App creates the Host bridge, copies its invite, starts the Client executor with
// it, sees the Client connect, serves an attached agent's approved command, and disconnects;
// the local smoke test passes through its own in-process broker.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../support/recording_clipboard.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "attach_socket.h"
#include "bridge/engine/host_bridge_task.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"
#include "tests/support/broker_client.h"

namespace velbrin::bridge {
namespace {

using broker::testing::RunningBroker;
using nlohmann::json;
using test_support::RecordingClipboard;
using testing::at_end;
using testing::connect_to;
using testing::next_message;
using testing::send_line;
namespace m = agent_bridge_message;

struct DialogApp {
  app::App app;
  RecordingClipboard clipboard;

  DialogApp() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    app.allow_insecure_loopback = true;
    send(OpenAgentBridgeDialog{});
  }
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), {.clipboard = &clipboard});
  }
  runtime::Task bridge(AgentBridgeMessage message) {
    return send(AgentBridgeDialogMessage{std::move(message)});
  }
  // The blocking pool's part of a task, run here; its message goes back to the application.
  void run_job(runtime::Task task) {
    ASSERT_EQ(task.items.size(), 1u);
    send(std::get<runtime::BlockingJob>(task.items.front()).run());
  }
  AgentBridgeDialog& dialog() { return *app.agent_bridge_dialog; }
};

json call_execute(int agent, const BridgeStatusChannel& status, int id, std::vector<std::string> argv) {
  send_line(agent,
            json{{"jsonrpc", "2.0"},
                 {"id", id},
                 {"method", "tools/call"},
                 {"params",
                  {{"name", "agent_bridge_execute"},
                   {"arguments", {{"capability_id", "workspace"}, {"argv", argv}, {"timeout_ms", 5000}}}}}}
                .dump());
  return next_message(agent, status);
}

TEST(AgentBridgeDialogEndToEnd, HostAndClientPairThroughTheDialogAndServeAnAttachedAgent) {
  RunningBroker broker;
  testing_support::TempFolder workspace;
  DialogApp f;

  f.bridge(m::SetBrokerUrl{fmt::format("ws://127.0.0.1:{}/ws", broker.port())});
  f.run_job(f.bridge(m::CreateBridge{}));
  ASSERT_EQ(f.dialog().host_step, HostBridgeStep::WaitingForClient) << f.dialog().host_error.value_or("");
  EXPECT_TRUE(f.dialog().invite_ready);
  f.send(AgentBridgeHostTick{});
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::WaitingForClient);

  f.bridge(m::CopyInvite{});
  EXPECT_EQ(f.app.status_notice->text, "Agent Bridge invite copied");
  ASSERT_FALSE(f.clipboard.copied.empty());

  f.bridge(m::SetRole{AgentBridgeRole::Client});
  f.bridge(m::SetInvite{f.clipboard.copied});
  f.bridge(m::SetClientFolder{workspace.path().string()});
  f.bridge(m::SetApprovedCommand{"echo \"from the client\""});
  f.run_job(f.bridge(m::StartExecutor{}));
  ASSERT_EQ(f.dialog().client_step, ClientExecutorStep::Connected) << f.dialog().client_error.value_or("");
  f.send(AgentBridgeClientTick{});
  EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Connected);

  ASSERT_TRUE(testing_support::eventually([&] {
    f.send(AgentBridgeHostTick{});
    return f.dialog().host_step == HostBridgeStep::ClientConnected;
  })) << f.dialog().host_error.value_or("");

  // The agent the Host would start attaches with the bridge's secret and runs the approved
  // command on the Client; any other command is refused by the Client's policy.
  const auto& host = *f.app.agent_bridge.host;
  const int agent = connect_to(host.endpoint());
  send_line(agent, std::string(host.secret()));
  send_line(agent, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  EXPECT_EQ(next_message(agent, host.status())["id"], 1);
  send_line(agent, R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  EXPECT_EQ(
      call_execute(agent, host.status(), 2, {"echo", "from the client"})["result"]["content"][0]["text"],
      "exit code: 0\nstdout:\nfrom the client\r\n\nstderr:\n");
  const json answer = call_execute(agent, host.status(), 3, {"touch", "made-by-agent"});
  ASSERT_TRUE(answer.contains("result")) << answer.dump();
  const json& refused = answer["result"];
  EXPECT_EQ(refused["isError"], true);
  EXPECT_EQ(refused["content"][0]["text"],
            "execution failed (CapabilityDenied): Client command is not approved by policy");
  EXPECT_FALSE(std::filesystem::exists(workspace.path() / "made-by-agent"));

  // Disconnecting releases the bridge: the agent's connection ends and the executor learns the
  // room is gone.
  f.run_job(f.bridge(m::DisconnectHost{}));
  EXPECT_EQ(f.dialog().host_step, HostBridgeStep::Idle);
  EXPECT_EQ(f.app.agent_bridge.host, nullptr);
  EXPECT_TRUE(at_end(agent));
  ::close(agent);
  ASSERT_TRUE(testing_support::eventually([&] {
    f.send(AgentBridgeClientTick{});
    return f.dialog().client_step == ClientExecutorStep::Idle;
  }));
  EXPECT_TRUE(f.dialog().client_error.has_value());
  EXPECT_EQ(f.app.agent_bridge.executor, nullptr);
}

TEST(AgentBridgeDialogEndToEnd, StopExecutorLeavesTheRoomWhileTheHostKeepsWaiting) {
  RunningBroker broker;
  testing_support::TempFolder workspace;
  DialogApp f;
  f.bridge(m::SetBrokerUrl{fmt::format("ws://127.0.0.1:{}/ws", broker.port())});
  f.run_job(f.bridge(m::CreateBridge{}));
  f.bridge(m::CopyInvite{});
  f.bridge(m::SetInvite{f.clipboard.copied});
  f.bridge(m::SetClientFolder{workspace.path().string()});
  f.bridge(m::SetApprovedCommand{"true"});
  f.run_job(f.bridge(m::StartExecutor{}));
  ASSERT_EQ(f.dialog().client_step, ClientExecutorStep::Connected) << f.dialog().client_error.value_or("");

  f.run_job(f.bridge(m::StopExecutor{}));
  EXPECT_EQ(f.dialog().client_step, ClientExecutorStep::Idle);
  EXPECT_EQ(f.app.agent_bridge.executor, nullptr);
  EXPECT_FALSE(f.dialog().client_error.has_value());
  // The bridge itself runs on; the form can start a new executor.
  EXPECT_NE(f.app.agent_bridge.host, nullptr);
  EXPECT_EQ(f.bridge(m::StartExecutor{}).items.size(), 1u);
}

TEST(AgentBridgeDialogEndToEnd, TheLocalSmokeTestPasses) {
  DialogApp f;
  f.bridge(m::SetRole{AgentBridgeRole::LocalSmokeTest});
  f.run_job(f.bridge(m::RunSmokeTest{}));
  EXPECT_FALSE(f.dialog().smoke_running);
  ASSERT_TRUE(f.dialog().smoke_passed.has_value()) << f.dialog().smoke_failed.value_or("");
  EXPECT_TRUE(f.dialog().smoke_passed->starts_with("Passed")) << *f.dialog().smoke_passed;
  EXPECT_FALSE(f.dialog().smoke_failed.has_value());
}

}  // namespace
}  // namespace velbrin::bridge
