#pragma once

// How many connections each source holds at once, from the TCP accept to the close, so that one
// source cannot take every connection slot. IPv6 sources count by their /64 prefix.

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "broker/address.h"
#include "broker/rate_limits.h"

namespace velbrin::broker {

class SourceSlots {
 public:
  explicit SourceSlots(std::uint64_t per_source);

  // Counts one more connection of the source; false (and nothing counted) when it holds its cap.
  bool try_take(const IpAddress& source);
  void give_back(const IpAddress& source);

 private:
  std::mutex mutex_;
  std::unordered_map<IpAddress, std::uint64_t, IpAddressHash> held_;
  const std::uint64_t per_source_;
};

}  // namespace velbrin::broker
