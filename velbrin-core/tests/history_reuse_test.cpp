#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vt/ascii_run.h"
#include "vt/cell_fill.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// Lines of every length below `longest` (past the width, so some wrap), in changing colours, some
// ending in a coloured erase so that the stored fill is not the default blank, plus multi-row
// scrolls.
std::string varied_output(unsigned seed, int lines, unsigned longest) {
  std::mt19937 random(seed);
  std::string out;
  for (int i = 0; i < lines; ++i) {
    const unsigned length = random() % longest;
    out += "\x1b[3" + std::to_string(random() % 8) + "m";
    for (unsigned c = 0; c < length; ++c) out += static_cast<char>('a' + (i + c) % 26);
    switch (random() % 6) {
      case 0:
        out += "\x1b[4" + std::to_string(random() % 8) + "m\x1b[K";
        break;
      case 1:
        out += "\x1b[" + std::to_string(1 + random() % 3) + "S";
        break;
      default:
        break;
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

struct LimitCase {
  const char* name;
  std::uint64_t limit;
  unsigned seed;
  std::uint16_t columns = 12;
};

// Failures and test lists name the row, not its bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class HistoryAtTheLimit : public ::testing::TestWithParam<LimitCase> {};

// Rows pushed into a full history reuse the storage of the rows that fall off: the kept rows and
// their wrap flags must be exactly the newest rows of an unbounded history of the same output.
TEST_P(HistoryAtTheLimit, KeepsTheNewestRowsOfAnUnboundedHistory) {
  const LimitCase param = GetParam();
  Harness bounded(param.columns, 4);
  Harness unbounded(param.columns, 4);
  set_scrollback_limit(bounded.screen(), param.limit);
  const std::string output = varied_output(param.seed, 400, param.columns + param.columns / 2);
  bounded.feed(output);
  unbounded.feed(output);

  const auto& all = unbounded.screen().primary_scrollback;
  const auto& all_flags = unbounded.screen().primary_scrollback_wrapped;
  ASSERT_GT(all.size(), param.limit + 100);
  const auto& kept = bounded.screen().primary_scrollback;
  const auto& kept_flags = bounded.screen().primary_scrollback_wrapped;
  ASSERT_EQ(kept.size(), param.limit);
  ASSERT_EQ(kept_flags.size(), param.limit);
  const std::size_t skipped = all.size() - param.limit;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i], all[skipped + i]) << "row " << i;
    EXPECT_EQ(kept_flags[i], all_flags[skipped + i]) << "row " << i;
    // Reused storage never holds much more than the row needs, or than the widest line needs.
    EXPECT_LE(kept[i].cells.capacity(), kept[i].cells.size() + kept[i].cells.size() / 2 + 8) << "row " << i;
    if (const auto* text = std::get_if<std::string>(&kept[i].chars)) {
      EXPECT_LE(text->capacity(), std::max<std::size_t>(2 * text->size() + 32, param.columns + 16))
          << "row " << i;
    }
  }
  EXPECT_EQ(bounded.screen().scrollback_pushed_total, unbounded.screen().scrollback_pushed_total);
  EXPECT_EQ(bounded.screen().scrollback_discarded_total, skipped);
  EXPECT_EQ(bounded.screen_text(), unbounded.screen_text());
}

INSTANTIATE_TEST_SUITE_P(Limits, HistoryAtTheLimit,
                         ::testing::Values(LimitCase{"no_history", 0, 1}, LimitCase{"one_row", 1, 2},
                                           LimitCase{"seven_rows", 7, 3}, LimitCase{"fifty_rows", 50, 4},
                                           LimitCase{"seven_wide_rows", 7, 5, 120},
                                           LimitCase{"fifty_wide_rows", 50, 6, 120}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                           return std::string(info.param.name);
                         });

// Lines of the given lengths (0 for a blank line) in the default rendition, one line feed each.
std::string lines_of_lengths(std::span<const std::size_t> lengths) {
  std::string out;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    for (std::size_t c = 0; c < lengths[i]; ++c) out += static_cast<char>('a' + (i + c) % 26);
    out += "\r\n";
  }
  return out;
}

// The text storage of each history row, oldest first.
std::vector<std::pair<const char*, std::size_t>> text_storage(const TerminalScreen& screen) {
  std::vector<std::pair<const char*, std::size_t>> storage;
  for (const ScrollbackRow& row : screen.primary_scrollback) {
    const auto* text = std::get_if<std::string>(&row.chars);
    storage.emplace_back(text != nullptr ? text->data() : nullptr, text != nullptr ? text->capacity() : 0);
  }
  return storage;
}

