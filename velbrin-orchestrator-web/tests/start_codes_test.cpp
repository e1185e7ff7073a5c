// One-time start codes: each is good once, only before it expires, and only the newest few are
// kept. Times are given, not waited for.
#include "orchestrator_web/start_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace velbrin::orchestrator_web {
namespace {

using namespace std::chrono_literals;
using Clock = StartCodes::Clock;

// The end of the lifetime is exclusive: with 1000 ms a code is good at 999 ms and expired at 1000
// ms.
TEST(StartCodes, ACodeIsGoodOnceBeforeItExpires) {
  StartCodes codes;
  const Clock::time_point t0{};
  const std::string code = codes.issue(t0, 1000ms).value();
  EXPECT_EQ(code.size(), 64u);
  EXPECT_TRUE(codes.redeem(code, t0 + 999ms));
  EXPECT_FALSE(codes.redeem(code, t0 + 999ms)) << "spent";

  const std::string late = codes.issue(t0, 1000ms).value();
  EXPECT_NE(late, code);
  EXPECT_FALSE(codes.redeem(late, t0 + 1000ms)) << "expired";
  // At t0 the code would still be within its lifetime, so this refusal shows that the late attempt
  // removed it.
  EXPECT_FALSE(codes.redeem(late, t0)) << "an expired code is spent too";
}

TEST(StartCodes, OnlyAnIssuedCodeIsGood) {
  StartCodes codes;
  const Clock::time_point t0{};
  const std::string code = codes.issue(t0, 1000ms).value();
  std::string changed = code;
  // Picks a digit that differs from the last one, so the changed code is sure to be wrong in one
  // place.
  changed.back() = changed.back() == '0' ? '1' : '0';
  std::string upper = code;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // A code made of decimal digits only would look the same in upper case, and the refusal below
  // would then be wrongly expected.
  ASSERT_NE(upper, code);
  const std::vector<std::string> strangers = {"",      code.substr(0, 63),   code + "0",
                                              changed, std::string(64, '0'), upper};
  for (const auto& stranger : strangers) EXPECT_FALSE(codes.redeem(stranger, t0)) << stranger;
  EXPECT_TRUE(codes.redeem(code, t0)) << "a wrong guess does not spend the code";
}

TEST(StartCodes, TheOldestOfTooManyOutstandingCodesGoes) {
  StartCodes codes;
  const Clock::time_point t0{};
  std::vector<std::string> issued;
  // Nine codes are issued and the first is dropped, so eight stay redeemable. They share one issue
  // time, so the order of issue decides which is oldest.
  for (int i = 0; i < 9; ++i) issued.push_back(codes.issue(t0, 1000ms).value());
  EXPECT_FALSE(codes.redeem(issued.front(), t0));
  for (std::size_t i = 1; i < issued.size(); ++i) EXPECT_TRUE(codes.redeem(issued[i], t0)) << i;
}

}  // namespace
}  // namespace velbrin::orchestrator_web
