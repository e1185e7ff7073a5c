#include "project_catalog/location_picker/elements.h"

#include "icons/icon_set.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {

using Palette = theme::ThemeTokens;

AppElement picker_step_chip(std::string_view number, std::string_view english_label, bool active, bool done,
                            const Palette& p) {
  const bool lit = active || done;
  const Color text = p.color(lit ? ThemeSlot::text_primary : ThemeSlot::text_muted);
  AppElement badge =
      ui::container(label(done ? "✓" : std::string(number), 10, text))
          .width(22)
          .height(22)
          .center()
          .style(widget_style::pill_style(p.color(lit ? ThemeSlot::accent_muted : ThemeSlot::bg_input),
                                          p.color(lit ? ThemeSlot::accent : ThemeSlot::border), 1));
  return ui::row(std::move(badge), fixed_label(english_label, 10, text))
      .spacing(4)
      .align_y(element::Align::center);
}

AppElement picker_loading_panel(std::string_view english, const Palette& p) {
  return ui::container(ui::column(icons::server_icon<app::AppMessage>(p.color(ThemeSlot::text_muted), 24),
                                  fixed_label(english, 10, p.color(ThemeSlot::text_secondary)))
                           .spacing(4)
                           .align_x(element::Align::center))
      .width(Length::fill())
      .height(Length::fill())
      .center()
      .style(picker_panel_style(p));
}

AppElement picker_dialog_button(std::string text, std::optional<app::AppMessage> message, bool primary,
                                const Palette& p) {
  const bool enabled = message.has_value();
  const Color colour = !enabled  ? p.color(ThemeSlot::text_disabled)
                       : primary ? widget_style::contrast_text(p.color(ThemeSlot::accent))
                                 : p.color(ThemeSlot::text_primary);
  AppElement button =
      ui::button(label(std::move(text), 10, colour))
          .padding(Padding::symmetric(4, 12))
          .style(primary ? widget_style::three_state_rounded_button_style(
                               p.color(ThemeSlot::accent_muted), p.color(ThemeSlot::text_primary),
                               p.color(ThemeSlot::accent_hover), p.color(ThemeSlot::text_primary),
                               p.color(ThemeSlot::accent), 1)
                         : widget_style::dimmable_outline_button_style(
                               p.color(ThemeSlot::hover), p.color(ThemeSlot::bg_input),
                               p.color(ThemeSlot::text_disabled), p.color(ThemeSlot::text_primary),
                               p.color(ThemeSlot::border), 1));
  return enabled ? std::move(button).on_press(std::move(*message)) : std::move(button);
}

element::ContainerStyle picker_panel_style(const Palette& p) {
  return widget_style::bordered_card_style(p.color(ThemeSlot::bg_elevated), p.color(ThemeSlot::border_subtle),
                                           1);
}

}  // namespace velbrin::view
