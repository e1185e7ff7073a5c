#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::rows_with;
using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// HPR and VPR move relative to the cursor; VPA counts rows from the region's top in origin mode.
INSTANTIATE_TEST_SUITE_P(
    RelativePositions, ScreenTable,
    ::testing::Values(
        ScreenCase{"column_relative", "a\x1b[3aX", {"a   X"}, 0, 5},
        ScreenCase{"column_relative_stops_at_the_edge", "\x1b[999aX", text_at(0, 79, "X"), 0, 79},
        ScreenCase{"row_relative", "\x1b[2;3Hx\x1b[2ey", rows_with({{1, "  x"}, {3, "   y"}}), 3, 4},
        ScreenCase{"row_relative_stops_at_the_edge", "\x1b[99eZ", text_at(23, 0, "Z"), 23, 1},
        ScreenCase{"row_absolute_in_origin_mode", "\x1b[5;10r\x1b[?6h\x1b[3dV", text_at(6, 0, "V"), 6, 1},
        ScreenCase{"row_absolute_in_origin_mode_stays_in_region", "\x1b[5;10r\x1b[?6h\x1b[99dV",
                   text_at(9, 0, "V"), 9, 1},
        ScreenCase{"row_absolute_without_origin_mode", "\x1b[5;10r\x1b[12dV", text_at(11, 0, "V"), 11, 1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
