/*
 * Builds the colours of two live share dialogs from the active theme. Both take panel and text
 * from the same slots; they differ in the border and in the backdrop, which is a theme colour with
 * its alpha replaced.
 */
#include "ui_text/live_share_style.h"

namespace velbrin::ui_text {
namespace {

theme::ThemeColor with_alpha(theme::ThemeColor color, float alpha) {
  color.a = alpha;
  return color;
}

}  // namespace

LiveShareDialogStyle live_share_join_style(const theme::ThemeTokens& tokens) {
  using theme::ThemeSlot;
  return LiveShareDialogStyle{
      .panel = tokens.color(ThemeSlot::bg_elevated),
      .border = tokens.color(ThemeSlot::border),
      .text = tokens.color(ThemeSlot::text_primary),
      .backdrop = with_alpha(tokens.color(ThemeSlot::bg_base), kJoinBackdropAlpha),
  };
}

LiveShareDialogStyle live_share_share_style(const theme::ThemeTokens& tokens, std::uint8_t slot) {
  using theme::ThemeSlot;
  // The bound check has to come before the raw index, since `colors` is read directly here rather
  // than through color().
  const theme::ThemeColor marker = slot < theme::kThemeSlotCount ? tokens.colors[slot]
                                                                  : tokens.color(ThemeSlot::accent);
  return LiveShareDialogStyle{
      .panel = tokens.color(ThemeSlot::bg_elevated),
      .border = marker,
      .text = tokens.color(ThemeSlot::text_primary),
      .backdrop = with_alpha(marker, kShareHighlightAlpha),
  };
}

}  // namespace velbrin::ui_text
