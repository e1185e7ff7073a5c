#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "screen_check.h"
#include "testing/generated_vt_output.h"
#include "vt/reflow.h"
#include "vt/reflow_line_count.h"
#include "vt/reflow_reference.h"
#include "vt_harness.h"

// A reflow that keeps text rows as text must leave exactly the screen that the general path
// (every row expanded into cells) leaves: the same history rows in the same stored form, the
// same grids, cursor, flags and counts.

namespace velbrin::vt {
namespace {

using testing::Harness;

bool same_bytes(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Cell)) == 0);
}

bool same_grid(const ScreenGrid& a, const ScreenGrid& b) {
  if (a.cols != b.cols || a.rows != b.rows || a.row != b.row || a.col != b.col || a.wrapped != b.wrapped)
    return false;
  for (std::uint16_t r = 0; r < a.rows; ++r) {
    const auto ra = a.row_cells(r);
    const auto rb = b.row_cells(r);
    if (std::memcmp(ra.data(), rb.data(), ra.size() * sizeof(Cell)) != 0) return false;
  }
  return true;
}

// The first difference between two screens, or "" when they are the same.
std::string first_difference(const TerminalScreen& a, const TerminalScreen& b) {
  if (a.primary_scrollback.size() != b.primary_scrollback.size()) return "history length";
  for (std::size_t i = 0; i < a.primary_scrollback.size(); ++i) {
    const ScrollbackRow& ra = a.primary_scrollback[i];
    const ScrollbackRow& rb = b.primary_scrollback[i];
    // Same stored form (text or cells, runs, fill, width) and the same bytes once expanded.
    if (!(ra == rb) || ra.stored() != rb.stored() || !same_bytes(expand_row(ra), expand_row(rb)))
      return "history row " + std::to_string(i);
  }
  if (ring_items(a.primary_scrollback_wrapped) != ring_items(b.primary_scrollback_wrapped))
    return "history flags";
  if (a.scrollback_discarded_total != b.scrollback_discarded_total) return "discarded count";
  if (!same_grid(a.primary, b.primary)) return "primary grid";
  if (!same_grid(a.alternate, b.alternate)) return "alternate grid";
  return "";
}

// Output made of lines: ASCII words in changing pens (sometimes a pen per letter), wide, narrow
// non-ASCII and combining characters early or late in a line, long runs that wrap, blanks in
// coloured pens, links, lines left open so the next one continues them.
std::string line_output(std::mt19937& random, int lines) {
  static const std::vector<std::string> kPens = {"\x1b[0m",          "\x1b[31m", "\x1b[1;44m",
                                                 "\x1b[38;2;1;2;3m", "\x1b[7m",  "\x1b[4;32m"};
  static const std::vector<std::string> kOthers = {"\xE4\xB8\xAD", "\xF0\x9F\x99\x82", "e\xCC\x81",
                                                   "\xC3\xA9", "\x1b(0q\x1b(B"};
  std::string out;
  for (int line = 0; line < lines; ++line) {
    const int pieces = static_cast<int>(random() % 8);
    for (int p = 0; p < pieces; ++p) {
      switch (random() % 9) {
        case 0:
          out += kPens[random() % kPens.size()];
          break;
        case 1:
          out += kOthers[random() % kOthers.size()];
          break;
        case 2:
          out += std::string(1 + random() % 300, static_cast<char>('a' + random() % 26));
          break;
        case 3:
          for (int k = 0; k < 12; ++k) out += kPens[random() % kPens.size()] + "ab";
          break;
        case 4:
          out += "\x1b[44m" + std::string(random() % 30, ' ') + "\x1b[K";
          break;
        case 5:
          out += "\x1b]8;;https://x\x07link\x1b]8;;\x07";
          break;
        case 6:
          out += std::string(random() % 20, ' ');
          break;
        default:
          out += "words and more words ";
      }
    }
    const auto end = random() % 10;
    if (end < 7) out += "\x1b[0m\r\n";
    if (end == 7) out += "\n";
  }
  return out;
}

// Re-wraps `screen` to `cols` × `rows` both ways; the text form's screen goes on.
void expect_same_reflow(TerminalScreen& screen, std::uint16_t cols, std::uint16_t rows) {
  TerminalScreen general = screen;
  reflow_screen(screen, cols, rows);
  reflow_screen_through_cells(general, cols, rows);
  EXPECT_EQ(first_difference(screen, general), "") << "to " << cols << "x" << rows;
  const auto violations = screen_invariant_violations(screen);
  EXPECT_TRUE(violations.empty()) << (violations.empty() ? "" : violations.front());
}

