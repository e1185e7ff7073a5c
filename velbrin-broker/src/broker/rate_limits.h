#pragma once

// Per-source token buckets for room opens, join attempts and failed joins, in a bounded table
// that forgets sources untouched for its time to live. IPv6 sources count by their /64 prefix.
// A full table makes room by dropping its longest-idle source, so that filling it with one probe
// per address cannot lock every new source out.

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>

#include "broker/address.h"
#include "broker/config.h"
#include "broker/state.h"

namespace velbrin::broker {

using TokenUnits = unsigned __int128;
inline constexpr std::uint64_t kUnitsPerToken = 60'000'000'000ULL;
inline constexpr std::uint64_t kRelayAdmissionHeadroom = 524288;

struct TokenBucket {
  Instant last_refill;
  TokenUnits tokens = 0;
  std::uint32_t per_minute = 0;
  std::uint32_t burst = 0;

  void refill(Instant now);
  bool take(Instant now);
  void give_back(Instant now);
};

struct SourceRateEntry {
  TokenBucket open;
  TokenBucket join;
  TokenBucket failed_join;
  Instant last_seen;
  std::list<IpAddress>::iterator recency;  // the entry's place in SourceRateState::recency
};

struct IpAddressHash {
  std::array<std::uint8_t, 16> key{};
  static IpAddressHash random();
  std::size_t operator()(const IpAddress& address) const noexcept;
};

struct SourceRateState {
  std::unordered_map<IpAddress, SourceRateEntry, IpAddressHash> sources;
  std::list<IpAddress> recency;  // keys of `sources`, least recently seen first
  SourceRateLimit open_rate;
  SourceRateLimit join_rate;
  SourceRateLimit failed_join_rate;
  std::uint64_t capacity = 0;
  Duration ttl{};

  static SourceRateState from_config(const BrokerConfig& config);
};

// The source's entry, created (evicting the longest-idle entry when the table is full) if needed.
SourceRateEntry& source_entry(SourceRateState& state, const IpAddress& source, Instant now);
void expire_source_state(SourceRateState& state, Instant now);
bool take_open_token(SourceRateState& state, const IpAddress& source, Instant now);
bool take_join_tokens(SourceRateState& state, const IpAddress& source, Instant now);
void refund_failed_join(SourceRateState& state, const IpAddress& source, Instant now);
// Whether a join attempt that ended with this code gets its failed-join token back.
bool refunds_failed_join(std::optional<ControlErrorCode> refusal);

}  // namespace velbrin::broker
