/*
 * Checks the trimming of Unicode white space at both ends of a string, with inner spaces kept, and
 * the test for an absolute path, for which an empty string counts as relative.
 */
#include "cli/text_rules.h"

#include "base/unicode_text.h"

#include <gtest/gtest.h>

namespace velbrin::cli {
namespace {

TEST(TextRules, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_unicode_white_space("  a b \t\n"), "a b");
  EXPECT_EQ(trim_unicode_white_space("\u00A0\u3000wss://x\u2003\u0085"), "wss://x");
  // A string made up of white space alone trims to the empty string.
  EXPECT_EQ(trim_unicode_white_space("\u3000\u00A0"), "");
  EXPECT_EQ(trim_unicode_white_space("\u00E9"), "\u00E9");  // not white space
  EXPECT_EQ(trim_unicode_white_space(""), "");
}

TEST(TextRules, AbsolutePaths) {
  EXPECT_TRUE(is_absolute_path("/tmp/x"));
  EXPECT_FALSE(is_absolute_path("tmp/x"));
  EXPECT_FALSE(is_absolute_path(""));
}

}  // namespace
}  // namespace velbrin::cli