struct FormCase {
  const char* name;
  bool lines;  // line_output, else the mixed generator
  bool keep_screen;
  friend void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }
};

class LineForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(LineForms, TextFormGivesTheGeneralPathsScreen) {
  const FormCase param = GetParam();
  static constexpr std::uint16_t kWidths[] = {1, 2, 3, 5, 13, 40, 79, 80, 81, 133, 200};
  std::mt19937 random(param.lines * 7 + param.keep_screen);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    Harness h(kWidths[random() % std::size(kWidths)], static_cast<std::uint16_t>(1 + random() % 30));
    h.screen().keep_screen_on_resize = param.keep_screen;
    static constexpr std::uint64_t kLimits[] = {0, 3, 50, 1000};
    set_scrollback_limit(h.screen(), kLimits[random() % std::size(kLimits)]);
    for (int step = 0; step < 6; ++step) {
      h.feed(param.lines ? line_output(random, 40) : testing_support::generated_vt_output(random, 150));
      const std::uint16_t cols = kWidths[random() % std::size(kWidths)];
      expect_same_reflow(h.screen(), cols, static_cast<std::uint16_t>(1 + random() % 30));
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, LineForms,
                         ::testing::Values(FormCase{"lines", true, false},
                                           FormCase{"lines_history_only", true, true},
                                           FormCase{"mixed", false, false},
                                           FormCase{"mixed_history_only", false, true}),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST(LineForms, TheComparisonSeesOneChangedRendition) {
  Harness h(20, 3);
  h.feed("\x1b[31mred\x1b[0m plain words\r\nmore\r\nand more\r\nlast\r\n");
  ASSERT_FALSE(h.screen().primary_scrollback.empty());
  ASSERT_FALSE(h.screen().primary_scrollback.front().text().empty());
  TerminalScreen changed = h.screen();
  EXPECT_EQ(first_difference(h.screen(), changed), "");
  changed.primary_scrollback.front().style.attrs ^= attrs::BOLD;
  EXPECT_EQ(first_difference(h.screen(), changed), "history row 0");
}

// Rows whose renditions change at about the rate that decides between text and whole cells: an
// output row that starts in a row kept as cells and ends in text may take more runs than text
// pays for once joined, and must then come out as the general path's cells.
std::string dense_rendition_output(std::mt19937& random, int lines) {
  static const char* const kPens[] = {"\x1b[31m", "\x1b[32m", "\x1b[1;34m"};
  std::string out;
  for (int line = 0; line < lines; ++line) {
    std::size_t pen = 0;
    const int segments = 1 + static_cast<int>(random() % 6);
    for (int segment = 0; segment < segments; ++segment) {
      // A new rendition at every letter, or now and then.
      const unsigned every_in_ten = 5 + random() % 6;
      const std::size_t letters = 1 + random() % 120;
      for (std::size_t i = 0; i < letters; ++i) {
        if (random() % 10 < every_in_ten) {
          pen = (pen + 1 + random() % 2) % std::size(kPens);
          out += kPens[pen];
        }
        out += static_cast<char>('a' + random() % 26);
      }
    }
    out += random() % 4 == 0 ? "\x1b[0m" : "\x1b[0m\r\n";
  }
  return out;
}

TEST(LineForms, DenseRenditionsGiveTheGeneralPathsRows) {
  std::mt19937 random(23);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    Harness h(static_cast<std::uint16_t>(20 + random() % 100), 6);
    h.screen().keep_screen_on_resize = round % 2 == 1;
    h.feed(dense_rendition_output(random, 30));
    for (int step = 0; step < 4; ++step) {
      expect_same_reflow(h.screen(), static_cast<std::uint16_t>(3 + random() % 150), 6);
      if (HasFailure()) return;
    }
  }
}

// Renditions that differ in bytes a colour does not use are kept as runs of their own, yet their
// cells are equal: trimming a row's end by its fill goes on across such runs, as it does through
// cells.
TEST(LineForms, TrimmingByTheFillCrossesRunsOfEqualCells) {
  Cell plain = blank_cell();
  Cell same = plain;
  same.fg.value = {9, 0, 0};  // a default colour: the bytes take no part
  ASSERT_TRUE(same == plain);
  std::vector<Cell> cells(40, blank_cell());
  for (std::size_t i = 0; i < 22; ++i) {
    cells[i] = i < 12 ? plain : same;
    cells[i].ch = i < 2 ? U'a' + i : U'x';
  }
  for (const std::uint16_t width : {20, 15, 13, 3}) {
    SCOPED_TRACE(::testing::Message() << "to " << width);
    Harness h(40, 4);
    TerminalScreen& screen = h.screen();
    screen.primary_scrollback.push_back(compress_row(cells));
    screen.primary_scrollback_wrapped.push_back(0);
    ASSERT_FALSE(screen.primary_scrollback.back().runs.empty()) << "the renditions make one run";
    expect_same_reflow(screen, width, 4);
  }
}

// Narrowing a history that is full at the old width makes many rows that fall off at once; the
// text form counts the oldest lines instead of putting them together. Wide characters land on
// every column, so some reach the new edge and move to the next row.
TEST(LineForms, LinesThatFallOffAtOnceCountAsTheGeneralPathCutsThem) {
  struct Narrowing {
    std::uint16_t from;
    std::uint16_t to;
    std::uint64_t limit;
    bool keep_screen;
  };
  static constexpr Narrowing kCases[] = {{120, 7, 300, false},
                                         {120, 40, 200, true},
                                         {81, 2, 50, false},
                                         {200, 79, 400, false},
                                         {33, 3, 20, true}};
  std::mt19937 random(11);
  for (const Narrowing& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << ", limit " << c.limit);
    Harness h(c.from, 12);
    h.screen().keep_screen_on_resize = c.keep_screen;
    set_scrollback_limit(h.screen(), c.limit);
    for (int line = 0; line < 400; ++line) {
      h.feed(std::string(random() % 90, 'x') + "\xE4\xB8\xAD" + std::string(random() % 9, 'y') +
             "\xF0\x9F\x99\x82" + line_output(random, 1));
    }
    const TerminalScreen& screen = h.screen();
    ASSERT_GT(lost_history_lines(screen.primary_scrollback, screen.primary_scrollback_wrapped, c.to, c.limit)
                  .history_rows,
              0u)
        << "no line would be counted instead of cut";
    expect_same_reflow(h.screen(), c.to, 12);
  }
}

