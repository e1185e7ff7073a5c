#include "base/utf8.h"

#include <gtest/gtest.h>

namespace velbrin {
namespace {

TEST(Utf8, AcceptsWellFormedAndRefusesMalformedSequences) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xc3\xa9", true},                  // é
      {"\xe4\xb8\xad\xe6\x96\x87", true},  // 中文
      {"\xf0\x9f\x98\x80", true},          // emoji
      {"\xf4\x8f\xbf\xbf", true},          // U+10FFFF
      {"\x80", false},                     // lone continuation
      {"\xc0\xaf", false},                 // overlong slash
      {"\xe0\x80\xaf", false},             // overlong
      {"\xed\xa0\x80", false},             // surrogate
      {"\xf4\x90\x80\x80", false},         // past U+10FFFF
      {"\xe4\xb8", false},                 // truncated
      {"\xf5\x80\x80\x80", false},
      {"a\xc3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, LossyTextReplacesEachIllFormedPart) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xe4\xb8\xad", "\xe4\xb8\xad"},
      {"a\x80"
       "b",
       "a\xef\xbf\xbd"
       "b"},
      {"\xe4\xb8", "\xef\xbf\xbd"},  // a truncated sequence is one replacement
      {"\xe4\xb8z", "\xef\xbf\xbdz"},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},  // invalid lead, then a lone continuation
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace velbrin
