/*
 * Turns terminal colour codes into opaque or theme-held colours with channels 0..1.
 */
#include "theme/terminal_colors.h"

namespace velbrin::theme {
namespace {

// Levels 0..5 give 0, 95, 135, 175, 215 and 255 over 255: the first step is wider than the rest.
float cube_level(int level) { return level == 0 ? 0.0f : static_cast<float>(40 * level + 55) / 255.0f; }

}  // namespace

ThemeColor terminal_default_color(const ThemeTokens& tokens, bool foreground) {
  return tokens.color(foreground ? ThemeSlot::text_primary : ThemeSlot::bg_base);
}

ThemeColor terminal_indexed_color(const ThemeTokens& tokens, std::uint8_t index) {
  if (index < 16) return tokens.colors[kAnsiFirstSlot + index];
  if (index < 232) {
    // Index 110 gives n = 94: red is level 2, green is 22 / 6 = 3, blue is 4.
    int n = index - 16;
    return ThemeColor{cube_level(n / 36), cube_level((n % 36) / 6), cube_level(n % 6), 1.0f};
  }
  float grey = static_cast<float>(8 + 10 * (index - 232)) / 255.0f;
  return ThemeColor{grey, grey, grey, 1.0f};
}

ThemeColor terminal_rgb_color(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return ThemeColor{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

}  // namespace velbrin::theme
