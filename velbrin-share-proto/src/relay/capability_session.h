#pragma once

// The executor's ledger of capability requests: each request id is admitted once, a repeat is
// answered from the stored completion instead of running twice.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "base/expected.h"
#include "relay/bridge_records.h"
#include "relay/bridge_room_error.h"

namespace velbrin::relay {

inline constexpr std::size_t kBridgeRequestIdLimit = 32;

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

  bool closed_ = false;
  BridgeCapabilitySet capabilities_;
  std::map<std::string, Remembered> requests_;
};

}  // namespace velbrin::relay
