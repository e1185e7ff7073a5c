#pragma once

// The sealed frame relay: one frame at a time for the whole broker, decided under the `state`
// lock and carried out with non-waiting offers to the receivers' queues. The receivers are woken
// when the caller releases `wakes`, so one read's frames reach each writer in one wake-up.

#include <cstdint>
#include <vector>

#include "broker/delivery.h"

namespace velbrin::broker {

HandlerOutcome relay_sealed_frame(BrokerShared& shared, std::uint64_t conn_id,
                                  std::vector<std::uint8_t> payload, WakeBatch& wakes);
void carry_out_plan(BrokerShared& shared, RelayPlan plan, WakeBatch& wakes);

}  // namespace velbrin::broker
