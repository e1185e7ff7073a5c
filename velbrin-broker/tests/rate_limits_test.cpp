#include <gtest/gtest.h>

#include "broker/rate_limits.h"

namespace velbrin::broker {
namespace {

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
  EXPECT_TRUE(take_open_token(state, kSource, t0 + std::chrono::seconds(2)));
  EXPECT_FALSE(take_open_token(state, kSource, t0 + std::chrono::seconds(2)));
  // After a long pause the bucket holds its burst, never more.
  const Instant later = t0 + std::chrono::seconds(120);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(take_open_token(state, kSource, later));
  EXPECT_FALSE(take_open_token(state, kSource, later));
}

TEST(BrokerRateLimits, OnePerMinuteBoundary) {
  auto state = state_with({1, 1});
  const Instant t0 = Clock::now();
  EXPECT_TRUE(take_open_token(state, kSource, t0));
  EXPECT_FALSE(take_open_token(state, kSource, t0 + std::chrono::milliseconds(59999)));
  EXPECT_TRUE(take_open_token(state, kSource, t0 + std::chrono::seconds(60)));
}

TEST(BrokerRateLimits, FailedJoinsAndRefunds) {
  BrokerConfig config;
  auto state = SourceRateState::from_config(config);
  const Instant t0 = Clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(take_join_tokens(state, kSource, t0));
  EXPECT_FALSE(take_join_tokens(state, kSource, t0));  // failed-join bucket empty
  refund_failed_join(state, kSource, t0);
  EXPECT_TRUE(take_join_tokens(state, kSource, t0));
  // A refund for an unknown source creates nothing.
  refund_failed_join(state, IpAddress::v4(192, 0, 2, 2), t0);
  EXPECT_EQ(state.sources.size(), 1u);
  EXPECT_TRUE(refunds_failed_join(ControlErrorCode::HostUnavailable));
  EXPECT_FALSE(refunds_failed_join(ControlErrorCode::InviteInvalid));
  EXPECT_TRUE(refunds_failed_join(std::nullopt));
}

TEST(BrokerRateLimits, CapacityAndExactExpiry) {
  auto state = state_with({30, 10}, 1, 10);
  const Instant t0 = Clock::now();
  const IpAddress other = IpAddress::v4(192, 0, 2, 9);
  EXPECT_TRUE(take_open_token(state, kSource, t0));
  EXPECT_FALSE(take_open_token(state, other, t0 + std::chrono::seconds(10) - std::chrono::nanoseconds(1)));
  EXPECT_TRUE(take_open_token(state, other, t0 + std::chrono::seconds(10)));
  // IPv4 and IPv6 forms never share an entry.
  IpAddress mapped = IpAddress::v6_from({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 192, 0, 2, 9});
  EXPECT_NE(mapped, other);
  EXPECT_EQ(unmap_ipv4(mapped), other);
  expire_source_state(state, t0 + std::chrono::seconds(20) - std::chrono::nanoseconds(1));
  EXPECT_EQ(state.sources.size(), 1u);
  expire_source_state(state, t0 + std::chrono::seconds(20));
  EXPECT_TRUE(state.sources.empty());
}

}  // namespace
}  // namespace velbrin::broker
