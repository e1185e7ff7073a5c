#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::rows_with;
using testing::ScreenCase;
using testing::ScreenTable;
using testing::text_at;

// The rows of a screen whose given row holds `text` and all others are blank.
const std::string kFullRow(80, 'x');
const std::vector<std::string> kAllE(24, std::string(80, 'E'));

std::vector<std::string> all_e_but_last_row() {
  std::vector<std::string> rows = kAllE;
  rows.back().clear();
  return rows;
}

// ESC D moves down a line and ESC E to the start of the next line, scrolling at the region's
// bottom like a line feed.
INSTANTIATE_TEST_SUITE_P(
    IndexAndNextLine, ScreenTable,
    ::testing::Values(ScreenCase{"three_rows",
                                 "\x1b[2;5HA\x1b"
                                 "DB\x1b"
                                 "EC",
                                 {"", "    A", "     B", "C"},
                                 3,
                                 1},
                      ScreenCase{"index_scrolls_at_the_bottom",
                                 "top\x1b[24;1H\x1b"
                                 "Dx",
                                 text_at(23, 0, "x"), 23, 1},
                      ScreenCase{"next_line_scrolls_the_region",
                                 "\x1b[2;3r\x1b[3;4Ha\x1b"
                                 "Eb",
                                 {"", "   a", "b"},
                                 2,
                                 1},
                      ScreenCase{"index_ends_the_pending_wrap",
                                 kFullRow + "\x1b"
                                            "Dy",
                                 rows_with({{0, kFullRow}, {1, std::string(79, ' ').append("y")}}), 1, 79}),
    testing::screen_case_name);

// Sequences with an intermediate byte act by their intermediate, never as the plain final.
INSTANTIATE_TEST_SUITE_P(
    EscapeIntermediates, ScreenTable,
    ::testing::Values(ScreenCase{"alignment_pattern_fills_and_homes", "abc\x1b[5;5H\x1b#8", kAllE, 0, 0},
                      ScreenCase{"alignment_pattern_resets_the_region", "\x1b[5;10r\x1b#8\x1b[24;1H\n",
                                 all_e_but_last_row(), 23, 0},
                      ScreenCase{"g2_designation_saves_nothing",
                                 "\x1b[3;3H\x1b*7\x1b[1;1H\x1b"
                                 "8",
                                 {},
                                 0,
                                 0},
                      ScreenCase{"g3_designation_sets_no_tab_stop", "\x1b[1;5H\x1b+H\x1b[1;1H\t", {}, 0, 8},
                      ScreenCase{"character_set_selection_ignored", "a\x1b%Gb\x1b Fc", {"abc"}, 0, 3}),
    testing::screen_case_name);

// Double-width and double-height lines are not supported: they change nothing.
INSTANTIATE_TEST_SUITE_P(
    DoubleSizeLines, ScreenTable,
    ::testing::Values(ScreenCase{"all_four", "abc\x1b#3\x1b#4\x1b#5\x1b#6", {"abc"}, 0, 3},
                      ScreenCase{"on_a_lower_row", "\x1b[3;3Hx\x1b#6y", text_at(2, 2, "xy"), 2, 4}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
