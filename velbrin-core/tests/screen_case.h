#pragma once

// Whole-screen expectations for streams that real programs send: each case is fed to a fresh
// 80 x 24 terminal, and the entire screen (every row and the cursor) must come out as given.
// Test files instantiate ScreenTable with their own tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velbrin::vt::testing {

struct ScreenCase {
  std::string name;
  std::string input;
  // The rows from the top, trailing blanks trimmed; rows left out must be blank.
  std::vector<std::string> rows;
  std::uint16_t row;
  std::uint16_t col;
};

// Failures name the case instead of dumping its bytes.
inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// Expected rows: each given row holds its text, every other row is blank.
std::vector<std::string> rows_with(std::initializer_list<std::pair<std::size_t, std::string>> lines);
// Expected rows: `text` starting at (`row`, `column`), every other cell blank.
std::vector<std::string> text_at(std::size_t row, std::size_t column, const std::string& text);

class ScreenTable : public ::testing::TestWithParam<ScreenCase> {};

// Names the generated tests after their cases.
inline std::string screen_case_name(const ::testing::TestParamInfo<ScreenCase>& info) {
  return info.param.name;
}

}  // namespace velbrin::vt::testing
