#pragma once

// The executor's ledger of capability requests: each request id is admitted once, a repeat is
// answered from the stored completion instead of running twice.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "base/expected.h"
#include "relay/bridge_records.h"
#include "relay/bridge_room_error.h"

namespace velbrin::relay {

// Requests whose completions the executor keeps to answer a repeat; past it the oldest completed
// one is let go, so a room carries any number of requests.
inline constexpr std::size_t kBridgeRememberedRequests = 32;

// An execute request in the general request form, and an execution event in the general event
// form (both with the operation execute), and back.
BridgeOperationRequest general_request(const BridgeExecuteCommand& request);
BridgeOperationEvent general_event(const BridgeCommandEvent& event);
BridgeCommandEvent command_event(const BridgeOperationEvent& event);

struct SessionAdmitted {};
struct SessionInFlight {};
struct SessionReplay {
  BridgeOperationEvent completion;
};
using SessionAdmission = std::variant<SessionAdmitted, SessionInFlight, SessionReplay>;

class BridgeCapabilitySession {
 public:
  static expected<BridgeCapabilitySession, AgentBridgeRoomError> build(BridgeCapabilitySet capabilities);

  expected<SessionAdmission, AgentBridgeRoomError> admit(const BridgeOperationRequest& request);
  // A terminal event (completed or failed) for an admitted request.
  expected<void, AgentBridgeRoomError> record_completion(const BridgeOperationEvent& event);
  void close() { closed_ = true; }

  const BridgeCapabilitySet& capabilities() const { return capabilities_; }

 private:
  using Digest = std::array<std::uint8_t, 32>;
  struct Remembered {
    std::string run_id;
    BridgeOperation operation = BridgeOperation::Execute;
    Digest digest{};
    std::optional<BridgeOperationEvent> completion;
  };

  explicit BridgeCapabilitySession(BridgeCapabilitySet capabilities)
      : capabilities_(std::move(capabilities)) {}

  // Lets go of the oldest request that has its completion; false when every one is in flight.
  bool forget_oldest_completed();

  bool closed_ = false;
  BridgeCapabilitySet capabilities_;
  std::map<std::string, Remembered> requests_;
  std::deque<std::string> order_;  // ids of `requests_`, oldest first
};

}  // namespace velbrin::relay
