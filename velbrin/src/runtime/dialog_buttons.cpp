/*
 * Builds the dialogs' buttons in two steps: dialog_button makes the label, padding and press
 * handling, and the primary and secondary variants lay a palette style over it. The style
 * functions only choose theme colours and hand them to the shared style builders.
 */
#include "runtime/dialog_buttons.h"

#include "shared_widgets/small_builders.h"
#include "widget_style/button_styles.h"

namespace velbrin::runtime {

using theme::ThemeSlot;

// Takes three fills and no disabled one, so it suits buttons whose look need not show that they
// take no press.
element::ButtonStyleFn dialog_secondary_style(const theme::ThemeTokens& palette) {
  return widget_style::three_fill_outline_button_style(
      palette.color(ThemeSlot::hover), palette.color(ThemeSlot::pressed), palette.color(ThemeSlot::bg_input),
      palette.color(ThemeSlot::text_primary), palette.color(ThemeSlot::border), 1);
}

element::ButtonStyleFn secondary_button_style(const theme::ThemeTokens& palette) {
  const Color rest = palette.color(ThemeSlot::bg_input);
  // The disabled fill is the resting colour at 0.45 alpha, so it follows the theme without a slot
  // of its own.
  return widget_style::status_fill_button_style(
      palette.color(ThemeSlot::hover), palette.color(ThemeSlot::pressed), element::with_alpha(rest, 0.45f),
      rest, palette.color(ThemeSlot::text_disabled), palette.color(ThemeSlot::text_primary),
      palette.color(ThemeSlot::border), 1);
}

element::ButtonStyleFn primary_button_style(const theme::ThemeTokens& palette) {
  const Color accent = palette.color(ThemeSlot::accent);
  const Color hover = palette.color(ThemeSlot::accent_hover);
  return widget_style::status_fill_button_style(
      hover, hover, palette.color(ThemeSlot::accent_muted), accent, palette.color(ThemeSlot::text_disabled),
      widget_style::contrast_text(accent), element::kTransparent, 1);
}

AppElement dialog_button(std::string_view english, std::optional<AppMessage> message) {
  return ui::button(ui::text(ui_text::fixed_text(english))
                        .size(shared_widgets::kFormFieldTextSize)
                        .line_height(1.3f))
      .padding(element::Padding::symmetric(5, 10))
      .on_press_maybe(std::move(message));
}

AppElement primary_dialog_button(std::string_view english, std::optional<AppMessage> message,
                                 const theme::ThemeTokens& palette) {
  return dialog_button(english, std::move(message)).style(primary_button_style(palette));
}

AppElement secondary_dialog_button(std::string_view english, std::optional<AppMessage> message,
                                   const theme::ThemeTokens& palette) {
  return dialog_button(english, std::move(message)).style(secondary_button_style(palette));
}

}  // namespace velbrin::runtime
