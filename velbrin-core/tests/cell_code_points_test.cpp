#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "vt/cell_code_points.h"
#include "vt/clusters.h"
#include "vt/screen.h"

// The history's code point gather in each of its builds (baseline, AVX2, and the one the CPU
// takes) against a cell-at-a-time model: rows of every length up to a few quads, of narrow
// characters, cluster references and whole wide pairs in random renditions, give the same code
// points, the same union of them, and nothing written past the row.

namespace velbrin::vt {
namespace {

using Gather = char32_t (*)(std::span<const Cell>, char32_t*);

constexpr char32_t kUntouched = 0x5A5A5A5A;

// A row of `length` cells whose pairs are whole (a left half may end it), every byte after the
// character random but the width.
std::vector<Cell> random_row(std::size_t length, std::mt19937& random) {
  const std::uint32_t characters[] = {U'a', U'~', 0xE9, 0x0915, kClusterBit | 7, kClusterBit | 0x3FFF'FFFE};
  const std::uint32_t wide_characters[] = {0x4E2D, 0x1F600, kClusterBit | 3};
  std::vector<Cell> row;
  while (row.size() < length) {
    Cell cell;
    auto* bytes = reinterpret_cast<unsigned char*>(&cell);
    for (std::size_t b = sizeof(cell.ch); b < sizeof(Cell); ++b)
      bytes[b] = static_cast<unsigned char>(random());
    const bool wide = random() % 3 == 0;
    cell.width = wide ? 2 : 1;
    cell.ch = wide ? wide_characters[random() % std::size(wide_characters)]
                   : characters[random() % std::size(characters)];
    row.push_back(cell);
    if (wide && row.size() < length) {
      cell.ch = 0;
      cell.width = 0;
      row.push_back(cell);
    }
  }
  return row;
}

TEST(CellCodePoints, EveryBuildGathersWhatCellAtATimeWould) {
  struct Build {
    const char* name;
    Gather gather;
  };
  std::vector<Build> builds = {{"baseline", store_cell_code_points_baseline},
                               {"chosen", store_cell_code_points}};
  if (cell_code_points_avx2_available()) builds.push_back({"avx2", store_cell_code_points_avx2});
  std::mt19937 random(61);
  for (std::size_t length = 0; length <= 21; ++length) {
    for (int round = 0; round < 20; ++round) {
      const std::vector<Cell> row = random_row(length, random);
      std::vector<char32_t> expected(length + 4, kUntouched);
      char32_t expected_any = 0;
      for (std::size_t i = 0; i < length; ++i) {
        expected[i] = row[i].ch | (row[i].width != 1 ? kWideLeft : 0);
        expected_any |= expected[i];
      }
      for (const Build& build : builds) {
        std::vector<char32_t> points(length + 4, kUntouched);
        const char32_t any = build.gather(row, points.data());
        ASSERT_EQ(points, expected) << build.name << ": " << length << " cells, round " << round;
        ASSERT_EQ(any, expected_any) << build.name;
      }
    }
  }
}

}  // namespace
}  // namespace velbrin::vt
