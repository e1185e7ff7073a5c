/*
 * Builds the picker's shared widgets from the palette and the arguments alone, keeping no state.
 * The step chip takes its colours from its two flags, and the dialog button is enabled exactly
 * when it is given a message. The loading panel uses picker_panel_style, so it matches the other
 * boxes drawn with that style.
 */
#include "project_catalog/location_picker/elements.h"

#include "icons/icon_set.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {

using Palette = theme::ThemeTokens;

runtime::AppElement picker_step_chip(std::string_view number, std::string_view english_label, bool active,
                                     bool done, const Palette& p) {
  // Active and done share the same colours, and only the badge text tells them apart: step 1 shows
  // a lit 1 when active, a lit tick when done and a muted 1 when neither.
  const bool lit = active || done;
  const element::Color text = p.color(lit ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_muted);
  runtime::AppElement badge =
      runtime::ui::container(runtime::label(done ? "✓" : std::string(number), 10, text))
          .width(22)
          .height(22)
          .center()
          .style(widget_style::pill_style(
              p.color(lit ? theme::ThemeSlot::accent_muted : theme::ThemeSlot::bg_input),
              p.color(lit ? theme::ThemeSlot::accent : theme::ThemeSlot::border), 1));
  return runtime::ui::row(std::move(badge), runtime::fixed_label(english_label, 10, text))
      .spacing(4)
      .align_y(element::Align::center);
}

runtime::AppElement picker_loading_panel(std::string_view english, const Palette& p) {
  return runtime::ui::container(
             runtime::ui::column(
                 icons::server_icon<runtime::AppMessage>(p.color(theme::ThemeSlot::text_muted), 24),
                 runtime::fixed_label(english, 10, p.color(theme::ThemeSlot::text_secondary)))
                 .spacing(4)
                 .align_x(element::Align::center))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .center()
      .style(picker_panel_style(p));
}

runtime::AppElement picker_dialog_button(std::string text, std::optional<runtime::AppMessage> message,
                                         bool primary, const Palette& p) {
  // Read before the message is moved out at the end.
  const bool enabled = message.has_value();
  // Disabled is tested first, so a primary button without a message gets the disabled text colour
  // and not the accent's contrast colour.
  const element::Color colour = !enabled  ? p.color(theme::ThemeSlot::text_disabled)
                                : primary ? widget_style::contrast_text(p.color(theme::ThemeSlot::accent))
                                          : p.color(theme::ThemeSlot::text_primary);
  // The style depends on primary alone; a disabled primary button keeps the accent style and
  // differs in its text colour and the missing press message.
  runtime::AppElement button =
      runtime::ui::button(runtime::label(std::move(text), 10, colour))
          .padding(element::Padding::symmetric(4, 12))
          .style(primary
                     ? widget_style::three_state_rounded_button_style(
                           p.color(theme::ThemeSlot::accent_muted), p.color(theme::ThemeSlot::text_primary),
                           p.color(theme::ThemeSlot::accent_hover), p.color(theme::ThemeSlot::text_primary),
                           p.color(theme::ThemeSlot::accent), 1)
                     : widget_style::dimmable_outline_button_style(
                           p.color(theme::ThemeSlot::hover), p.color(theme::ThemeSlot::bg_input),
                           p.color(theme::ThemeSlot::text_disabled), p.color(theme::ThemeSlot::text_primary),
                           p.color(theme::ThemeSlot::border), 1));
  // The message is dereferenced only when there is one. Both arms move the button explicitly,
  // because a conditional expression does not get the automatic move of a plain return.
  return enabled ? std::move(button).on_press(std::move(*message)) : std::move(button);
}

element::ContainerStyle picker_panel_style(const Palette& p) {
  return widget_style::bordered_card_style(p.color(theme::ThemeSlot::bg_elevated),
                                           p.color(theme::ThemeSlot::border_subtle), 1);
}

}  // namespace velbrin::project_catalog
