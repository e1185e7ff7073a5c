// Nesting that the TOML library would take by recursion is refused before it is parsed, and
// nothing that only looks deep (dots in strings, comments or numbers) is.

#include "base/toml_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace velbrin {
namespace {

// `between` goes between copies only: three "a" with "." give "a.a.a", and a count of 0 gives
// empty text.
std::string repeated(std::string_view part, std::size_t count, std::string_view between = "") {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += between;
    text += part;
  }
  return text;
}

std::string dotted(std::size_t parts) { return repeated("a", parts, "."); }

// `refusal` is a fragment, so a case can pin the line number or only the wording.
struct Case {
  const char* name;
  std::string text;
  const char* refusal;  // empty when the text passes
};

// The multi-line case ends its first string with an escaped quote and four more, one of them
// content, and its second with five, two of them content. Misjudging either end would throw off
// the reading of what follows.
TEST(TomlNesting, RefusesOnlyWhatNestsTooDeep) {
  // Header parts and key parts add up: 40 + 24 is 64 and passes, 40 + 25 is 65 and is refused on
  // the key's line. `[[` adds a level, so 64 parts there make 65. The first bracket of a value
  // shares its key's level, so 64 brackets after `a` reach just 64. Inside `a = {`, keys start at
  // level 2, so 64 parts end at 65.
  const Case cases[] = {
      {"plain settings", "[font]\nsize = 13.5\nfamily = \"Mono\"\n[[hosts]]\nname = 'a'\n", ""},
      {"dotted key at the bound", dotted(64) + " = 1\n", ""},
      {"dotted key one past the bound", dotted(65) + " = 1\n", "line 1: nested deeper than 64 levels"},
      {"dotted key of 40,000 parts", "# start\n\n" + dotted(40000) + " = 1\n",
       "line 3: nested deeper than 64 levels"},
      {"quoted parts still count", repeated("\"a b\"", 65, " . ") + " = 1\n", "nested deeper"},
      {"table header", "[" + dotted(65) + "]\n", "nested deeper"},
      {"array of tables header", "[[" + dotted(64) + "]]\n", "nested deeper"},
      {"header and key together", "[" + dotted(40) + "]\n" + dotted(25) + " = 1\n", "line 2: nested deeper"},
      {"key after a shallow header", "[" + dotted(40) + "]\n" + dotted(24) + " = 1\n", ""},
      {"arrays at the bound", "a = " + repeated("[", 64) + repeated("]", 64) + "\n", ""},
      {"arrays past the bound", "a = " + repeated("[", 65) + repeated("]", 65) + "\n", "nested deeper"},
      {"inline tables", "a = " + repeated("{b = ", 65) + "1" + repeated("}", 65) + "\n", "nested deeper"},
      {"dotted keys inside inline tables", "a = {x = 1, " + dotted(64) + " = 2}\n", "nested deeper"},
      {"arrays closed in between", repeated("a = [[[[1]]]]\n", 100), ""},
      {"dots in a quoted key", "\"" + dotted(1000) + "\" = 1\n", ""},
      {"dots and brackets in strings",
       "a = \"" + dotted(1000) + repeated("[{", 100) + "\"\nb = '" + repeated("[", 100) + "'\n", ""},
      {"brackets in multi-line strings",
       "a = \"\"\"\n\"" + repeated("[", 100) + "\\\"\"\"\"\"\nb = '''" + repeated("{", 100) +
           "'''''\nc = 1\n",
       ""},
      {"brackets in comments", "# " + repeated("[", 100) + "\na = 1 # " + repeated("{", 100) + "\n", ""},
      {"dots in numbers and dates", "a = [" + repeated("1.5", 1000, ", ") + "]\nd = 1979-05-27T07:32:00.5Z\n",
       ""},
      {"comment-only megabyte", "#" + std::string(1 << 20, 'x') + "\n", ""},
  };
  for (const Case& c : cases) {
    const auto checked = check_toml_nesting(c.text);
    if (std::string_view(c.refusal).empty()) {
      // The message is built only when the check fails, so error() is not called on a success.
      EXPECT_TRUE(checked) << c.name << ": " << checked.error();
    } else {
      // Ends the test on a pass, since the next line needs an error to read.
      ASSERT_FALSE(checked) << c.name;
      EXPECT_NE(checked.error().find(c.refusal), std::string::npos) << c.name << ": " << checked.error();
    }
  }
}

}  // namespace
}  // namespace velbrin
