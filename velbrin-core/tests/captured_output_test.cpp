#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/format.h>

#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// Output of the conformance program's first two menus (cursor movements, screen features),
// captured page by page from a pty at 80 x 24 with TERM=xterm-256color; between pages it waited
// for Return. Where a page has a .txt beside it, the screen must then show those rows: the picture
// each page describes on screen (a line "~" is a row left unchecked). The 132-column pages
// are not checked: the column count never changes.
const std::filesystem::path kFolder = std::filesystem::path(VELBRIN_TEST_FIXTURES) / "vttest";

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> expected_rows(const std::filesystem::path& path) {
  std::vector<std::string> rows;
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string trimmed_row(const Harness& h, std::uint16_t row) {
  std::string text = h.row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void replay_menu(const std::string& menu) {
  Harness h(80, 24);
  int checked = 0;
  for (int page = 0;; ++page) {
    const std::string stem = fmt::format("{}_{:02}", menu, page);
    const auto capture = kFolder / (stem + ".bin");
    if (!std::filesystem::exists(capture)) break;
    h.feed(read_file(capture));
    const auto expected = kFolder / (stem + ".txt");
    if (!std::filesystem::exists(expected)) continue;
    const auto rows = expected_rows(expected);
    ASSERT_EQ(rows.size(), 24u) << stem;
    for (std::uint16_t r = 0; r < 24; ++r) {
      if (rows[r] != "~") {
        EXPECT_EQ(trimmed_row(h, r), rows[r]) << stem << " row " << r;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 3);
}

TEST(ConformanceScreens, CursorMovements) { replay_menu("cursor_movements"); }

// A text editor opening a file of symbols, wide characters and a combining mark: it places each
// character after a symbol by its own width table, so the screen must agree to keep the "|"
// markers and the text after the symbols in place.
TEST(ProgramCaptures, EditorShowsAFileOfSymbols) {
  Harness h(80, 24);
  const auto folder = std::filesystem::path(VELBRIN_TEST_FIXTURES) / "programs";
  h.feed(read_file(folder / "vim_symbols.bin"));
  const auto rows = expected_rows(folder / "vim_symbols.txt");
  ASSERT_EQ(rows.size(), 24u);
  for (std::uint16_t r = 0; r < 24; ++r) EXPECT_EQ(trimmed_row(h, r), rows[r]) << "row " << r;
  EXPECT_EQ(h.grid().at(0, 6).ch, 0x2705u);
  EXPECT_EQ(h.grid().at(0, 7).width, 0);
  EXPECT_EQ(h.grid().at(0, 9).ch, static_cast<std::uint32_t>('d'));
}

TEST(ConformanceScreens, ScreenFeatures) { replay_menu("screen_features"); }

}  // namespace
}  // namespace velbrin::vt
