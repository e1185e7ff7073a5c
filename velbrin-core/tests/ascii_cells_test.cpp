#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "vt/ascii_cells.h"
#include "vt/screen.h"

// The ASCII cell writer's builds (baseline, AVX2, and the one the CPU takes) against a cell-at-a-
// time model: for text ending at every place, in whole quads, the same cells byte for byte and
// nothing written past them.

namespace velbrin::vt {
namespace {

using Writer = std::size_t (*)(unsigned char*, const std::uint32_t*, std::size_t, std::uint32_t, CellLanes);

constexpr unsigned char kUntouched = 0xA5;

// How many cells the writer must write: the printable prefix below `limit`, cut to whole quads.
std::size_t expected_cells(const std::vector<std::uint32_t>& in, std::size_t most, std::uint32_t limit) {
  std::size_t printable = 0;
  while (printable < most && in[printable] >= 0x20 && in[printable] < limit) ++printable;
  return printable / 4 * 4;
}

// What the writer must leave: `cells` cells of the character and then the pen's bytes.
std::vector<unsigned char> expected_bytes(const std::vector<std::uint32_t>& in, std::size_t most,
                                          std::size_t cells, const std::array<unsigned char, 16>& pen) {
  std::vector<unsigned char> out((most + 8) * sizeof(Cell), kUntouched);
  for (std::size_t i = 0; i < cells; ++i) {
    std::memcpy(out.data() + i * sizeof(Cell), &in[i], 4);
    std::memcpy(out.data() + i * sizeof(Cell) + 4, pen.data(), pen.size());
  }
  return out;
}

TEST(AsciiCells, EveryBuildWritesWhatCellAtATimeWritingWould) {
  struct Build {
    const char* name;
    Writer write;
  };
  std::vector<Build> builds = {{"baseline", write_ascii_quads_baseline}, {"chosen", write_ascii_quads}};
  if (ascii_quads_avx2_available()) builds.push_back({"avx2", write_ascii_quads_avx2});
  // Below the range, its last member, the limits of the plain and line-drawing sets, past ASCII,
  // and values that wrap when the range is shifted.
  const std::vector<std::uint32_t> stops = {0x00,   0x1F,        0x7F,        0x5F,       0x80,
                                            0x4E2D, 0x7FFF'FFFF, 0x8000'0000, 0xFFFF'FFFF};
  std::mt19937 random(53);
  for (const std::uint32_t limit : {0x7Fu, 0x5Fu}) {
    for (std::size_t most = 0; most <= 40; ++most) {
      for (std::size_t stop_at = 0; stop_at <= most; ++stop_at) {
        for (const std::uint32_t stop : stops) {
          std::vector<std::uint32_t> in(most + 8);
          for (std::uint32_t& ch : in) ch = 0x20 + random() % (limit - 0x20);
          if (stop_at < in.size()) in[stop_at] = stop;
          std::array<unsigned char, 16> pen{};
          for (unsigned char& byte : pen) byte = static_cast<unsigned char>(random());
          CellLanes lanes;
          std::memcpy(&lanes, pen.data(), sizeof(lanes));
          const std::size_t cells = expected_cells(in, most, limit);
          const std::vector<unsigned char> expected = expected_bytes(in, most, cells, pen);
          for (const Build& build : builds) {
            std::vector<unsigned char> out(expected.size(), kUntouched);
            const std::size_t written = build.write(out.data(), in.data(), most, limit, lanes);
            ASSERT_EQ(out, expected) << build.name << ": " << most << " characters, " << std::hex << stop
                                     << " at " << std::dec << stop_at << ", wrote " << written;
            ASSERT_EQ(written, cells) << build.name;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace velbrin::vt
