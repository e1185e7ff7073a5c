#pragma once

// The sealed frame relay: one frame at a time for the whole broker, decided under the `state`
// lock and carried out with non-waiting offers to the receivers' queues.

#include <cstdint>
#include <vector>

#include "broker/delivery.h"

namespace velbrin::broker {

HandlerOutcome relay_sealed_frame(BrokerShared& shared, std::uint64_t conn_id,
                                  std::vector<std::uint8_t> payload);
void carry_out_plan(BrokerShared& shared, RelayPlan plan);

}  // namespace velbrin::broker
