#pragma once

// The display colour of a terminal colour under a theme: the default colours and the 16 ANSI
// entries come from the theme, the 6×6×6 cube and the grey ramp are computed, RGB is taken as is.

#include <cstdint>

#include "theme/tokens.h"

namespace velbrin::theme {

// `text_primary` for the foreground, `bg_base` for the background (alpha as the theme holds it).
ThemeColor terminal_default_color(const ThemeTokens& tokens, bool foreground);

// Palette entries 0..15 from the theme, 16..231 the colour cube, 232..255 the grey ramp.
ThemeColor terminal_indexed_color(const ThemeTokens& tokens, std::uint8_t index);

ThemeColor terminal_rgb_color(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace velbrin::theme
