/*
 * Checks the colours given for terminal defaults, palette indices and direct RGB. The first test
 * compares against the slots of a theme, the second against computed values at the edges of the
 * cube and the grey ramp.
 */
#include "theme/terminal_colors.h"

#include <gtest/gtest.h>

#include "theme/builtin_themes.h"

namespace velbrin::theme {
namespace {

// Divides by 255.0f as the tested code does, since EXPECT_EQ compares the channels exactly.
ThemeColor grey(int v) { return ThemeColor{v / 255.0f, v / 255.0f, v / 255.0f, 1.0f}; }

TEST(TerminalColors, DefaultsAndPaletteFromTheTheme) {
  ThemeTokens t = builtin_theme(BuiltinTheme::dark_plus);
  // A translucent background shows that alpha is passed through, not forced to 1.
  t.color(ThemeSlot::bg_base).a = 0.5f;
  EXPECT_EQ(terminal_default_color(t, true), t.color(ThemeSlot::text_primary));
  EXPECT_EQ(terminal_default_color(t, false), t.color(ThemeSlot::bg_base));
  EXPECT_EQ(terminal_default_color(t, false).a, 0.5f);
  EXPECT_EQ(terminal_indexed_color(t, 0), t.color(ThemeSlot::black));
  EXPECT_EQ(terminal_indexed_color(t, 1), t.color(ThemeSlot::red));
  EXPECT_EQ(terminal_indexed_color(t, 15), t.color(ThemeSlot::bright_white));
}

TEST(TerminalColors, CubeAndGreyRamp) {
  const ThemeTokens t = default_theme_colors();
  EXPECT_EQ(terminal_indexed_color(t, 16), (ThemeColor{0, 0, 0, 1}));
  EXPECT_EQ(terminal_indexed_color(t, 231), (ThemeColor{1, 1, 1, 1}));
  EXPECT_EQ(terminal_indexed_color(t, 21), (ThemeColor{0, 0, 1, 1}));
  EXPECT_EQ(terminal_indexed_color(t, 17), (ThemeColor{0, 0, 95 / 255.0f, 1}));
  // Three different levels, 2, 3 and 4, so swapped channels would show.
  EXPECT_EQ(terminal_indexed_color(t, 16 + 36 * 2 + 6 * 3 + 4),
            (ThemeColor{135 / 255.0f, 175 / 255.0f, 215 / 255.0f, 1}));
  // The ramp runs from 8 to 8 + 10 * 23 = 238 and reaches neither black nor white.
  EXPECT_EQ(terminal_indexed_color(t, 232), grey(8));
  EXPECT_EQ(terminal_indexed_color(t, 255), grey(238));
  EXPECT_EQ(terminal_rgb_color(255, 0, 51), (ThemeColor{1, 0, 0.2f, 1}));
}

}  // namespace
}  // namespace velbrin::theme
