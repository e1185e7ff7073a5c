#pragma once

// The "/metrics" text (Prometheus text format 0.0.4) and the "/traffic" JSON report.

#include <cstdint>
#include <optional>
#include <string>

#include "broker/shared.h"

namespace velbrin::broker {

struct BrokerGauges {
  std::uint64_t ws_connections_open = 0;
  std::uint64_t rooms_open = 0;
  std::uint64_t joiners_connected = 0;
  std::uint64_t attachment_inflight = 0;
  std::uint64_t buffered_relay_bytes = 0;
};

std::string render_metrics(const BrokerCounters& counters, const BrokerGauges& gauges);
// Reads the gauges under the state lock, then the counters.
std::string metrics_body(BrokerShared& shared);
// The traffic report; none when the JSON text cannot be produced.
std::optional<std::string> traffic_body(BrokerShared& shared);

}  // namespace velbrin::broker
