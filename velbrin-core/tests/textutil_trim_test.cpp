/*
 * Checks that trimming removes ASCII white space from both ends, keeps it between words and leaves
 * nothing of a text made only of it.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "textutil/utf32.h"

namespace velbrin::textutil {
namespace {

TEST(TextutilTrim, AsciiWhiteSpaceGoesFromBothEndsOnly) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  // The no-break space literals are split because a is itself a hex digit.
  const Case cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\tHost a b \r", "Host a b"},
      {"x", "x"},
      {" a\tb ", "a\tb"},
      // Only ASCII white space: a no-break space stays.
      {"\xc2\xa0"
       "a\xc2\xa0",
       "\xc2\xa0"
       "a\xc2\xa0"},
  };
  for (const Case& c : cases) EXPECT_EQ(trim_ascii_white_space(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace velbrin::textutil
