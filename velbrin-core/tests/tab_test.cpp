#include <gtest/gtest.h>

#include "screen_case.h"

namespace velbrin::vt {
namespace {

using testing::ScreenCase;
using testing::ScreenTable;

const std::string kFullRow(80, 'x');

std::vector<std::string> full_row_then(const std::string& next) {
  std::vector<std::string> rows(2);
  rows[0] = kFullRow;
  rows[1] = next;
  return rows;
}

std::vector<std::string> last_column(const std::string& letter) {
  std::string row(80, ' ');
  row.replace(79, 1, letter);
  return {row};
}

std::vector<std::string> full_row_then_a_b() {
  std::vector<std::string> rows = last_column("a");
  rows.push_back("b");
  return rows;
}

// A tab that cannot move leaves a pending wrap in place: the next character still wraps.
INSTANTIATE_TEST_SUITE_P(
    Tabs, ScreenTable,
    ::testing::Values(
        ScreenCase{"tab_keeps_the_pending_wrap", kFullRow + "\ty", full_row_then("y"), 1, 1},
        ScreenCase{"tab_to_the_last_column_then_text", "\x1b[1;76H\tab", full_row_then_a_b(), 1, 1},
        ScreenCase{"tab_at_the_last_column_without_wrap", "\x1b[1;80H\tz", last_column("z"), 0, 79},
        ScreenCase{"largest_tab_forward_count_ends_at_the_last_column", "\x1b[1;5H\x1b[65535I\x1b[65535Iz",
                   last_column("z"), 0, 79},
        ScreenCase{"tab_back_from_the_last_column", "\x1b[1;80H\x1b[65535Zz", {"z"}, 0, 1}),
    testing::screen_case_name);

}  // namespace
}  // namespace velbrin::vt
