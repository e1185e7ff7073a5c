#pragma once

// Copying the run of printable ASCII (0x20-0x7E) at the start of a byte range into code points
// (the parser's ground-state fast path), and ASCII code points back into bytes (the text a plain
// row keeps for the history), sixteen at a time where the CPU allows.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velbrin::vt {

inline bool is_printable_ascii(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// Writes the printable prefix of the first `count` bytes of `in` to `out` (one code point per
// byte) and returns its length. Slots of `out` after the prefix, up to `count`, may be written
// too.
inline std::size_t copy_printable_ascii(const std::uint8_t* in, std::size_t count, std::uint32_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i above = _mm_set1_epi8(0x7F);
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= count) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    // Signed compares: bytes from 0x80 up are negative and fail the first test.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, below), _mm_cmplt_epi8(bytes, above));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(printable));
    // All sixteen are widened whether printable or not: cheaper than stopping at the last one.
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    auto* to = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
    if (mask != 0xFFFFu) return i + static_cast<std::size_t>(std::countr_one(mask));
    i += 16;
  }
#endif
  while (i < count && is_printable_ascii(in[i])) {
    out[i] = in[i];
    ++i;
  }
  return i;
}

// Writes `count` code points below 0x80 as one byte each, for both code point types the terminal
// keeps (the parser's uint32_t and the history's char32_t).
template <class CodePoint>
requires(sizeof(CodePoint) == sizeof(std::uint32_t)) inline void narrow_ascii(const CodePoint* in,
                                                                              std::size_t count, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Saturating packs leave values below 0x80 as they are.
  const auto narrow16 = [&](std::size_t at) {
    const auto* from = reinterpret_cast<const __m128i*>(in + at);
    const __m128i low = _mm_packs_epi32(_mm_loadu_si128(from), _mm_loadu_si128(from + 1));
    const __m128i high = _mm_packs_epi32(_mm_loadu_si128(from + 2), _mm_loadu_si128(from + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(low, high));
  };
  const auto narrow8 = [&](std::size_t at) {
    const auto* from = reinterpret_cast<const __m128i*>(in + at);
    const __m128i words = _mm_packs_epi32(_mm_loadu_si128(from), _mm_loadu_si128(from + 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(words, words));
  };
  for (; i + 16 <= count; i += 16) narrow16(i);
  // A tail is narrowed again as the last block that ends at `count`: the overlap writes the
  // same bytes, where a byte at a time costs a loop step each.
  if (i != count && count >= 16) {
    narrow16(count - 16);
    return;
  }
  if (i + 8 <= count) {
    narrow8(i);
    i += 8;
  }
  if (i != count && count >= 8) {
    narrow8(count - 8);
    return;
  }
#endif
  for (; i < count; ++i) out[i] = static_cast<char>(in[i]);
}

}  // namespace velbrin::vt
