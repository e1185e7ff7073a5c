#pragma once

// Reclaiming a room after the host's connection broke: reconnect with the resume token, hold
// back the output numbered after the captured sequence, re-attach the relay and replay what
// the user asked for meanwhile. Retries with growing pauses until the room is back or lost.

#include <chrono>
#include <string>

#include "base/expected.h"
#include "share_engine/host_session.h"

namespace velbrin::share_engine {

inline constexpr std::size_t kMaxHeldBackEvents = 256;

// 0, 1, 2, 4, 8, then 15 seconds.
std::chrono::seconds next_reconnect_pause(std::chrono::seconds pause);

struct HostReconnectState {
  RouteSequenceTable& table;
  bool& revoke_pending;
  bool& metadata_pending;
};

// A fresh connection to the room, or the text with which sharing ends.
expected<BrokerConnection, std::string> resume_share_host(const std::string& reason,
                                                          HostSessionInputs& inputs,
                                                          HostReconnectState state);

}  // namespace velbrin::share_engine
