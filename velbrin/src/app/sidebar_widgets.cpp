/*
 * Builds sidebar labels and row styles from theme tokens, with sizes multiplied by the given
 * scale.
 */
#include "app/sidebar_widgets.h"

#include "widget_style/button_styles.h"

namespace velbrin::view {

AppElement secondary_text(std::string_view english, const app::App& app, float scale) {
  return fixed_label(english, 11 * scale, token(app, ThemeSlot::text_secondary));
}

// Filling the width gives the text an edge to wrap at; a word longer than a line breaks between
// glyphs.
AppElement note_text(std::string text, Color colour, float scale) {
  return label(std::move(text), 10 * scale, colour)
      .width(Length::fill())
      .wrapping(element::Wrapping::word_or_glyph);
}

element::ButtonStyleFn selectable_row_style(const app::App& app, float scale, bool checked, bool active) {
  // Colours go by position and share one type, so a swapped pair would still compile.
  return widget_style::status_outline_button_style(
      token(app, ThemeSlot::hover), token(app, ThemeSlot::pressed), token(app, ThemeSlot::selection),
      token(app, ThemeSlot::bg_input), token(app, ThemeSlot::text_disabled),
      token(app, ThemeSlot::text_primary), token(app, ThemeSlot::border_focus), token(app, ThemeSlot::border),
      scale, checked, active);
}

}  // namespace velbrin::view
