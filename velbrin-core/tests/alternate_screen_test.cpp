#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;

// The cursor stays where it is when the screens switch; 1049 saves and restores it around that.
INSTANTIATE_TEST_SUITE_P(
    AlternateScreen, ScreenTable,
    ::testing::Values(
        ScreenCase{"1049_keeps_the_cursor_in_place", "hello\x1b[3;4H\x1b[?1049hX", {"", "", "   X"}, 2, 4},
        ScreenCase{"1049_restores_on_leaving",
                   "hello\x1b[3;4H\x1b[?1049h\x1b[9;9Hx\x1b[?1049lY",
                   {"hello", "", "   Y"},
                   2,
                   4},
        ScreenCase{"1049_reset_on_the_normal_screen_restores",
                   "\x1b[5;5H\x1b"
                   "7\x1b[1;1H\x1b[?1049l",
                   {},
                   4,
                   4},
        ScreenCase{
            "47_shares_the_cursor", "ab\x1b[?47h\x1b[5;5H\x1b[?47lX", {"ab", "", "", "", "    X"}, 4, 5},
        ScreenCase{"1047_shares_the_cursor", "\x1b[2;2H\x1b[?1047hY\x1b[?1047lZ", {"", "  Z"}, 1, 3},
        ScreenCase{"1047_clears_on_leaving", "\x1b[?1047hY\x1b[?1047l\x1b[?1047h", {}, 0, 1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
