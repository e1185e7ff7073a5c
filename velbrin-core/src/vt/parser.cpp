#include "vt/parser.h"

namespace velbrin::vt {
namespace {

// Length of the well-formed sequence starting at bytes[i] (0 when ill-formed), and how many bytes
// of an ill-formed one make up its longest valid prefix (at least 1), which one U+FFFD replaces.
struct Sequence {
  std::size_t length = 0;
  std::size_t invalid_length = 1;
};

Sequence classify(std::span<const std::uint8_t> bytes, std::size_t i) {
  const std::uint8_t b0 = bytes[i];
  std::size_t need = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= bytes.size()) return {0, k};
    const std::uint8_t b = bytes[i + k];
    const std::uint8_t lo = k == 1 ? low : 0x80;
    const std::uint8_t hi = k == 1 ? high : 0xBF;
    if (b < lo || b > hi) return {0, k};
  }
  return {need + 1, 0};
}

}  // namespace

std::string lossy_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] < 0x80) {
      out.push_back(static_cast<char>(bytes[i++]));
      continue;
    }
    const Sequence seq = classify(bytes, i);
    if (seq.length > 0) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), seq.length);
      i += seq.length;
    } else {
      out.append("\xEF\xBF\xBD");  // U+FFFD
      i += seq.invalid_length;
    }
  }
  return out;
}

}  // namespace velbrin::vt
