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

// Wide vectors cross these helpers by reference: passed or returned by value, a function built
// without AVX would take them another way than the AVX2 caller hands them over.

// Lane k of the k-th of four words, in each half.
[[gnu::always_inline]] inline void diagonal(const Lanes& a, const Lanes& b, const Lanes& c, const Lanes& d,
                                            Lanes& out) {
  out = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 5, 2, 7),
                                __builtin_shufflevector(c, d, 0, 5, 2, 7), 0, 1, 6, 7);
}
[[gnu::always_inline]] inline void diagonal(const WideLanes& a, const WideLanes& b, const WideLanes& c,
                                            const WideLanes& d, WideLanes& out) {
  out = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 9, 2, 11, 4, 13, 6, 15),
                                __builtin_shufflevector(c, d, 0, 9, 2, 11, 4, 13, 6, 15), 0, 1, 10, 11, 4, 5,
                                14, 15);
}

// Word k of the block at `at`, or of the blocks at `at` and right after it, one a half. Each word
// is loaded into a vector of its own: an array of them would pass through the stack.
[[gnu::always_inline]] inline void load_word(const unsigned char* at, std::size_t k, Lanes& word) {
  std::memcpy(&word, at + k * sizeof(Lanes), sizeof(Lanes));
}
[[gnu::always_inline]] inline void load_word(const unsigned char* at, std::size_t k, WideLanes& word) {
  Lanes low, high;
  load_word(at, k, low);
  load_word(at + kBlockBytes, k, high);
  word = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Stores the code points of the block (or two) of cells at `at` and ors them into `any`.
template <class V>
[[gnu::always_inline]] inline void store_block(const unsigned char* at, char32_t* points, V& any) {
  // Only always-inlined helpers and builtins here: a lambda or `std::bit_cast` would take a wide
  // vector by value.
  V w0, w1, w2, w3, w4;
  load_word(at, 0, w0);
  load_word(at, 1, w1);
  load_word(at, 2, w2);
  load_word(at, 3, w3);
  load_word(at, 4, w4);
  V chars, widths;
  diagonal(w0, w1, w2, w3, chars);
  diagonal(w1, w2, w3, w4, widths);
  // The width is byte 2 of its lane: compared in place, and the mark kept where it is not 1. The
  // mark is given as a lane, not a character: clang 14 crashes on a vector and a char32_t.
  widths &= 0x00FF'0000u;
  const V stored = chars | (~__builtin_bit_cast(V, widths == 0x0001'0000u) & std::uint32_t{kWideLeft});
  std::memcpy(points, &stored, sizeof(stored));
  any |= stored;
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
      for (; i + 8 <= size; i += 8) store_block(at + i * sizeof(Cell), points + i, any_wide);
      // The last few cells with the ones before them: those are written again, as they were.
      if (i != size) store_block(at + (size - 8) * sizeof(Cell), points + size - 8, any_wide);
      const Lanes any_lanes = __builtin_shufflevector(any_wide, any_wide, 0, 1, 2, 3) |
                              __builtin_shufflevector(any_wide, any_wide, 4, 5, 6, 7);
      return any_lanes[0] | any_lanes[1] | any_lanes[2] | any_lanes[3];
    }
  }
  Lanes any_lanes{};
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) store_block(at + i * sizeof(Cell), points + i, any_lanes);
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
