#pragma once

// A terminal colour as cells and pens keep it.

#include <array>
#include <cstdint>

namespace velbrin::vt {

enum class ColorKind : std::uint8_t { Default = 0, Indexed = 1, Rgb = 2 };

// A terminal colour: kind plus three value bytes (Indexed uses the first, Rgb all three).
struct Color {
  ColorKind kind = ColorKind::Default;
  std::array<std::uint8_t, 3> value{};

  static constexpr Color indexed(std::uint8_t index) { return {ColorKind::Indexed, {index, 0, 0}}; }
  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {ColorKind::Rgb, {r, g, b}};
  }

  // Bytes the kind does not use never take part.
  friend constexpr bool operator==(const Color& a, const Color& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case ColorKind::Indexed:
        return a.value[0] == b.value[0];
      case ColorKind::Rgb:
        return a.value == b.value;
      default:
        return true;
    }
  }
};

}  // namespace velbrin::vt
