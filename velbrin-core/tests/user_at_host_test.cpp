/*
 * Checks that a destination is split at its last @, so the user may contain one, either side may
 * be empty, and a port or brackets stay with the host.
 */
#include "textutil/user_at_host.h"

#include <gtest/gtest.h>

namespace velbrin::textutil {
namespace {

TEST(UserAtHost, TheHostIsWhatFollowsTheLastAt) {
  struct Case {
    std::string_view destination;
    std::string_view user;
    std::string_view host;
  };
  const Case cases[] = {
      {"", "", ""},
      {"build-box", "", "build-box"},
      {"ann@build-box", "ann", "build-box"},
      {"ann@corp@build-box", "ann@corp", "build-box"},
      {"@build-box", "", "build-box"},
      {"ann@", "ann", ""},
      {"@", "", ""},
      {"ann@build-box:2222", "ann", "build-box:2222"},
      {"ann@[::1]", "ann", "[::1]"},
  };
  for (const Case& c : cases) {
    // Names the destination in both checks, since an empty user or host alone would not identify
    // the case.
    SCOPED_TRACE(c.destination);
    const UserAtHost split = split_user_at_host(c.destination);
    EXPECT_EQ(split.user, c.user);
    EXPECT_EQ(split.host, c.host);
  }
}

}  // namespace
}  // namespace velbrin::textutil