// Text rows are narrowed from code points in blocks of sixteen, the last block overlapping the
// ones before; a full row keeps one column less than its width. Rows of every length around the
// block size, after a row of code points or not, must come out byte for byte as the general
// path's.
TEST(LineForms, RowsOfEveryLengthAroundTheBlockSizeGiveTheGeneralPathsRows) {
  static constexpr std::uint16_t kWidths[] = {15, 16, 17, 18, 32, 33, 49, 81};
  for (const std::uint16_t width : kWidths) {
    SCOPED_TRACE(::testing::Message() << "to " << width);
    Harness h(97, 4);
    for (std::size_t length = 1; length <= 130; ++length) {
      std::string line = length % 3 == 0 ? "\xE4\xB8\xAD" : "";
      for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + (i * 7 + length) % 26);
      h.feed(line + "\r\n");
    }
    expect_same_reflow(h.screen(), width, 4);
  }
}

// A line's rows are counted without cutting it once they would fall off: rows of one-byte text
// hold no wide characters, so past the last row that may hold one a line's rows are full ones.
// Each kind of line is narrowed from a history at its limit, 2 × width + 1 columns wide, so that
// cuts land on wide characters, on the last cell of a row that ends in one, and in text after it.
TEST(LineForms, CountedLinesOfEveryKindGiveTheGeneralPathsRows) {
  struct LineKind {
    const char* name;
    std::string (*line)(std::mt19937&, std::uint16_t cols);
  };
  static const LineKind kKinds[] = {
      {"text", [](std::mt19937& random, std::uint16_t) { return std::string(1 + random() % 100, 'x'); }},
      {"wide_then_text",
       [](std::mt19937& random, std::uint16_t) {
         const char* const kWide[] = {"\xE4\xB8\xAD", "\xF0\x9F\x99\x82\xE4\xB8\xAD"};
         std::string line = std::string(random() % 30, 'p') + kWide[random() % 2];
         return line + std::string(random() % 80, 'q');
       }},
      // Rows that end in a wide character, then text: a cut at twice the width ends on one.
      {"wide_ending_rows",
       [](std::mt19937& random, std::uint16_t cols) {
         std::string line;
         for (int i = 0; i < 1 + static_cast<int>(random() % 3); ++i)
           line += std::string(cols - 2, 'v') + "\xE4\xB8\xAD";
         return line + std::string(random() % 60, 'u');
       }},
      // A rendition per character (rows kept as cells), wide ones among them.
      {"renditions",
       [](std::mt19937& random, std::uint16_t) {
         std::string line;
         for (int i = 0; i < 30; ++i) {
           line += i % 2 == 0 ? "\x1b[31m" : "\x1b[1;34m";
           line += random() % 4 == 0 ? "\xE4\xB8\xAD" : "r";
         }
         return line + "\x1b[0m" + std::string(random() % 70, 's');
       }},
      {"blank_short_and_long",
       [](std::mt19937& random, std::uint16_t) {
         const std::size_t kind = random() % 3;
         return kind == 0   ? std::string()
                : kind == 1 ? std::string("abc")
                            : std::string(40 + random() % 9, 'z');
       }},
  };
  static constexpr std::uint16_t kWidths[] = {2, 3, 4, 5, 7, 8, 11};
  std::mt19937 random(5);
  for (const LineKind& kind : kKinds) {
    for (const std::uint16_t width : kWidths) {
      SCOPED_TRACE(::testing::Message() << kind.name << " to " << width);
      const auto cols = static_cast<std::uint16_t>(2 * width + 1);
      Harness h(cols, 5);
      set_scrollback_limit(h.screen(), 80);
      for (int line = 0; line < 200; ++line) h.feed(kind.line(random, cols) + "\r\n");
      const TerminalScreen& screen = h.screen();
      ASSERT_EQ(screen.primary_scrollback.size(), 80u) << "the history is at its limit";
      ASSERT_GT(lost_history_lines(screen.primary_scrollback, screen.primary_scrollback_wrapped, width, 80)
                    .history_rows,
                0u)
          << "no line would be counted instead of cut";
      expect_same_reflow(h.screen(), width, 5);
    }
  }
}

}  // namespace
}  // namespace velbrin::vt

