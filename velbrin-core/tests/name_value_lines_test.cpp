/*
 * Checks that pairs become name=value lines with a line feed between them, none after the last,
 * and an equals sign in a value left as it is.
 */
#include "textutil/name_value_lines.h"

#include <gtest/gtest.h>

namespace velbrin::textutil {
namespace {

TEST(NameValueLines, EachPairIsOneLineJoinedByLineFeeds) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const std::pair<Pairs, std::string> cases[] = {
      {{}, ""},
      {{{"a", "1"}}, "a=1"},
      {{{"a", "1"}, {"b", "x=y"}}, "a=1\nb=x=y"},
      {{{"A", ""}, {"", "v"}, {"B", " x y "}}, "A=\n=v\nB= x y "},
  };
  for (const auto& [pairs, expected] : cases) EXPECT_EQ(format_name_value_lines(pairs), expected);
}

}  // namespace
}  // namespace velbrin::textutil
