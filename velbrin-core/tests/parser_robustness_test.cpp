/*
 * Runs malformed and interrupted byte sequences through the whole screen and checks the text they
 * leave. The table covers controls inside sequences, invalid UTF-8 and C1 controls; one more test
 * looks at cell attributes, which the text cannot show.
 */
#include <gtest/gtest.h>

#include "screen_case.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;
using testing::ScreenCase;
using testing::ScreenTable;

// Broken UTF-8 in the table gives one of these for each byte, since none of those bytes can begin
// a valid character together with the next.
const std::string kBad = "\uFFFD";

// A control inside a sequence acts at once and the sequence goes on: in ab ESC [ CR 3CX the return
// goes to column 0, 3C moves to column 3 and X lands there. In the last row the wide character
// takes two columns, so 1 + 1 + 2 + 18 make 22.
INSTANTIATE_TEST_SUITE_P(
    ParserRobustness, ScreenTable,
    ::testing::Values(
        ScreenCase{"escape_ends_an_osc_and_starts_a_sequence", "A\x1b]0;t\x1b[1mB", {"AB"}, 0, 2},
        ScreenCase{"control_inside_escape_sequence", "abc\x1b(\r0q", {"\u2500bc"}, 0, 1},
        ScreenCase{"control_inside_csi", "ab\x1b[\r3CX", {"ab X"}, 0, 4},
        ScreenCase{"control_inside_ignored_csi", "ab\x1b[1\x80\r2mX", {"Xb"}, 0, 1},
        ScreenCase{"del_inside_csi", "\x1b[1\x7f;5HX", {"    X"}, 0, 5},
        ScreenCase{"del_inside_escape_sequence",
                   "\x1b(\x7f"
                   "0q",
                   {"\u2500"},
                   0,
                   1},
        ScreenCase{"overlong_slash", "\xC0\xAF", {kBad + kBad}, 0, 2},
        ScreenCase{"overlong_three_bytes", "\xE0\x80\xAF", {kBad + kBad + kBad}, 0, 3},
        ScreenCase{"overlong_four_bytes", "\xF0\x80\x80\xAF", {kBad + kBad + kBad + kBad}, 0, 4},
        ScreenCase{"surrogate", "\xED\xA0\x80", {kBad + kBad + kBad}, 0, 3},
        ScreenCase{"above_unicode", "\xF4\x90\x80\x80", {kBad + kBad + kBad + kBad}, 0, 4},
        ScreenCase{"highest_lead_bytes", "\xF5\xFF", {kBad + kBad}, 0, 2},
        ScreenCase{"largest_scalar_value_kept", "\xF4\x8F\xBF\xBD", {"\U0010FFFD"}, 0, 1},
        ScreenCase{"c1_next_line_not_printed",
                   "a\xC2\x85"
                   "b",
                   {"ab"},
                   0,
                   2},
        ScreenCase{"c1_csi_not_printed",
                   "a\xC2\x9B"
                   "2Cb",
                   {"a2Cb"},
                   0,
                   4},
        // Among other characters sent as UTF-8, as a run of them is decoded.
        ScreenCase{"c1_among_marks_not_printed",
                   "e\u0301\xC2\x85\u00E9\xC2\x9F\u4E2D and text after it",
                   {"e\u0301\u00E9\u4E2D and text after it"},
                   0,
                   22}),
    testing::screen_case_name);

// A and B read as AB whether or not the second sequence worked, so the bold attribute on B is what
// proves it.
TEST(ParserRobustness, SequenceAfterAnAbandonedOscTakesEffect) {
  Harness h;
  h.feed("A\x1b]0;t\x1b[1mB");
  EXPECT_EQ(h.grid().at(0, 0).attrs, 0);
  EXPECT_EQ(h.grid().at(0, 1).attrs, attrs::BOLD);
}

}  // namespace
}  // namespace velbrin::vt
