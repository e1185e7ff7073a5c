/*
 * Checks where tabs forward and back leave the cursor and what the next character does there. Each
 * case gives the bytes to feed, the rows expected and the zero-based cursor row and column. From
 * column 76 the next stop would lie past the edge, so the tab ends in column 80: a is printed
 * there and b wraps to the next row.
 */
#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::rows_with;
using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// Exactly as wide as the screen, so its last x leaves the wrap pending. With one x fewer, the tab
// would still have a column to move to.
const std::string kFullRow(80, 'x');

// A tab that cannot move leaves a pending wrap in place: the next character still wraps.
INSTANTIATE_TEST_SUITE_P(
    Tabs, ScreenTable,
    ::testing::Values(ScreenCase{"tab_keeps_the_pending_wrap", kFullRow + "\ty",
                                 rows_with({{0, kFullRow}, {1, "y"}}), 1, 1},
                      ScreenCase{"tab_to_the_last_column_then_text", "\x1b[1;76H\tab",
                                 rows_with({{0, std::string(79, ' ').append("a")}, {1, "b"}}), 1, 1},
                      ScreenCase{"tab_at_the_last_column_without_wrap", "\x1b[1;80H\tz", text_at(0, 79, "z"),
                                 0, 79},
                      ScreenCase{"largest_tab_forward_count_ends_at_the_last_column",
                                 "\x1b[1;5H\x1b[65535I\x1b[65535Iz", text_at(0, 79, "z"), 0, 79},
                      ScreenCase{"tab_forward_keeps_the_pending_wrap", kFullRow + "\x1b[Iy",
                                 rows_with({{0, kFullRow}, {1, "y"}}), 1, 1},
                      ScreenCase{"largest_tab_forward_count_keeps_the_pending_wrap",
                                 kFullRow + "\x1b[65535Iy", rows_with({{0, kFullRow}, {1, "y"}}), 1, 1},
                      ScreenCase{"tab_forward_to_the_last_column_then_text", "\x1b[1;76H\x1b[Iab",
                                 rows_with({{0, std::string(79, ' ').append("a")}, {1, "b"}}), 1, 1},
                      ScreenCase{"tab_back_from_the_last_column", "\x1b[1;80H\x1b[65535Zz", {"z"}, 0, 1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
