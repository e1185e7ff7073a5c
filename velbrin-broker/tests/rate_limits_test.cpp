/*
 * Checks the limits kept per source address: token buckets for opening and joining rooms, and the
 * slots a source may hold at once. The rate cases build a SourceRateState from a BrokerConfig and
 * pass every call its instant, so refill and expiry are tested to exact moments without sleeping.
 * State carries over from call to call, so the order of the calls within a case matters. Both
 * parts treat IPv6 addresses with the same /64 prefix as one source.
 */
#include <gtest/gtest.h>

#include "broker/rate_limits.h"
#include "broker/source_slots.h"

namespace velbrin::broker {
namespace {

// The limit is given as tokens per minute, then burst. The default capacity and lifetime keep
// eviction and expiry out of cases that do not test them.
SourceRateState state_with(SourceRateLimit open, std::uint64_t capacity = 16,
                           std::uint64_t ttl_seconds = 600) {
  BrokerConfig config;
  config.open_rate = open;
  config.source_rate_state_capacity = capacity;
  config.source_rate_state_ttl_seconds = ttl_seconds;
  return SourceRateState::from_config(config);
}

const IpAddress kSource = IpAddress::v4(192, 0, 2, 1);

TEST(BrokerRateLimits, BurstThenSteadyRefill) {
  auto state = state_with({30, 10});
  const Instant t0 = Clock::now();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(take_open_token(state, kSource, t0)) << i;
  EXPECT_FALSE(take_open_token(state, kSource, t0));
  // 30 a minute is one token every 2 seconds, so exactly one take succeeds here and the next
  // fails.
  EXPECT_TRUE(take_open_token(state, kSource, t0 + std::chrono::seconds(2)));
  EXPECT_FALSE(take_open_token(state, kSource, t0 + std::chrono::seconds(2)));
  // After a long pause the bucket holds its burst, never more.
  const Instant later = t0 + std::chrono::seconds(120);
  // 120 seconds would refill 60 tokens, but the bucket stops at its burst of 10.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(take_open_token(state, kSource, later));
  EXPECT_FALSE(take_open_token(state, kSource, later));
}

TEST(BrokerRateLimits, OnePerMinuteBoundary) {
  auto state = state_with({1, 1});
  const Instant t0 = Clock::now();
  EXPECT_TRUE(take_open_token(state, kSource, t0));
  EXPECT_FALSE(take_open_token(state, kSource, t0 + std::chrono::milliseconds(59999)));
  // The refused try one millisecond earlier must neither spend the partial token nor restart the
  // refill, or this would fail.
  EXPECT_TRUE(take_open_token(state, kSource, t0 + std::chrono::seconds(60)));
}

TEST(BrokerRateLimits, FailedJoinsAndRefunds) {
  BrokerConfig config;
  auto state = SourceRateState::from_config(config);
  const Instant t0 = Clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(take_join_tokens(state, kSource, t0));
  EXPECT_FALSE(take_join_tokens(state, kSource, t0));  // failed-join bucket empty
  refund_failed_join(state, kSource, t0);
  // The refund gave back a single token, enough for one more join at the same instant.
  EXPECT_TRUE(take_join_tokens(state, kSource, t0));
  // A refund for an unknown source creates nothing.
  refund_failed_join(state, IpAddress::v4(192, 0, 2, 2), t0);
  EXPECT_EQ(state.sources.size(), 1u);
  EXPECT_TRUE(refunds_failed_join(ControlErrorCode::HostUnavailable));
  // A wrong invite keeps its token spent, so guessing drains the bucket; an unavailable host or a
  // result without an error code does not.
  EXPECT_FALSE(refunds_failed_join(ControlErrorCode::InviteInvalid));
  EXPECT_TRUE(refunds_failed_join(std::nullopt));
}

TEST(BrokerRateLimits, FullTableEvictsTheLongestIdleSource) {
  auto state = state_with({30, 10}, 2, 600);
  const Instant t0 = Clock::now();
  const IpAddress a = IpAddress::v4(192, 0, 2, 1);
  const IpAddress b = IpAddress::v4(192, 0, 2, 2);
  const IpAddress c = IpAddress::v4(192, 0, 2, 3);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(take_open_token(state, a, t0));
  EXPECT_TRUE(take_open_token(state, b, t0 + std::chrono::seconds(1)));
  // a is seen again, so b is now the longest idle and gives way to c.
  EXPECT_FALSE(take_open_token(state, a, t0 + std::chrono::seconds(1)));
  EXPECT_TRUE(take_open_token(state, c, t0 + std::chrono::seconds(1)));
  EXPECT_EQ(state.sources.size(), 2u);
  EXPECT_TRUE(state.sources.contains(a));
  EXPECT_FALSE(state.sources.contains(b));
  // a kept its spent bucket through the eviction.
  EXPECT_FALSE(take_open_token(state, a, t0 + std::chrono::seconds(1)));
}

TEST(BrokerRateLimits, ExactExpiry) {
  auto state = state_with({30, 10}, 4, 10);
  const Instant t0 = Clock::now();
  EXPECT_TRUE(take_open_token(state, kSource, t0));
  expire_source_state(state, t0 + std::chrono::seconds(10) - std::chrono::nanoseconds(1));
  EXPECT_EQ(state.sources.size(), 1u);
  // The lifetime is over at exactly 10 seconds. The table and its recency list must lose the entry
  // together.
  expire_source_state(state, t0 + std::chrono::seconds(10));
  EXPECT_TRUE(state.sources.empty());
  EXPECT_TRUE(state.recency.empty());
}

TEST(BrokerRateLimits, SourcesShareBucketsByIpv6Prefix) {
  auto state = state_with({30, 1});
  const Instant t0 = Clock::now();
  // The first argument is the last byte of the /64 prefix, the second the last byte of the host
  // part.
  const auto v6 = [](std::uint8_t prefix_byte, std::uint8_t host_byte) {
    return IpAddress::v6_from({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, prefix_byte, 0, 0, 0, 0, 0, 0, 0, host_byte});
  };
  EXPECT_TRUE(take_open_token(state, v6(1, 1), t0));
  EXPECT_FALSE(take_open_token(state, v6(1, 2), t0));  // same /64
  EXPECT_TRUE(take_open_token(state, v6(2, 1), t0));   // another /64
  // IPv4 addresses count one by one, and never share with IPv6.
  EXPECT_TRUE(take_open_token(state, IpAddress::v4(192, 0, 2, 9), t0));
  EXPECT_TRUE(take_open_token(state, IpAddress::v4(192, 0, 2, 10), t0));
  const IpAddress mapped = IpAddress::v6_from({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 0, 2, 9});
  EXPECT_EQ(unmap_ipv4(mapped), IpAddress::v4(192, 0, 2, 9));
  // Two /64 prefixes and two IPv4 addresses; the mapped address was only converted and took no
  // token.
  EXPECT_EQ(state.sources.size(), 4u);
}

TEST(BrokerSourceSlots, CapPerAddressAndPerIpv6Prefix) {
  SourceSlots slots(2);
  const IpAddress a = IpAddress::v4(192, 0, 2, 1);
  const IpAddress b = IpAddress::v4(192, 0, 2, 2);
  const IpAddress v6_one = IpAddress::v6_from({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1});
  // Shares its first eight bytes with v6_one and differs in the rest, so both draw on the same two
  // slots.
  const IpAddress v6_two = IpAddress::v6_from({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_TRUE(slots.try_take(a));
  EXPECT_TRUE(slots.try_take(a));
  EXPECT_FALSE(slots.try_take(a));
  EXPECT_TRUE(slots.try_take(b));
  slots.give_back(a);
  EXPECT_TRUE(slots.try_take(a));
  EXPECT_TRUE(slots.try_take(v6_one));
  EXPECT_TRUE(slots.try_take(v6_two));
  EXPECT_FALSE(slots.try_take(v6_one));  // both addresses share one /64
}

}  // namespace
}  // namespace velbrin::broker