// A history at its limit that sees the same lines cycle after cycle (blank lines among them, and
// lengths either side of the inline buffer) writes each slot's text where it wrote it the cycle
// before: once every slot has seen its longest line, line feeds allocate no text and memory does
// not grow.
TEST(HistoryAtTheLimit, ReusedSlotsKeepTheirTextStorageOverCycles) {
  const std::size_t lengths[] = {0, 100, 17, 0, 119, 3, 60, 0, 15, 16, 90, 0, 1, 31, 118};
  constexpr std::uint64_t kLimit = 5;  // a cycle of 15 lines lands on the same slots again
  const std::string cycle = lines_of_lengths(lengths);
  Harness bounded(120, 4);
  set_scrollback_limit(bounded.screen(), kLimit);
  for (int i = 0; i < 3; ++i) bounded.feed(cycle);
  const auto settled = text_storage(bounded.screen());
  ASSERT_EQ(settled.size(), kLimit);
  for (int i = 0; i < 20; ++i) {
    bounded.feed(cycle);
    ASSERT_EQ(text_storage(bounded.screen()), settled) << "cycle " << i;
  }
  Harness fresh(120, 4);
  fresh.feed(cycle);
  const auto& all = fresh.screen().primary_scrollback;
  const auto& kept = bounded.screen().primary_scrollback;
  for (std::size_t i = 0; i < kLimit; ++i) EXPECT_EQ(kept[i], all[all.size() - kLimit + i]) << "row " << i;
}

// The trailing-run scan against a cell-by-cell reference, with runs of every length, cells that
// differ only in unused colour bytes, and values other than the default blank.
TEST(TrailingRun, MatchesTheCellByCellReference) {
  std::mt19937 random(11);
  const Pen red{{}, Color::indexed(1), 0};
  for (int round = 0; round < 2000; ++round) {
    const Cell value = round % 2 == 0 ? blank_cell() : blank_cell(red);
    const std::size_t count = random() % 300;
    std::vector<Cell> cells(count, value);
    const std::size_t run = count == 0 ? 0 : random() % (count + 1);
    for (std::size_t i = 0; i < count - run; ++i) {
      if (random() % 3 != 0) cells[i].ch = 'a' + random() % 26;
    }
    for (std::size_t i = count - run; i < count; ++i) {
      if (random() % 40 == 0) cells[i].fg.value = {7, 7, 7};  // equal, not byte-identical
    }
    std::size_t expected = count;
    while (expected > 0 && cells[expected - 1] == value) --expected;
    EXPECT_EQ(trim_trailing(cells.data(), count, value), expected) << "round " << round;
  }
}

// The printable-run copy stops at the first byte outside 0x20-0x7E wherever it falls, and writes
// nothing past the slots it was given.
TEST(PrintableRun, StopsAtTheFirstOtherByteAtEveryPosition) {
  for (const std::uint8_t stop : {0x00, 0x1B, 0x1F, 0x7F, 0x80, 0xC3, 0xFF}) {
    for (std::size_t at = 0; at <= 40; ++at) {
      for (const std::size_t count : {std::size_t{40}, std::size_t{33}, std::size_t{16}, std::size_t{5}}) {
        std::vector<std::uint8_t> bytes(40);
        for (std::size_t i = 0; i < bytes.size(); ++i)
          bytes[i] = static_cast<std::uint8_t>(0x20 + (i * 7) % 95);
        if (at < bytes.size()) bytes[at] = stop;
        std::vector<std::uint32_t> out(bytes.size() + 16, 0xDEAD);
        const std::size_t n = copy_printable_ascii(bytes.data(), count, out.data());
        ASSERT_EQ(n, std::min(at, count));
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(out[i], bytes[i]);
        for (std::size_t i = count; i < out.size(); ++i) ASSERT_EQ(out[i], 0xDEADu);
      }
    }
  }
}

// Narrowing gives each code point's byte for every length around the sixteen-lane blocks, for
// both code point types, and writes nothing past the count.
template <class CodePoint>
class NarrowAscii : public ::testing::Test {};
using CodePointTypes = ::testing::Types<std::uint32_t, char32_t>;
TYPED_TEST_SUITE(NarrowAscii, CodePointTypes);

TYPED_TEST(NarrowAscii, WritesEachCodePointsByteAndNothingAfter) {
  for (std::size_t count = 0; count <= 50; ++count) {
    std::vector<TypeParam> points(count);
    for (std::size_t i = 0; i < count; ++i) points[i] = static_cast<TypeParam>((i * 37 + count) % 0x80);
    std::string out(count + 20, '#');
    narrow_ascii(points.data(), count, out.data());
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_EQ(out[i], static_cast<char>(points[i])) << count << " at " << i;
    ASSERT_EQ(out.substr(count), std::string(20, '#')) << count;
  }
}

}  // namespace
}  // namespace velbrin::vt
