#pragma once

// The host's ledger of the bridge room: file reads may be pending side by side, a write or a
// command only alone; every event that comes back is checked for its sender, the request it
// names, its order and its limits before it reaches the agent.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "base/request_id_window.h"
#include "relay/bridge_records.h"
#include "relay/bridge_room_error.h"
#include "relay/identifiers.h"

namespace velbrin::relay {

// Agents read several files in one turn: that many reads may be pending at once.
inline constexpr std::size_t kBridgeConcurrentReads = 4;

// Whether a request of operation `next` may be pending beside requests of `pending`: reads side
// by side up to the bound, a write or a command alone.
bool may_run_beside(BridgeOperation next, const std::vector<BridgeOperation>& pending);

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

  // A terminal report clears its pending request and is returned; a non-terminal one gives none.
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
  std::vector<Pending>::iterator find(const std::string& request_id);
  // The pending request is over: its id joins the recent ones.
  void settle(std::vector<Pending>::iterator pending);

  bool closed_ = false;
  std::optional<BridgeCapabilitySet> capabilities_;
  std::optional<ShareId> executor_;
  RequestIdWindow request_ids_;
  std::vector<Pending> pending_;  // in the order they were admitted
};

}  // namespace velbrin::relay
