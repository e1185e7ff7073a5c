#include "runtime/sidebar_widgets.h"

#include "widget_style/button_styles.h"

namespace velbrin::runtime {

AppElement secondary_text(std::string_view english, const LookState& look, float scale) {
  return fixed_label(english, 11 * scale, token(look, ThemeSlot::text_secondary));
}

AppElement note_text(std::string text, Color colour, float scale) {
  return label(std::move(text), 10 * scale, colour)
      .width(Length::fill())
      .wrapping(element::Wrapping::word_or_glyph);
}

element::ButtonStyleFn selectable_row_style(const LookState& look, float scale, bool checked, bool active) {
  return widget_style::status_outline_button_style(
      token(look, ThemeSlot::hover), token(look, ThemeSlot::pressed), token(look, ThemeSlot::selection),
      token(look, ThemeSlot::bg_input), token(look, ThemeSlot::text_disabled),
      token(look, ThemeSlot::text_primary), token(look, ThemeSlot::border_focus),
      token(look, ThemeSlot::border), scale, checked, active);
}

}  // namespace velbrin::runtime
