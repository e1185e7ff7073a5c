#pragma once

// The Agent Bridge dialog's form and the bridges it started. The form lives from the first
// opening to the end of the program; closing the dialog only hides it, so running bridges and
// typed texts are kept for the next opening.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/expected.h"
#include "bridge/dialog_messages.h"
#include "runtime/ids.h"

namespace velbrin::bridge {
class HostBridgeHandle;
class DesktopExecutorHandle;
}  // namespace velbrin::bridge

namespace velbrin::bridge_launch {
class AgentBridgeLaunch;
}

namespace velbrin::bridge {

inline constexpr std::string_view kDefaultBridgeBrokerUrl = "wss://relay.velbrin.dev/ws";

enum class HostBridgeStep : std::uint8_t {
  Idle,
  Creating,
  WaitingForClient,
  ClientConnected,
  AgentRunning,
  ClientLost,   // the agent runs, but its Client Executor has left
  BridgeClosed  // its Client left and the broker closed the room: only a new bridge serves it
};
enum class ClientExecutorStep : std::uint8_t { Idle, Connecting, Connected };

struct AgentBridgeDialog {
  runtime::WindowId window;  // where it was first opened; it is always drawn there
  std::string broker_url{kDefaultBridgeBrokerUrl};
  std::string host_folder;
  std::string invite_text;  // a bearer secret: wiped whenever it is replaced
  std::string client_folder;
  std::string ssh_host;
  std::string ssh_user;
  std::string ssh_port = "22";
  std::string remote_folder;
  std::string approved_command;
  std::optional<std::string> host_error;
  std::optional<std::string> client_error;
  std::optional<std::string> smoke_passed;
  std::optional<std::string> smoke_failed;
  BridgeAgent agent = BridgeAgent::ClaudeCode;
  bool invite_ready = false;
  ClientTarget client_target = ClientTarget::LocalFolder;
  bool smoke_running = false;
  AgentBridgeRole role = AgentBridgeRole::Host;
  ClientExecutorStep client_step = ClientExecutorStep::Idle;
  HostBridgeStep host_step = HostBridgeStep::Idle;

  AgentBridgeDialog() = default;
  AgentBridgeDialog(const AgentBridgeDialog&) = default;
  AgentBridgeDialog& operator=(const AgentBridgeDialog&) = default;
  AgentBridgeDialog(AgentBridgeDialog&&) = default;
  AgentBridgeDialog& operator=(AgentBridgeDialog&&) = default;
  ~AgentBridgeDialog();
};

// Where a start running on the blocking pool leaves its handle or its failure text; the
// application takes it out when the start's message arrives.
template <class Handle>
class BridgeStartSlot {
 public:
  using Result = expected<std::shared_ptr<Handle>, std::string>;
  void put(Result result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
  }
  std::optional<Result> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(result_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<Result> result_;
};

using HostBridgeSlot = BridgeStartSlot<HostBridgeHandle>;
using ExecutorSlot = BridgeStartSlot<DesktopExecutorHandle>;

// The bridges behind the dialog. Releasing a handle stops its task.
struct AgentBridgeTasks {
  std::shared_ptr<HostBridgeHandle> host;
  std::shared_ptr<HostBridgeSlot> host_pending;
  std::shared_ptr<DesktopExecutorHandle> executor;
  std::shared_ptr<ExecutorSlot> executor_pending;
  std::uint64_t self_test_generation = 0;  // the run the dialog waits for; 0 when none
  std::uint64_t self_test_counter = 0;     // outlives the form, so a number is never reused
  // The generated MCP configuration of each Host Agent pane; dropping one removes its folder.
  std::unordered_map<dock::PaneId, std::shared_ptr<bridge_launch::AgentBridgeLaunch>> agent_configs;
};

}  // namespace velbrin::bridge
