// How received chunks grow a request line: up to and including the first newline, within the
// limit that counts the newline.
#include <gtest/gtest.h>

#include "session_host/loopback_socket.h"

namespace velbrin::session_host {
namespace {

struct GrowthCase {
  std::string before;
  std::string chunk;
  std::size_t limit;
  LineGrowth growth;
  std::string after;  // the line afterwards, when it was not too long
};

TEST(SessionHostLine, ChunksGrowTheLineUpToItsNewline) {
  const std::vector<GrowthCase> cases = {
      {"", "abc", 10, LineGrowth::more, "abc"},
      {"abc", "de\n", 10, LineGrowth::complete, "abcde\n"},
      {"", "ab\ncd\n", 10, LineGrowth::complete, "ab\n"},
      {"", "\n", 10, LineGrowth::complete, "\n"},
      {"", "", 10, LineGrowth::more, ""},
      {"12345", "6789\n", 10, LineGrowth::complete, "123456789\n"},  // exactly the limit
      {"12345", "67890\n", 10, LineGrowth::too_long, ""},
      {"1234567890", "1", 10, LineGrowth::too_long, ""},
      {"123456789", "0\nlater bytes past the limit", 11, LineGrowth::complete, "1234567890\n"},
  };
  for (const auto& c : cases) {
    std::string line = c.before;
    EXPECT_EQ(grow_line(line, c.chunk, c.limit), c.growth) << c.before << " + " << c.chunk;
    if (c.growth != LineGrowth::too_long) {
      EXPECT_EQ(line, c.after) << c.before << " + " << c.chunk;
    }
  }
}

}  // namespace
}  // namespace velbrin::session_host
