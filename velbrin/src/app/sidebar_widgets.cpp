#include "app/sidebar_widgets.h"

#include "widget_style/button_styles.h"

namespace velbrin::view {

AppElement secondary_text(std::string_view english, const app::App& app, float scale) {
  return fixed_label(english, 11 * scale, token(app, ThemeSlot::text_secondary));
}

AppElement note_text(std::string text, Color colour, float scale) {
  return label(std::move(text), 10 * scale, colour)
      .width(Length::fill())
      .wrapping(element::Wrapping::word_or_glyph);
}

element::ButtonStyleFn selectable_row_style(const app::App& app, float scale, bool checked, bool active) {
  const Color idle = token(app, checked ? ThemeSlot::selection : ThemeSlot::bg_input);
  return widget_style::status_fill_button_style(
      token(app, ThemeSlot::hover), token(app, ThemeSlot::pressed), idle, idle,
      token(app, ThemeSlot::text_disabled), token(app, ThemeSlot::text_primary),
      token(app, active ? ThemeSlot::border_focus : ThemeSlot::border), scale);
}

}  // namespace velbrin::view
