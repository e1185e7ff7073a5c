#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "print_paths.h"
#include "vt/screen_text.h"

// Editing rows that hold wide characters, marks and several pens (deleting, inserting, erasing and
// repeating characters, autowrap on and off, on screens down to one column), as editors and shells
// do: the fast paths must leave what the general ones leave, and that must be what a terminal shows.

namespace velbrin::vt {
namespace {

using namespace testing;

struct EditCase {
  std::string name;
  std::uint16_t cols;
  std::string input;
  std::string first_row;  // what the top row shows afterwards
};
// Failures and test lists name the case, not its bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class RowEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(RowEditCases, BothPathsShowWhatATerminalShows) {
  const EditCase& c = GetParam();
  FastSide fast(c.cols, 3);
  GeneralSide general(c.cols, 3);
  set_up_both(fast, general, [](TerminalScreen&) {});
  fast.feed(c.input);
  general.feed(c.input);
  expect_same_outcome(fast, general);
  EXPECT_EQ(screen_row_text(fast.shared->screen, 0), c.first_row);
  EXPECT_EQ(screen_row_text(general.shared->screen, 0), c.first_row);
}

INSTANTIATE_TEST_SUITE_P(
    Minimal, RowEditCases,
    ::testing::Values(
        // Deleting from a wide character's right half takes that character and the next one's left half:
        // the first one's left half must not meet the right half moved in, in its pen or in another.
        EditCase{"delete_from_a_right_half_after_two_pens", 20, "\x1b[31m中\x1b[m中\x1b[2G\x1b[2P", ""},
        EditCase{"delete_from_a_right_half", 20, "中中x\x1b[2G\x1b[2P", "  x"},
        // Without autowrap a wide character that does not fit is printed narrow in the last cell, and a
        // repeat repeats it, after a pen change too.
        EditCase{"repeat_a_wide_character_narrowed_at_the_margin", 7, "\x1b[?7labcdef中\x1b[b", "abcdef中"},
        EditCase{"repeat_a_wide_character_narrowed_after_a_pen_change", 7, "\x1b[?7labcdef\x1b[m中\x1b[b",
                 "abcdef中"},
        EditCase{"repeat_a_wide_character_narrowed_after_a_wide_one", 4, "\x1b[?7l👍 \x1b[m文\x1b[4b", "👍 文"},
        // On one column the narrowed character starts the row: the row no longer continues the
        // character wrapped from it.
        EditCase{"narrowed_on_one_column_under_a_wrapped_row", 1, "文\x1b[?7l\x1bM中", "中"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velbrin::vt
