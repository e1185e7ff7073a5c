#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// Cursor up and down stop at the scroll region's edge when they start inside it, with or without
// origin mode; from outside the region they stop at the screen's edge.
INSTANTIATE_TEST_SUITE_P(
    VerticalMotion, ScreenTable,
    ::testing::Values(
        ScreenCase{"up_stops_at_region_top", "\x1b[3;6r\x1b[5;2H\x1b[9AU", text_at(2, 0, " U"), 2, 2},
        ScreenCase{"down_stops_at_region_bottom", "\x1b[3;6r\x1b[4;1H\x1b[20BD", text_at(5, 0, "D"), 5, 1},
        ScreenCase{"previous_line_stops_at_region_top", "\x1b[3;6r\x1b[5;4H\x1b[9FX", text_at(2, 0, "X"), 2,
                   1},
        ScreenCase{"next_line_stops_at_region_bottom", "\x1b[3;6r\x1b[5;4H\x1b[9EX", text_at(5, 0, "X"), 5,
                   1},
        ScreenCase{"up_from_above_the_region", "\x1b[10;20r\x1b[5;1H\x1b[9AU", text_at(0, 0, "U"), 0, 1},
        ScreenCase{"down_from_below_the_region", "\x1b[3;6r\x1b[10;1H\x1b[99BD", text_at(23, 0, "D"), 23, 1},
        ScreenCase{"up_in_origin_mode", "\x1b[3;6r\x1b[?6h\x1b[3;1H\x1b[9AU", text_at(2, 0, "U"), 2, 1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
