#pragma once

// The host's side of a bridge room above its connection: waits for an executor to join and
// announce its capabilities, then carries calls to it and their outcomes back. Several calls
// share the one connection: whichever call is waiting reads it and hands each event to the call
// it names, and wakes the others. The host ledger decides what may be sent and what belongs to
// which call.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "agent_bridge_mcp/serve_bridge_mcp.h"
#include "bridge/engine/bridge_room.h"
#include "relay/host_room.h"

namespace velbrin::bridge {

class BridgeHostEngine final : public agent_bridge_mcp::HostBridgeEngine {
 public:
  explicit BridgeHostEngine(HostBridge bridge) : bridge_(std::move(bridge)) {}

  // Waits up to `wait` for the executor to join and announce itself.
  std::optional<expected<agent_bridge_mcp::BridgeBinding, std::string>> poll_executor(
      std::chrono::milliseconds wait);
  // Sleeps between what arrives until the executor has announced itself or the wait is given up.
  std::optional<expected<agent_bridge_mcp::BridgeBinding, std::string>> await_executor() override;
  void give_up_executor_wait() override;
  expected<relay::ExecuteCallResult, std::string> run_bridge_request(
      const agent_bridge_mcp::BridgeBinding& binding, const relay::BridgeExecuteCommand& request) override;
  expected<relay::BridgeOperationEvent, std::string> send_capability_call(
      const agent_bridge_mcp::BridgeBinding& binding, const relay::BridgeOperationRequest& request) override;
  // Sent to the executor by the call's own thread, which is woken for it.
  void cancel_call(const std::string& request_id) override;
  // True while the room is alive; called while no call runs and nothing watches the room.
  expected<bool, std::string> probe_room() { return probe_bridge_room(bridge_); }
  // Reads for every call while none does; the executor's leaving or the room's end ends it.
  std::optional<std::string> await_executor_loss() override;
  void give_up_loss_watch() override;
  bool forget_executor() override;
  // Every call still in flight ends at once.
  expected<void, std::string> close_room() override;

  const HostBridge& bridge() const { return bridge_; }

 private:
  // None while nobody has joined by `until`.
  expected<bool, std::string> wait_for_join(Clock::time_point until);

  // The room can carry no call any more: every call in flight ends. `lost` when the connection
  // or the room ended, so that a command's outcome is unknown.
  struct RoomEnd {
    std::string text;
    bool lost = false;
    bool room_open = false;  // only the executor left: another may join
  };
  // The next event of the call `request_id`; none when `at_cancel` and the client gave the call
  // up, so that the executor is told first.
  expected<std::optional<BridgeEvent>, RoomEnd> next_event_of(const std::string& request_id, bool at_cancel);
  // Hands an event read from the room to the call it names (under the lock).
  void route(expected<std::optional<BridgeEvent>, std::string> read);
  // Reads the room once for every waiting call, sleeping until something arrives; `lock` holds
  // the shared mutex and is let go meanwhile.
  void read_for_all(std::unique_lock<std::mutex>& lock);
  // Admits the call under the lock and gives it its mailbox; the ledger's refusal otherwise.
  expected<void, relay::AgentBridgeRoomError> admit(const relay::BridgeOperationRequest& request);
  void leave(const std::string& request_id);
  // True once per given-up call: the caller sends the cancel.
  bool take_cancel(const std::string& request_id);
  expected<void, std::string> send(const relay::SealedPayload& payload);

  // A call in flight: the events handed to it, and whether the client gave it up.
  struct Mailbox {
    std::deque<BridgeEvent> events;
    bool cancelled = false;
    bool cancel_sent = false;
    bool cancel_due() const { return cancelled && !cancel_sent; }
  };
  // Everything the calls share; `bridge_` is read by one call at a time (`reading`) outside it.
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    relay::BridgeHostRoom room;
    bool reading = false;
    std::map<std::string, Mailbox> calls;  // by request id
    std::optional<RoomEnd> end;
    bool executor_wait_given_up = false;
    bool loss_watch_given_up = false;
  };

  HostBridge bridge_;
  std::unique_ptr<Shared> shared_ = std::make_unique<Shared>();
  // Sealed payloads are numbered when sealed: sealing and writing stay in one order.
  std::unique_ptr<std::mutex> send_mutex_ = std::make_unique<std::mutex>();
};

// Blocks until the executor is bound.
expected<agent_bridge_mcp::BridgeBinding, std::string> await_bridge_executor(BridgeHostEngine& engine);

}  // namespace velbrin::bridge
