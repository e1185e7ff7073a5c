#include "base/descriptor_limit.h"

#include <gtest/gtest.h>

#include <vector>

namespace velbrin {
namespace {

struct RoomCase {
  std::uint64_t wanted, limit, reserve, allowed;
};

TEST(DescriptorLimit, ConnectionsLeaveTheReserveFree) {
  const std::vector<RoomCase> cases = {
      {64, 1024, 64, 64},        // the limit is far away
      {64, 96, 64, 32},          // the reserve leaves room for fewer
      {64, 128, 64, 64},         // exactly enough
      {64, 64, 64, 1},           // no room at all still lets one in
      {64, 10, 64, 1},           // a limit below the reserve
      {64, UINT64_MAX, 64, 64},  // no limit
      {0, 1024, 64, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(connections_within(c.wanted, c.limit, c.reserve), c.allowed)
        << c.wanted << " within " << c.limit << " keeping " << c.reserve;
  }
}

}  // namespace
}  // namespace velbrin
