#pragma once

// The housekeeping pass of every run-loop tick: rooms past their host's grace or idle, stalled
// bootstraps and stalled transfers.

#include <cstdint>
#include <vector>

#include "broker/delivery.h"
#include "broker/rooms.h"

namespace velbrin::broker {

struct SweepThresholds {
  Duration room_idle;
  Duration host_reconnect_grace;
  Duration bootstrap;
  Duration attachment_idle;

  static SweepThresholds from_config(const BrokerConfig& config);
};

struct BootstrapTimeout {
  JoinerLeft left;
  std::uint64_t conn_id = 0;
};

struct SweepResult {
  std::vector<ClosedRoom> closed_rooms;
  std::vector<BootstrapTimeout> bootstrap_timeouts;
  std::vector<AbortedTransfer> stalled_transfers;

  bool empty() const {
    return closed_rooms.empty() && bootstrap_timeouts.empty() && stalled_transfers.empty();
  }
};

SweepResult sweep_broker_state(BrokerState& state, Instant now, const SweepThresholds& thresholds);
void publish_sweep(BrokerShared& shared, SweepResult result);
// One pass: rate state expiry, the sweep and its publication.
void run_housekeeping_pass(BrokerShared& shared);

}  // namespace velbrin::broker
