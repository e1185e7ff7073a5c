#pragma once

// The host's ledger of the bridge room: one capability request at a time, and every event that
// comes back checked for its sender, its order and its limits before it reaches the agent.

#include <optional>
#include <string>
#include <variant>

#include "base/expected.h"
#include "base/request_id_window.h"
#include "relay/bridge_records.h"
#include "relay/bridge_room_error.h"
#include "relay/identifiers.h"

namespace velbrin::relay {

struct ExecuteOutcomeUnknown {
  bool operator==(const ExecuteOutcomeUnknown&) const = default;
};

// The final result of an execute request as handed to the MCP session.
struct ExecuteCallResult {
  std::string run_id;
  std::string request_id;
  std::variant<BridgeCompletion, BridgeEventFailed, ExecuteOutcomeUnknown> outcome;
};

class BridgeHostRoom {
 public:
  // The bound executor: its announced capabilities and its client identifier in the room.
  void bind(BridgeCapabilitySet capabilities, ShareId executor);
  void close() { closed_ = true; }
  // The room can carry no further call: closes the ledger and gives the pending execute call,
  // if any, the unknown outcome.
  std::optional<ExecuteCallResult> lose_room();

  expected<void, AgentBridgeRoomError> admit(const BridgeOperationRequest& request);
  expected<void, AgentBridgeRoomError> admit_execute(const BridgeExecuteCommand& request);

  // A terminal report clears the pending request and is returned; a non-terminal one gives none.
  expected<std::optional<BridgeOperationEvent>, AgentBridgeRoomError> take_report(
      const BridgeOperationEvent& event, const ShareId& sender);
  expected<std::optional<ExecuteCallResult>, AgentBridgeRoomError> take_event(const BridgeCommandEvent& event,
                                                                              const ShareId& sender);

 private:
  struct Pending {
    std::string run_id;
    std::string request_id;
    BridgeOperation operation = BridgeOperation::Execute;
    std::uint64_t result_limit = 0;
    bool started = false;
    Bytes stdout_data;
    Bytes stderr_data;
    std::uint64_t next_sequence = 1;
  };

  expected<void, AgentBridgeRoomError> check_sender(const ShareId& sender) const;
  // The pending request is over: its id joins the recent ones.
  void settle();

  bool closed_ = false;
  std::optional<BridgeCapabilitySet> capabilities_;
  std::optional<ShareId> executor_;
  RequestIdWindow request_ids_;
  std::optional<Pending> pending_;
};

}  // namespace velbrin::relay
