// Saturating sums stop at the limits on both sides and are exact everywhere else.

#include "base/saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velbrin {
namespace {

constexpr auto kMaxU = std::numeric_limits<std::uint64_t>::max();
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(SaturatingAdd, UnsignedStopsAtTheTop) {
  struct Case {
    std::uint64_t a, b, sum;
  };
  // kMaxU - 1 + 1 and kMaxU + 0 reach the limit without overflowing; kMaxU + 1 and 2 + kMaxU go
  // past it and are held there.
  for (const Case c : {Case{1, 2, 3}, Case{kMaxU - 1, 1, kMaxU}, Case{kMaxU, 1, kMaxU}, Case{2, kMaxU, kMaxU},
                       Case{kMaxU, 0, kMaxU}})
    EXPECT_EQ(saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(SaturatingAdd, SignedStopsAtTheLimitOnTheSideItOverflows) {
  struct Case {
    std::int64_t a, b, sum;
  };
  // Each limit is met exactly and then passed by one: kMax - 10 takes 10 and then 11, kMin + 10
  // takes -10 and then -11. Operands of opposite sign cannot overflow, so kMin + kMax is exactly
  // -1.
  for (const Case c : {Case{-5, 3, -2}, Case{kMax - 10, 10, kMax}, Case{kMax - 10, 11, kMax},
                       Case{kMax, kMax, kMax}, Case{kMin + 10, -10, kMin}, Case{kMin + 10, -11, kMin},
                       Case{kMin, kMin, kMin}, Case{kMin, kMax, -1}, Case{kMax, -1, kMax - 1}})
    EXPECT_EQ(saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(SaturatingAdd, WideUnsignedStopsAtTheTop) {
  using Wide = unsigned __int128;
  constexpr Wide kMaxWide = std::numeric_limits<Wide>::max();
  // Twice kMaxU needs 65 bits, so a sum formed in 64 bits would have stopped at kMaxU.
  EXPECT_TRUE(saturating_add(Wide{kMaxU}, kMaxU) == Wide{kMaxU} * 2) << "past 64 bits the sum is exact";
  // Adding 1 just fits and adding 2 does not, yet both give the limit.
  EXPECT_TRUE(saturating_add(kMaxWide - 1, 1) == kMaxWide);
  EXPECT_TRUE(saturating_add(kMaxWide - 1, 2) == kMaxWide);
  EXPECT_TRUE(saturating_add(kMaxWide, kMaxWide) == kMaxWide);
}

}  // namespace
}  // namespace velbrin
