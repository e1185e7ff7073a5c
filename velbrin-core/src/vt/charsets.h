#pragma once

// The character sets a screen can designate into G0-G3, and what they show for the 94 printable
// ASCII positions. SI and SO invoke G0 or G1 into use.

#include <array>
#include <cstdint>

namespace velbrin::vt {

enum class Charset : std::uint8_t { Ascii = 0, DecSpecialGraphics = 1, British = 2 };

struct CharsetState {
  std::array<Charset, 4> designated{};  // G0-G3
  std::uint8_t invoked = 0;             // the G set in use (0 after SI, 1 after SO)

  Charset active() const { return designated[invoked & 3u]; }
  friend constexpr bool operator==(const CharsetState&, const CharsetState&) = default;
};

// The set an ESC ( / ) / * / + final designates: "0" line drawing, "A" the UK set, any other
// final ASCII.
constexpr Charset charset_for_final(std::uint8_t final_byte) {
  if (final_byte == '0') return Charset::DecSpecialGraphics;
  if (final_byte == 'A') return Charset::British;
  return Charset::Ascii;
}

// DEC Special Graphics for 0x5F-0x7E.
inline constexpr std::array<std::uint32_t, 32> kDecSpecialGraphics{
    0x0020, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};

// The character a set shows for `ch`; characters outside its replaced positions are unchanged.
constexpr std::uint32_t map_charset(Charset set, std::uint32_t ch) {
  if (set == Charset::DecSpecialGraphics && ch >= 0x5F && ch <= 0x7E) return kDecSpecialGraphics[ch - 0x5F];
  if (set == Charset::British && ch == '#') return 0x00A3;
  return ch;
}

// Printable ASCII below this value shows as itself in `set`, so it can be copied unmapped.
constexpr std::uint32_t unmapped_ascii_end(Charset set) {
  switch (set) {
    case Charset::DecSpecialGraphics:
      return 0x5F;
    case Charset::British:
      return '#';
    default:
      return 0x7F;
  }
}

}  // namespace velbrin::vt
