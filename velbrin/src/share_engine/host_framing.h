#pragma once

// Turns the host relay's events (output, size changes, a joiner's bootstrap snapshot) into
// sealed frames for the room.

#include <string>

#include "base/expected.h"
#include "session/host_relay.h"
#include "share_engine/broker_connection.h"

namespace velbrin::share_engine {

// Sends every frame of one event, each awaited; the first failure ends it. A snapshot's bytes
// are wiped on every way out.
expected<void, std::string> send_host_relay_event(session::HostRelayMessage event,
                                                  BrokerConnection& connection, const HostSealContext& room,
                                                  RouteSequenceTable& table);

// The descriptor rules a snapshot must meet before it is framed; the reason when it does not.
expected<void, std::string> check_snapshot_descriptor(const relay::SnapshotDescriptor& descriptor);

}  // namespace velbrin::share_engine
