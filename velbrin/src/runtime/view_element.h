#pragma once

#include <optional>

// What every window view shares: the element type over the application's messages, theme
// colours and the plain text element the frame uses everywhere.

#include <string>
#include <string_view>

#include "element/builders.h"
#include "runtime/app_message.h"
#include "runtime/look_state.h"
#include "theme/tokens.h"
#include "ui_text/interface_language.h"

namespace velbrin::runtime {

using AppElement = element::Element<AppMessage>;
using ui = element::Ui<AppMessage>;
using element::Color;
using element::Length;
using element::Padding;
using theme::ThemeSlot;

inline Color token(const LookState& look, ThemeSlot slot) { return look.theme.color(slot); }
inline bool theme_is_dark(const LookState& look) {
  return look.theme.appearance == theme::ThemeAppearance::dark;
}

// A text at `size` with the interface's line height of 1.3.
inline AppElement label(std::string text, float size, Color colour) {
  return ui::text(std::move(text)).size(size).line_height(1.3f).color(colour);
}
// A button's label: with no colour of its own it takes the button style's, so a button that takes
// no press looks it.
inline AppElement button_label(std::string text, float size) {
  return ui::text(std::move(text)).size(size).line_height(1.3f);
}
// The same for a fixed interface text in the active language.
inline AppElement fixed_button_label(std::string_view english, float size) {
  return button_label(ui_text::fixed_text(english), size);
}
// A fixed interface text in the active language.
inline AppElement fixed_label(std::string_view english, float size, Color colour) {
  return label(ui_text::fixed_text(english), size, colour);
}

// Why a dialog cannot go on yet, said under the field it is about: a field left empty in the
// muted tone, one holding something that cannot work in the error tone.
inline AppElement field_reason(std::string_view english, bool missing, const LookState& look) {
  return fixed_label(english, 10, token(look, missing ? ThemeSlot::text_muted : ThemeSlot::error));
}

// Room for one line of text at `size` that stays while there is nothing to say (a longer text
// grows it), so a reason or an error that comes or goes as the user types moves nothing below it.
inline AppElement line_slot(std::optional<AppElement> line, float size) {
  AppElement room = ui::space(Length::fill(), Length::fixed(size * 1.3f));
  if (!line) return room;
  return ui::stack(std::move(room), std::move(*line)).width(Length::fill());
}

// A form row: the fixed label in a column `label_width` wide, then the control across the rest.
AppElement labelled_row(float label_width, std::string_view english, AppElement control,
                        const theme::ThemeTokens& theme);

}  // namespace velbrin::runtime
