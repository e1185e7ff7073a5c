/*
 * Checks the colours of the live share dialogs against the slots of the default theme. The join
 * dialog has fixed slots, while the share dialog takes a slot number that may match no theme
 * colour.
 */
#include "ui_text/live_share_style.h"

#include <gtest/gtest.h>

#include "theme/builtin_themes.h"

namespace velbrin::ui_text {
namespace {

using theme::ThemeSlot;

TEST(LiveShareStyle, JoinDialogDimsWithTheBaseBackground) {
  const auto tokens = theme::default_theme_colors();
  const auto style = live_share_join_style(tokens);
  EXPECT_EQ(style.panel, tokens.color(ThemeSlot::bg_elevated));
  EXPECT_EQ(style.border, tokens.color(ThemeSlot::border));
  EXPECT_EQ(style.text, tokens.color(ThemeSlot::text_primary));
  // Only the alpha differs from the theme's colour; red, green and blue must come through
  // unchanged.
  auto backdrop = tokens.color(ThemeSlot::bg_base);
  backdrop.a = 0.45f;
  EXPECT_EQ(style.backdrop, backdrop);
}

TEST(LiveShareStyle, ShareDialogUsesTheChosenSlotAndFallsBackToTheAccent) {
  const auto tokens = theme::default_theme_colors();
  struct Case {
    std::uint8_t slot;
    ThemeSlot expected;
  };
  // The last two numbers name no usable slot, and 255 is the largest the type can hold.
  const Case cases[] = {
      {static_cast<std::uint8_t>(ThemeSlot::success), ThemeSlot::success},
      {static_cast<std::uint8_t>(ThemeSlot::bright_white), ThemeSlot::bright_white},
      {42, ThemeSlot::accent},
      {255, ThemeSlot::accent},
  };
  for (const auto& c : cases) {
    const auto style = live_share_share_style(tokens, c.slot);
    // Without the cast a uint8_t would print as a character.
    EXPECT_EQ(style.border, tokens.color(c.expected)) << int(c.slot);
    auto tint = tokens.color(c.expected);
    tint.a = 0.13f;
    EXPECT_EQ(style.backdrop, tint) << int(c.slot);
  }
}

}  // namespace
}  // namespace velbrin::ui_text
