#pragma once

// The host's side of a bridge room above its connection: waits for an executor to join and
// announce its capabilities, then carries one call at a time to it and its outcome back. The
// host ledger decides what may be sent and what belongs to the pending call.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "agent_bridge/bridge_room.h"
#include "agent_bridge_mcp/serve_bridge_mcp.h"
#include "relay/host_room.h"

namespace velbrin::agent_bridge {

class BridgeHostEngine final : public agent_bridge_mcp::HostBridgeEngine {
 public:
  explicit BridgeHostEngine(HostBridge bridge) : bridge_(std::move(bridge)) {}

  // Waits up to `wait` for the executor to join and announce itself.
  std::optional<expected<agent_bridge_mcp::BridgeBinding, std::string>> poll_executor(
      std::chrono::milliseconds wait) override;
  expected<relay::ExecuteCallResult, std::string> run_bridge_request(
      const agent_bridge_mcp::BridgeBinding& binding, const relay::BridgeExecuteCommand& request) override;
  expected<relay::BridgeOperationEvent, std::string> send_capability_call(
      const agent_bridge_mcp::BridgeBinding& binding, const relay::BridgeOperationRequest& request) override;
  // Sent to the executor by the call's own thread, which owns the connection while it runs.
  void cancel_call(const std::string& request_id) override;
  expected<bool, std::string> probe_room() override { return probe_bridge_room(bridge_); }
  expected<void, std::string> close_room() override { return close_bridge_room(bridge_); }
  // Keeps a waiting room's connection busy between calls.
  expected<void, std::string> ping_room() {
    return send_broker_control(bridge_.link, relay::control::Ping{});
  }

  const HostBridge& bridge() const { return bridge_; }

 private:
  // None while nobody has joined by `until`.
  expected<bool, std::string> wait_for_join(Clock::time_point until);

  // The request the client gave up: marked by the MCP loop, read by the running call.
  struct CancelMark {
    std::mutex mutex;
    std::string request_id;
  };
  bool is_cancelled(const std::string& request_id) const;

  HostBridge bridge_;
  relay::BridgeHostRoom room_;
  std::unique_ptr<CancelMark> cancel_ = std::make_unique<CancelMark>();
};

// Blocks until the executor is bound.
expected<agent_bridge_mcp::BridgeBinding, std::string> await_bridge_executor(BridgeHostEngine& engine);

}  // namespace velbrin::agent_bridge
