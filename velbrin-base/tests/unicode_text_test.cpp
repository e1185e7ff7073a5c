#include "base/unicode_text.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

TEST(UnicodeText, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_unicode_white_space(" \t zh-CN \n"), "zh-CN");
  EXPECT_EQ(trim_unicode_white_space("\u3000中文\u00a0"), "中文");
  EXPECT_EQ(trim_unicode_white_space("\u2028"), "");
  EXPECT_EQ(trim_unicode_white_space(""), "");
  // Zero-width space is not white space.
  EXPECT_EQ(trim_unicode_white_space("\u200bx"), "\u200bx");
  // A broken byte at the end is kept, not misread.
  EXPECT_EQ(trim_unicode_white_space(" a\xe3"), "a\xe3");
}

TEST(UnicodeText, TrimsTheEndOnly) {
  EXPECT_EQ(trim_unicode_white_space_end(" \t a b \n"), " \t a b");
  EXPECT_EQ(trim_unicode_white_space_end("x\u3000\u00a0\u2029"), "x");
  EXPECT_EQ(trim_unicode_white_space_end(" \u2028"), "");
  EXPECT_EQ(trim_unicode_white_space_end("\u200b"), "\u200b");
  // The last byte of a broken sequence is not read as a character of its own.
  EXPECT_EQ(trim_unicode_white_space_end("a\xe2\x80 "), "a\xe2\x80");
  EXPECT_EQ(trim_unicode_white_space_end("a\xc2\xa0", MalformedUtf8::not_white_space), "a");
}

TEST(UnicodeText, MalformedBytesAreWhiteSpaceOnlyWhenReadAsBytes) {
  struct Case {
    const char* text;
    const char* as_bytes;
    const char* strict;
  };
  const Case cases[] = {
      {"\x85x", "x", "\x85x"},                                  // stray byte equal to NEL
      {"x\xa0", "x\xa0", "x\xa0"},                              // stray byte after a character
      {"\xc0\xa0x\xe0\x80\xa0", "x", "\xc0\xa0x\xe0\x80\xa0"},  // overlong spaces
      {"\xe3\x80\x80x\xc2\xa0", "x", "x"},                      // well-formed white space
      {"\xc2 x", "\xc2 x", "\xc2 x"},                           // broken sequence
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_unicode_white_space(c.text), c.as_bytes) << c.text;
    EXPECT_EQ(trim_unicode_white_space(c.text, MalformedUtf8::not_white_space), c.strict) << c.text;
  }
}

TEST(UnicodeText, CountsAndOffsetsCharacters) {
  EXPECT_EQ(utf8_char_count("a中🐧"), 3u);
  EXPECT_EQ(utf8_offset_of_char("a中🐧", 2), 4u);
  EXPECT_EQ(utf8_offset_of_char("a中🐧", 3), 8u);
  EXPECT_EQ(utf8_offset_of_char("ab", 9), 2u);
  std::size_t length = 0;
  EXPECT_EQ(utf8_decode_at("中", 0, length), U'中');
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(utf8_decode_at("\xe4\xb8", 0, length), 0xE4u);
  EXPECT_EQ(length, 1u);
}

}  // namespace
}  // namespace velbrin