namespace velbrin::vt {
namespace {

// At one column each cell of a line is a row, but a wide character takes the cells after it that
// have no width into its own: lines of text and blank rows are counted (a history narrowed to a
// column from a wide screen would otherwise be cut a row per cell, nearly all of them lost at
// once), lines that may hold wide characters are cut. Either way the rows are the general path's.
TEST(LineForms, AtOneColumnTextIsCountedAndWideCharactersAreCut) {
  struct OneColumnCase {
    const char* name;
    std::string line;
    bool counted;
  };
  const OneColumnCase kCases[] = {
      {"text", std::string(70, 't'), true},
      {"coloured_text", "\x1b[31mred\x1b[0m then \x1b[1;44mbold on blue\x1b[0m" + std::string(40, 'c'), true},
      {"text_then_a_blank_line", std::string(40, 'b') + "\r\n", true},
      {"coloured_blanks", "\x1b[42m" + std::string(30, ' ') + "\x1b[0m", true},
      {"wide", "ab\xE4\xB8\xAD" + std::string(50, 'w'), false},
      {"emoji", std::string(20, 'e') + "\xF0\x9F\x99\x82", false},
  };
  for (const OneColumnCase& c : kCases) {
    for (const bool keep_screen : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (keep_screen ? ", history only" : ""));
      Harness h(90, 6);
      h.screen().keep_screen_on_resize = keep_screen;
      set_scrollback_limit(h.screen(), 120);
      for (int line = 0; line < 100; ++line) h.feed(c.line + "\r\n");
      const TerminalScreen& screen = h.screen();
      const LostLines lost =
          lost_history_lines(screen.primary_scrollback, screen.primary_scrollback_wrapped, 1, 120);
      EXPECT_EQ(lost.history_rows > 0, c.counted);
      if (c.counted) {
        EXPECT_GE(lost.new_rows, lost.history_rows);
      }
      expect_same_reflow(h.screen(), 1, 6);
    }
  }
}

}  // namespace
}  // namespace velbrin::vt
