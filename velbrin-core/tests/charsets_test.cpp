#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;

// G0 and G1 are designated with ESC ( and ESC ), invoked with SI and SO; the UK set shows # as £.
INSTANTIATE_TEST_SUITE_P(
    CharacterSets, ScreenTable,
    ::testing::Values(
        ScreenCase{"g1_line_drawing_by_shift_out", "\x1b)0\x0elqk\x0f", {"\u250C\u2500\u2510"}, 0, 3},
        ScreenCase{"shift_in_returns_to_g0", "\x1b)0\x0eq\x0fq", {"\u2500q"}, 0, 2},
        ScreenCase{"g0_untouched_while_g1_is_shifted_in", "\x1b(0\x1b)B\x0eq\x0fq", {"q\u2500"}, 0, 2},
        ScreenCase{"uk_pound_sign",
                   "\x1b(A#1",
                   {"\u00A3"
                    "1"},
                   0,
                   2},
        ScreenCase{"ascii_again", "\x1b(A\x1b(B#", {"#"}, 0, 1},
        ScreenCase{"uk_in_g1", "\x1b)A\x0e#\x0f#", {"\u00A3#"}, 0, 2},
        ScreenCase{"cursor_save_keeps_the_shift",
                   "\x1b)0\x0e\x1b"
                   "7\x0f\x1b"
                   "8q",
                   {"\u2500"},
                   0,
                   1},
        ScreenCase{"g2_designation_leaves_g0_and_g1", "\x1b*0q", {"q"}, 0, 1},
        ScreenCase{"full_reset_returns_to_ascii",
                   "\x1b)0\x0e\x1b"
                   "cq",
                   {"q"},
                   0,
                   1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
