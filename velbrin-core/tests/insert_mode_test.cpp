/*
 * Runs escape sequences through the shared screen table to check that insert mode shifts the row
 * only while it is on, and that replace mode, other modes and a full reset leave printed
 * characters overwriting cells.
 */
#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;

// Exactly 80 characters, 70 dashes and 10 digits, so inserting "ab" keeps the first 78 and loses
// "89".
const std::string kEighty = std::string(70, '-') + "0123456789";

// CSI 4 h / 4 l: printed characters push the rest of the row right instead of replacing it.
INSTANTIATE_TEST_SUITE_P(
    InsertMode, ScreenTable,
    ::testing::Values(
        ScreenCase{"insert_then_replace", "abcdef\x1b[1;3H\x1b[4hXY\x1b[4lZ", {"abXYZdef"}, 0, 5},
        ScreenCase{"cells_pushed_off_the_row_are_lost",
                   kEighty + "\x1b[1;1H\x1b[4hab",
                   {"ab" + kEighty.substr(0, 78)},
                   0,
                   2},
        ScreenCase{"wide_character_makes_room_for_two",
                   "abc\x1b[1;1H\x1b[4h\u4E2D",
                   {"\u4E2D"
                    "abc"},
                   0,
                   2},
        ScreenCase{"other_ansi_modes_leave_it_off", "abc\x1b[1;1H\x1b[20h\x1b[?4hX", {"Xbc"}, 0, 1},
        ScreenCase{"full_reset_ends_it",
                   "\x1b[4h\x1b"
                   "cabc\x1b[1;1HX",
                   {"Xbc"},
                   0,
                   1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
