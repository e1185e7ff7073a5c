/*
 * Feeds bytes to a small terminal through the harness and reads the screen back as text, by row
 * and by substring search. The row test fixes what is trimmed at a row's end; the search tests fix
 * case folding, row boundaries and which grid is read.
 */
#include <gtest/gtest.h>

#include "vt/screen_text.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

TEST(ScreenText, RowText) {
  Harness h(20, 4);
  // The wide character takes two columns, yet the row text holds it once, with nothing for its
  // second column.
  h.feed(
      "a\xE4\xB8\xAD"
      "b\r\n");                      // a, a wide character, b
  h.feed("\x1b[41m   \x1b[0m\r\n");  // red-background blanks only
  h.feed("x\xC2\xA0");               // ends with a non-breaking space
  EXPECT_EQ(screen_row_text(h.screen(), 0),
            "a\xE4\xB8\xAD"
            "b");
  EXPECT_EQ(screen_row_text(h.screen(), 1), "");
  EXPECT_EQ(screen_row_text(h.screen(), 2), "x\xC2\xA0");
  EXPECT_EQ(screen_row_text(h.screen(), 3), "");
}

TEST(ScreenText, ContainsText) {
  Harness h(30, 3);
  h.feed("Working (esc to interrupt)\r\nESC TO CANCEL\r\n\xC3\x84pfel");
  struct Case {
    const char* needle;
    bool expected;
  };
  const Case cases[] = {
      {"Esc To Interrupt", true}, {"esc to cancel", true},    {"", false},
      {"\xC3\xA4pfel", false},  // a non-ASCII capital is not folded
      {"\xC3\x84pfel", true},     {"interrupt)\nESC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(screen_contains_text(h.screen(), c.needle), c.expected) << c.needle;
}

TEST(ScreenText, TextSplitAcrossRowsIsNotFound) {
  Harness h(10, 3);
  // "0123456esc" fills the ten columns and " to" starts the next row. Rows are searched one by
  // one, so "456es" is found and "esc to" is not.
  h.feed("0123456esc to");  // wraps after column 9
  EXPECT_FALSE(screen_contains_text(h.screen(), "esc to"));
  EXPECT_TRUE(screen_contains_text(h.screen(), "456es"));
}

TEST(ScreenText, ReadsTheActiveGridOnly) {
  Harness h(20, 3);
  h.feed("primary only");
  h.feed(
      "\x1b[?1049h"
      "alt text");
  EXPECT_FALSE(screen_contains_text(h.screen(), "primary"));
  EXPECT_TRUE(screen_contains_text(h.screen(), "alt text"));
  h.feed("\x1b[?1049l");
  EXPECT_TRUE(screen_contains_text(h.screen(), "primary"));
}

}  // namespace
}  // namespace velbrin::vt
