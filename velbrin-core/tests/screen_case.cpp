/*
 * Feeds each table case to a fresh terminal and compares the rows, the cursor and the screen's
 * invariants. Both sides are brought to one form first: expected rows are padded with empty ones
 * to the full height, and shown rows lose their trailing spaces.
 */
#include "screen_case.h"

#include <algorithm>

#include "screen_check.h"
#include "vt_harness.h"

namespace velbrin::vt::testing {
namespace {

constexpr std::uint16_t kCols = 80;
constexpr std::uint16_t kRows = 24;

// `rows` extended with blank rows to the full screen height.
std::vector<std::string> whole_screen(std::vector<std::string> rows) {
  // Never shortens the list, so an expectation of more than 24 rows fails the comparison instead
  // of being cut to fit.
  rows.resize(std::max<std::size_t>(rows.size(), kRows));
  return rows;
}

std::vector<std::string> shown_rows(const Harness& h) {
  std::vector<std::string> rows;
  for (std::uint16_t r = 0; r < kRows; ++r) {
    std::string text = h.row_text(r);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(std::move(text));
  }
  return rows;
}

TEST_P(ScreenTable, ShowsTheScreen) {
  const ScreenCase& c = GetParam();
  Harness h(kCols, kRows);
  h.feed(c.input);
  EXPECT_EQ(shown_rows(h), whole_screen(c.rows));
  EXPECT_EQ(h.grid().row, c.row);
  EXPECT_EQ(h.grid().col, c.col);
  const auto violations = screen_invariant_violations(h.screen());
  EXPECT_TRUE(violations.empty()) << (violations.empty() ? "" : violations.front());
}

}  // namespace

std::vector<std::string> rows_with(std::initializer_list<std::pair<std::size_t, std::string>> lines) {
  std::vector<std::string> rows;
  for (const auto& [row, text] : lines) {
    // Grows only, so lines may come in any order.
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row] = text;
  }
  return rows;
}

std::vector<std::string> text_at(std::size_t row, std::size_t column, const std::string& text) {
  std::string line(column, ' ');
  line += text;
  return rows_with({{row, line}});
}

}  // namespace velbrin::vt::testing
