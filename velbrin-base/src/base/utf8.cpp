#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace velbrin {

void append_utf8(std::string& out, char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}
namespace {

// How many bytes at `i` form a well-formed sequence (`complete`), or how many of them are a
// valid start of one (at least 1) when they do not.
struct SequenceCheck {
  std::size_t length;
  bool complete;
};

SequenceCheck check_sequence(std::string_view bytes, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(bytes[i]);
  if (lead < 0x80) return {1, true};
  std::size_t length = 0;
  std::uint32_t min_second = 0x80;
  std::uint32_t max_second = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) min_second = 0xA0;  // overlong
    if (lead == 0xED) max_second = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) min_second = 0x90;  // overlong
    if (lead == 0xF4) max_second = 0x8F;  // past U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= bytes.size()) return {k, false};
    const auto next = static_cast<std::uint8_t>(bytes[i + k]);
    const std::uint32_t low = k == 1 ? min_second : 0x80;
    const std::uint32_t high = k == 1 ? max_second : 0xBF;
    if (next < low || next > high) return {k, false};
  }
  return {length, true};
}

// The end of the run of ASCII bytes starting at `i`, eight bytes at a time where it can.
std::size_t ascii_run_end(std::string_view bytes, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (i + 8 <= bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if ((word & kHighBits) != 0) break;
    i += 8;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    i = ascii_run_end(bytes, i);
    if (i == bytes.size()) break;
    const auto check = check_sequence(bytes, i);
    if (!check.complete) return false;
    i += check.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // ASCII runs are copied whole: most text read from files is mostly ASCII.
    std::size_t run = ascii_run_end(bytes, i);
    text.append(bytes.substr(i, run - i));
    i = run;
    if (i == bytes.size()) break;
    const auto check = check_sequence(bytes, i);
    if (check.complete) {
      text.append(bytes.substr(i, check.length));
    } else {
      text.append("\xEF\xBF\xBD");
    }
    i += check.length;
  }
  return text;
}

}  // namespace velbrin
