#include "vt/ascii_cells.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vt/screen.h"

namespace velbrin::vt {
namespace {

using SignedLanes = std::int32_t __attribute__((vector_size(16)));

// Whether every lane of a comparison's result is true (all ones).
[[gnu::always_inline]] inline bool all_lanes(CellLanes test) {
#if defined(__SSE2__)
  return _mm_movemask_ps(_mm_castsi128_ps(std::bit_cast<__m128i>(test))) == 0xF;
#else
  std::uint64_t halves[2];
  std::memcpy(halves, &test, sizeof(halves));
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
#endif
}

// Which lanes hold printable ASCII below a limit (c - 0x20 < limit - 0x20, unsigned) in one add
// and one compare: the add moves 0x20 to the bottom of the signed range.
class PrintableBelow {
 public:
  explicit PrintableBelow(std::uint32_t limit)
      : shift_(CellLanes{} + (0x8000'0000u - 0x20u)),
        bound_(std::bit_cast<SignedLanes>(CellLanes{} + (0x8000'0000u + (limit - 0x20u)))) {}
  CellLanes operator()(CellLanes chars) const {
    return std::bit_cast<CellLanes>(std::bit_cast<SignedLanes>(chars + shift_) < bound_);
  }

 private:
  CellLanes shift_;
  SignedLanes bound_;
};

// Word k of a quad: `pattern` (whose lane k is 0) with lane k taken from the characters. A blend
// where the instruction set has one; else a mask and an or.
template <bool kBlend, int k>
[[gnu::always_inline]] inline CellLanes quad_word(CellLanes pattern, CellLanes quad) {
  if constexpr (kBlend) {
    return __builtin_shufflevector(pattern, quad, k == 0 ? 4 : 0, k == 1 ? 5 : 1, k == 2 ? 6 : 2,
                                   k == 3 ? 7 : 3);
  } else {
    constexpr CellLanes kLane = {k == 0 ? ~0u : 0u, k == 1 ? ~0u : 0u, k == 2 ? ~0u : 0u, k == 3 ? ~0u : 0u};
    return pattern | (quad & kLane);
  }
}

// Four cells are five words: with the pen's bytes as lanes P0-P3, they are [c0 P0 P1 P2]
// [P3 c1 P0 P1] [P2 P3 c2 P0] [P1 P2 P3 c3] [P0 P1 P2 P3], so character k goes into lane k of
// word k.
template <bool kBlend>
[[gnu::always_inline]] inline void store_quad(unsigned char*& to, const CellLanes (&pattern)[4],
                                              CellLanes pen, CellLanes quad) {
  // A store per word: words gathered in an array first are written to the stack as well.
  const CellLanes word0 = quad_word<kBlend, 0>(pattern[0], quad);
  const CellLanes word1 = quad_word<kBlend, 1>(pattern[1], quad);
  const CellLanes word2 = quad_word<kBlend, 2>(pattern[2], quad);
  const CellLanes word3 = quad_word<kBlend, 3>(pattern[3], quad);
  std::memcpy(to, &word0, sizeof(word0));
  std::memcpy(to + 16, &word1, sizeof(word1));
  std::memcpy(to + 32, &word2, sizeof(word2));
  std::memcpy(to + 48, &word3, sizeof(word3));
  std::memcpy(to + 64, &pen, sizeof(pen));
  to += 4 * sizeof(Cell);
}

template <bool kBlend>
[[gnu::always_inline]] inline std::size_t ascii_quads(unsigned char* to, const std::uint32_t* in,
                                                      std::size_t most, std::uint32_t limit, CellLanes pen) {
  static_assert(sizeof(Cell) == 20 && offsetof(Cell, ch) == 0);
  if (most < 4) return 0;
  const PrintableBelow printable(limit);
  CellLanes chars;
  std::memcpy(&chars, in, sizeof(chars));
  // Short stretches (a space between wide characters) cost only this test.
  if (!all_lanes(printable(chars))) return 0;
  const CellLanes no_char[4] = {
      {0, ~0u, ~0u, ~0u}, {~0u, 0, ~0u, ~0u}, {~0u, ~0u, 0, ~0u}, {~0u, ~0u, ~0u, 0}};
  const CellLanes pattern[4] = {__builtin_shufflevector(pen, pen, 0, 0, 1, 2) & no_char[0],
                                __builtin_shufflevector(pen, pen, 3, 0, 0, 1) & no_char[1],
                                __builtin_shufflevector(pen, pen, 2, 3, 0, 0) & no_char[2],
                                __builtin_shufflevector(pen, pen, 1, 2, 3, 0) & no_char[3]};
  store_quad<kBlend>(to, pattern, pen, chars);
  std::size_t done = 4;
  // Eight at a time while they come (most lines): one test and one loop step for two quads.
  for (; done + 8 <= most; done += 8) {
    CellLanes low;
    CellLanes high;
    std::memcpy(&low, in + done, sizeof(low));
    std::memcpy(&high, in + done + 4, sizeof(high));
    if (!all_lanes(printable(low) & printable(high))) break;
    store_quad<kBlend>(to, pattern, pen, low);
    store_quad<kBlend>(to, pattern, pen, high);
  }
  for (; done + 4 <= most; done += 4) {
    std::memcpy(&chars, in + done, sizeof(chars));
    if (!all_lanes(printable(chars))) break;
    store_quad<kBlend>(to, pattern, pen, chars);
  }
  return done;
}

}  // namespace

std::size_t write_ascii_quads_baseline(unsigned char* to, const std::uint32_t* in, std::size_t most,
                                       std::uint32_t limit, CellLanes pen) {
  return ascii_quads<false>(to, in, most, limit, pen);
}

#if defined(__x86_64__)
bool ascii_quads_avx2_available() { return __builtin_cpu_supports("avx2"); }

[[gnu::target("avx2")]] std::size_t write_ascii_quads_avx2(unsigned char* to, const std::uint32_t* in,
                                                           std::size_t most, std::uint32_t limit,
                                                           CellLanes pen) {
  return ascii_quads<true>(to, in, most, limit, pen);
}
#else
bool ascii_quads_avx2_available() { return false; }

std::size_t write_ascii_quads_avx2(unsigned char* to, const std::uint32_t* in, std::size_t most,
                                   std::uint32_t limit, CellLanes pen) {
  return write_ascii_quads_baseline(to, in, most, limit, pen);
}
#endif

std::size_t write_ascii_quads(unsigned char* to, const std::uint32_t* in, std::size_t most,
                              std::uint32_t limit, CellLanes pen) {
  return ascii_quads_avx2_available() ? write_ascii_quads_avx2(to, in, most, limit, pen)
                                      : write_ascii_quads_baseline(to, in, most, limit, pen);
}

}  // namespace velbrin::vt
