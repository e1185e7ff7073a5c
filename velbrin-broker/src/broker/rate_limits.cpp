/*
 * Decides whether a source may open a room or try to join, by spending tokens from its own
 * buckets. Each request goes through source_entry, which finds or creates the source's entry and
 * marks it as most recently seen. The map and the recency list hold the same keys and must change
 * together, since each entry keeps an iterator into the list. Nothing here locks, so callers must
 * serialise access to a SourceRateState.
 */
#include "broker/rate_limits.h"

#include <sodium.h>

#include <algorithm>

#include "base/saturating.h"

namespace velbrin::broker {
namespace {

TokenUnits ceiling(const TokenBucket& bucket) { return TokenUnits{bucket.burst} * kUnitsPerToken; }

TokenBucket full_bucket(const SourceRateLimit& limit, Instant now) {
  return TokenBucket{now, TokenUnits{limit.burst} * kUnitsPerToken, limit.per_minute, limit.burst};
}

}  // namespace

// Each clock tick earns per_minute units and a token costs kUnitsPerToken: at 30 per minute, a
// token takes 60,000,000,000 / 30 = 2,000,000,000 ticks. Part tokens stay in the balance, so
// frequent calls lose nothing.
void TokenBucket::refill(Instant now) {
  // An earlier time would give a negative difference, which the unsigned cast would turn into a
  // huge refill.
  if (now < last_refill) return;
  const auto elapsed = static_cast<std::uint64_t>((now - last_refill).count());
  last_refill = now;
  tokens = std::min(saturating_add(tokens, TokenUnits{elapsed} * per_minute), ceiling(*this));
}

bool TokenBucket::take(Instant now) {
  refill(now);
  if (tokens < kUnitsPerToken) return false;
  tokens -= kUnitsPerToken;
  return true;
}

void TokenBucket::give_back(Instant now) {
  refill(now);
  tokens = std::min(saturating_add(tokens, kUnitsPerToken), ceiling(*this));
}

IpAddressHash IpAddressHash::random() {
  IpAddressHash hash;
  randombytes_buf(hash.key.data(), hash.key.size());
  return hash;
}

std::size_t IpAddressHash::operator()(const IpAddress& address) const noexcept {
  std::array<std::uint8_t, 17> data{};
  data[0] = address.v6 ? 6 : 4;
  std::copy(address.bytes.begin(), address.bytes.end(), data.begin() + 1);
  std::array<std::uint8_t, crypto_shorthash_BYTES> out{};
  crypto_shorthash(out.data(), data.data(), address.v6 ? 17 : 5, key.data());
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(out[i]) << (8 * i);
  return static_cast<std::size_t>(value);
}

SourceRateState SourceRateState::from_config(const BrokerConfig& config) {
  SourceRateState state;
  // The map must be built with the random hasher, as a default one has an all-zero key.
  state.sources = decltype(state.sources)(0, IpAddressHash::random());
  state.open_rate = config.open_rate;
  state.join_rate = config.join_rate;
  state.failed_join_rate = config.failed_join_rate;
  state.capacity = config.source_rate_state_capacity;
  state.ttl = std::chrono::seconds(config.source_rate_state_ttl_seconds);
  return state;
}

void expire_source_state(SourceRateState& state, Instant now) {
  std::erase_if(state.sources, [&](const auto& item) {
    if (!at_least_old(item.second.last_seen, now, state.ttl)) return false;
    // The list node goes first, while the entry that holds its iterator still exists.
    state.recency.erase(item.second.recency);
    return true;
  });
}

// The reference stays valid until the entry is expired or evicted, so use it before asking for
// another source.
SourceRateEntry& source_entry(SourceRateState& state, const IpAddress& source, Instant now) {
  const IpAddress key = source_group(source);
  if (auto it = state.sources.find(key); it != state.sources.end()) {
    it->second.last_seen = now;
    // Splicing moves the node without invalidating the stored iterator.
    state.recency.splice(state.recency.end(), state.recency, it->second.recency);
    return it->second;
  }
  if (state.sources.size() >= state.capacity) expire_source_state(state, now);
  // Runs only if expiry freed too little. The test for an empty list ends the loop at capacity 0,
  // where the new entry is still added.
  while (!state.recency.empty() && state.sources.size() >= state.capacity) {
    // The key is read from the list node, so the node may be popped only afterwards.
    state.sources.erase(state.recency.front());
    state.recency.pop_front();
  }
  SourceRateEntry entry{full_bucket(state.open_rate, now), full_bucket(state.join_rate, now),
                        full_bucket(state.failed_join_rate, now), now,
                        state.recency.insert(state.recency.end(), key)};
  return state.sources.emplace(key, entry).first->second;
}

bool take_open_token(SourceRateState& state, const IpAddress& source, Instant now) {
  return source_entry(state, source, now).open.take(now);
}

// The failed-join token is taken in advance and returned by refund_failed_join if the outcome
// allows. An empty join bucket leaves the failed-join bucket untouched, but a join token stays
// spent when the second take fails.
bool take_join_tokens(SourceRateState& state, const IpAddress& source, Instant now) {
  SourceRateEntry& entry = source_entry(state, source, now);
  if (!entry.join.take(now)) return false;
  return entry.failed_join.take(now);
}

void refund_failed_join(SourceRateState& state, const IpAddress& source, Instant now) {
  auto it = state.sources.find(source_group(source));
  // An entry dropped in the meantime needs no refund, as a new one starts with full buckets.
  if (it == state.sources.end()) return;
  it->second.last_seen = now;
  state.recency.splice(state.recency.end(), state.recency, it->second.recency);
  it->second.failed_join.give_back(now);
}

// No code means the join succeeded, which earns the refund. Only the four refusals listed keep the
// token, so they alone drain the failed-join bucket for good.
bool refunds_failed_join(std::optional<ControlErrorCode> refusal) {
  if (!refusal) return true;
  switch (*refusal) {
    case ControlErrorCode::UnknownRoom:
    case ControlErrorCode::RoomClosed:
    case ControlErrorCode::TokenRevoked:
    case ControlErrorCode::InviteInvalid:
      return false;
    default:
      return true;
  }
}

}  // namespace velbrin::broker
