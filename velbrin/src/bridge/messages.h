#pragma once

// The Agent Bridge: its dialog, host and client. Each variant keeps its catalogue number
// (message_catalogue.h).

#include "bridge/dialog_messages.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::bridge {

struct OpenAgentBridgeDialog {
  static constexpr std::uint16_t kNumber = 40;
  friend bool operator==(const OpenAgentBridgeDialog&, const OpenAgentBridgeDialog&) = default;
};
struct AgentBridgeDialogMessage {
  static constexpr std::uint16_t kNumber = 41;
  AgentBridgeMessage message;
  friend bool operator==(const AgentBridgeDialogMessage&, const AgentBridgeDialogMessage&) = default;
};
struct AgentBridgeClientTick {
  static constexpr std::uint16_t kNumber = 42;
  friend bool operator==(const AgentBridgeClientTick&, const AgentBridgeClientTick&) = default;
};
struct AgentBridgeHostTick {
  static constexpr std::uint16_t kNumber = 43;
  friend bool operator==(const AgentBridgeHostTick&, const AgentBridgeHostTick&) = default;
};
struct AgentBridgeHostCreated {
  static constexpr std::uint16_t kNumber = 44;
  friend bool operator==(const AgentBridgeHostCreated&, const AgentBridgeHostCreated&) = default;
};
struct AgentBridgeClientConnected {
  static constexpr std::uint16_t kNumber = 45;
  friend bool operator==(const AgentBridgeClientConnected&, const AgentBridgeClientConnected&) = default;
};
struct AgentBridgeSelfTestDone {
  static constexpr std::uint16_t kNumber = 46;
  runtime::Outcome<std::string> outcome;
  std::uint64_t request_id = 0;
  friend bool operator==(const AgentBridgeSelfTestDone&, const AgentBridgeSelfTestDone&) = default;
};

// The family's variants, in catalogue order.
using BridgeMessages =
    runtime::MessageTypeList<OpenAgentBridgeDialog, AgentBridgeDialogMessage, AgentBridgeClientTick,
                             AgentBridgeHostTick, AgentBridgeHostCreated, AgentBridgeClientConnected,
                             AgentBridgeSelfTestDone>;

}  // namespace velbrin::bridge
