#include "vt/cell_code_points.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velbrin::vt {
namespace {

// Four cells are five words, cell k's character lane k of word k and its width (in bytes 16-19)
// lane k of word k + 1: four cells take a few shuffles, where one at a time each takes two loads
// and a test.
[[gnu::always_inline]] inline char32_t cell_code_points(std::span<const Cell> cells, char32_t* points) {
  static_assert(sizeof(Cell) == 20 && offsetof(Cell, ch) == 0 && offsetof(Cell, width) == 18);
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  // Lane k of the k-th of four words.
  const auto diagonal = [](Lanes a, Lanes b, Lanes c, Lanes d) {
    return __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 5, 2, 7),
                                   __builtin_shufflevector(c, d, 0, 5, 2, 7), 0, 1, 6, 7);
  };
  Lanes any_lanes{};
  std::size_t i = 0;
  for (; i + 4 <= cells.size(); i += 4) {
    // Each word loaded on its own: an array of them would pass through the stack.
    const auto word = [at = reinterpret_cast<const unsigned char*>(cells.data() + i)](std::size_t k) {
      Lanes lanes;
      std::memcpy(&lanes, at + k * sizeof(Lanes), sizeof(Lanes));
      return lanes;
    };
    const Lanes chars = diagonal(word(0), word(1), word(2), word(3));
    // The width is byte 2 of its lane: compared in place, and the mark kept where it is not 1.
    const Lanes widths = diagonal(word(1), word(2), word(3), word(4)) & 0x00FF'0000u;
    const Lanes stored = chars | (~std::bit_cast<Lanes>(widths == 0x0001'0000u) & kWideLeft);
    std::memcpy(points + i, &stored, sizeof(stored));
    any_lanes |= stored;
  }
  char32_t any = any_lanes[0] | any_lanes[1] | any_lanes[2] | any_lanes[3];
  for (; i < cells.size(); ++i) {
    points[i] = cells[i].ch | (cells[i].width != 1 ? kWideLeft : 0);
    any |= points[i];
  }
  return any;
}

}  // namespace

char32_t store_cell_code_points_baseline(std::span<const Cell> cells, char32_t* points) {
  return cell_code_points(cells, points);
}

#if defined(__x86_64__)
bool cell_code_points_avx2_available() { return __builtin_cpu_supports("avx2"); }

[[gnu::target("avx2")]] char32_t store_cell_code_points_avx2(std::span<const Cell> cells, char32_t* points) {
  return cell_code_points(cells, points);
}
#else
bool cell_code_points_avx2_available() { return false; }

char32_t store_cell_code_points_avx2(std::span<const Cell> cells, char32_t* points) {
  return store_cell_code_points_baseline(cells, points);
}
#endif

char32_t store_cell_code_points(std::span<const Cell> cells, char32_t* points) {
  return cell_code_points_avx2_available() ? store_cell_code_points_avx2(cells, points)
                                           : store_cell_code_points_baseline(cells, points);
}

}  // namespace velbrin::vt
