#pragma once

// Refusals of Agent Bridge payloads by the room's rules, shown after the caller's own prefix.

#include <cstdint>
#include <string_view>

namespace velbrin::relay {

enum class AgentBridgeRoomError : std::uint8_t {
  InvalidPayload,
  CapabilityNotPermitted,
  RequestLimitReached,
  RequestPending,
  RoomClosed,
  ForeignResult,
  ResultMismatch,
  RequestIdUsed,
  RequestIdReused,
  EventOrder,
  OutputTooLarge,
  CompletionMismatch,
};

std::string_view agent_bridge_room_error_text(AgentBridgeRoomError error);

}  // namespace velbrin::relay
