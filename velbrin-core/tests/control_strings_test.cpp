#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;

const std::string kLongSixel = "\x1bPq" + std::string(10000, '~') + "\x1b\\";

// Device control, start-of-string, privacy message and application program command strings are
// read to their terminator and acted on by nothing.
INSTANTIATE_TEST_SUITE_P(
    ControlStrings, ScreenTable,
    ::testing::Values(
        ScreenCase{"status_request_and_graphics", "A\x1bP$q\"p\x1b\\B\x1b_Gf=1;AA\x1b\\C", {"ABC"}, 0, 3},
        ScreenCase{"start_of_string", "A\x1bXhello\x1b\\B", {"AB"}, 0, 2},
        ScreenCase{"privacy_message", "A\x1b^secret\x1b\\B", {"AB"}, 0, 2},
        ScreenCase{"ended_by_bel",
                   "A\x1b_x\x07"
                   "B",
                   {"AB"},
                   0,
                   2},
        ScreenCase{"controls_inside_are_payload", "A\x1bPq\r\n#0\x1b\\B", {"AB"}, 0, 2},
        ScreenCase{"longer_than_any_buffer", "A" + kLongSixel + "B", {"AB"}, 0, 2},
        ScreenCase{"cancelled",
                   "A\x1bPq\x18"
                   "B",
                   {"AB"},
                   0,
                   2}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
