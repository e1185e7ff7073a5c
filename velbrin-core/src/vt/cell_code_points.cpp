#include "vt/cell_code_points.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velbrin::vt {
namespace {

// Four cells are five 16-byte words, cell k's character lane k of word k and its width (in bytes
// 16-19) lane k of word k + 1: four cells take a few blends, where one at a time each takes two
// loads and a test. A wide vector holds two such blocks, one a half, each blended within its half.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using WideLanes = std::uint32_t __attribute__((vector_size(32)));
static_assert(sizeof(Cell) == 20 && offsetof(Cell, ch) == 0 && offsetof(Cell, width) == 18);
constexpr std::size_t kBlockBytes = 4 * sizeof(Cell);

// Lane k of the k-th of four words, in each half.
[[gnu::always_inline]] inline Lanes diagonal(Lanes a, Lanes b, Lanes c, Lanes d) {
  return __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 5, 2, 7),
                                 __builtin_shufflevector(c, d, 0, 5, 2, 7), 0, 1, 6, 7);
}
[[gnu::always_inline]] inline WideLanes diagonal(WideLanes a, WideLanes b, WideLanes c, WideLanes d) {
  return __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 9, 2, 11, 4, 13, 6, 15),
                                 __builtin_shufflevector(c, d, 0, 9, 2, 11, 4, 13, 6, 15), 0, 1, 10, 11, 4, 5,
                                 14, 15);
}

// Word k of the block at `at`, or of the blocks at `at` and right after it, one a half. Each word
// loaded on its own: an array of them would pass through the stack.
template <class V>
[[gnu::always_inline]] inline V block_word(const unsigned char* at, std::size_t k) {
  if constexpr (sizeof(V) == sizeof(Lanes)) {
    V lanes;
    std::memcpy(&lanes, at + k * sizeof(Lanes), sizeof(Lanes));
    return lanes;
  } else {
    return __builtin_shufflevector(block_word<Lanes>(at, k), block_word<Lanes>(at + kBlockBytes, k), 0, 1, 2,
                                   3, 4, 5, 6, 7);
  }
}

// Stores the code points of the block (or two) of cells at `at` and returns them.
template <class V>
[[gnu::always_inline]] inline V store_block(const unsigned char* at, char32_t* points) {
  // Only always-inlined helpers and builtins here: a wide vector passed to a function built without
  // AVX2 (a lambda, `std::bit_cast`) crosses the call another way than the AVX2 caller passes it.
  const V chars =
      diagonal(block_word<V>(at, 0), block_word<V>(at, 1), block_word<V>(at, 2), block_word<V>(at, 3));
  // The width is byte 2 of its lane: compared in place, and the mark kept where it is not 1.
  const V widths =
      diagonal(block_word<V>(at, 1), block_word<V>(at, 2), block_word<V>(at, 3), block_word<V>(at, 4)) &
      0x00FF'0000u;
  const V stored = chars | (~__builtin_bit_cast(V, widths == 0x0001'0000u) & kWideLeft);
  std::memcpy(points, &stored, sizeof(stored));
  return stored;
}

// Eight cells at a time with `kWide` (for AVX2's wide vectors), a row of fewer four and then one.
template <bool kWide>
[[gnu::always_inline]] inline char32_t cell_code_points(std::span<const Cell> cells, char32_t* points) {
  const auto* at = reinterpret_cast<const unsigned char*>(cells.data());
  const std::size_t size = cells.size();
  if constexpr (kWide) {
    if (size >= 8) {
      WideLanes any_wide{};
      std::size_t i = 0;
      for (; i + 8 <= size; i += 8) any_wide |= store_block<WideLanes>(at + i * sizeof(Cell), points + i);
      // The last few cells with the ones before them: those are written again, as they were.
      if (i != size) any_wide |= store_block<WideLanes>(at + (size - 8) * sizeof(Cell), points + size - 8);
      const Lanes any_lanes = __builtin_shufflevector(any_wide, any_wide, 0, 1, 2, 3) |
                              __builtin_shufflevector(any_wide, any_wide, 4, 5, 6, 7);
      return any_lanes[0] | any_lanes[1] | any_lanes[2] | any_lanes[3];
    }
  }
  Lanes any_lanes{};
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) any_lanes |= store_block<Lanes>(at + i * sizeof(Cell), points + i);
  char32_t any = any_lanes[0] | any_lanes[1] | any_lanes[2] | any_lanes[3];
  for (; i < size; ++i) {
    points[i] = cells[i].ch | (cells[i].width != 1 ? kWideLeft : 0);
    any |= points[i];
  }
  return any;
}

}  // namespace

char32_t store_cell_code_points_baseline(std::span<const Cell> cells, char32_t* points) {
  return cell_code_points<false>(cells, points);
}

#if defined(__x86_64__)
bool cell_code_points_avx2_available() { return __builtin_cpu_supports("avx2"); }

[[gnu::target("avx2")]] char32_t store_cell_code_points_avx2(std::span<const Cell> cells, char32_t* points) {
  return cell_code_points<true>(cells, points);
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
