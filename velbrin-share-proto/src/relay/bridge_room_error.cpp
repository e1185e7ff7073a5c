#include "relay/bridge_room_error.h"

#include <array>

namespace velbrin::relay {
namespace {

constexpr std::array<std::string_view, 12> kTexts{
    "invalid Agent Bridge payload",
    "Client capability does not permit this request",
    "Agent Bridge room request limit reached",
    "Agent Bridge already has a pending request",
    "Agent Bridge room is closed",
    "result is not from the bound Client Executor",
    "result does not match the original run and request",
    "request ID has already been used in this room",
    "request ID was reused with different contents",
    "invalid execution event order",
    "execution output exceeds the endpoint limit",
    "completion differs from observed output",
};

}  // namespace

std::string_view agent_bridge_room_error_text(AgentBridgeRoomError error) {
  return kTexts.at(static_cast<std::size_t>(error));
}

}  // namespace velbrin::relay
