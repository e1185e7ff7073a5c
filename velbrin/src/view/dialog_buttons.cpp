/*
 * Maps palette colours to the fills, text and border of an outlined button, so the dialogs that
 * use it follow the theme alike.
 */
#include "view/dialog_buttons.h"

#include "widget_style/button_styles.h"

namespace velbrin::view {

using theme::ThemeSlot;

element::ButtonStyleFn dialog_secondary_style(const theme::ThemeTokens& palette) {
  return widget_style::three_fill_outline_button_style(
      palette.color(ThemeSlot::hover), palette.color(ThemeSlot::pressed), palette.color(ThemeSlot::bg_input),
      palette.color(ThemeSlot::text_primary), palette.color(ThemeSlot::border), 1);
}

}  // namespace velbrin::view
