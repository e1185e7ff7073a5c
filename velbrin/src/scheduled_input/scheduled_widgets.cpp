#include "scheduled_input/scheduled_widgets.h"

#include <fmt/format.h>

#include "scheduled_input/form_mappers.h"
#include "scheduled_input/messages.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::view {

namespace {

AppElement ghost_text_button(std::string text, app::AppMessage message, const theme::ThemeTokens& palette,
                             float scale) {
  return ui::button(ui::text(std::move(text)).size(11 * scale).line_height(1.3f))
      .padding(Padding::symmetric(4 * scale, 8 * scale))
      .style(scheduled_ghost_style(palette, scale))
      .on_press(std::move(message));
}

}  // namespace

element::ButtonStyleFn scheduled_ghost_style(const theme::ThemeTokens& palette, float scale) {
  return widget_style::ghost_button_style(palette.color(ThemeSlot::hover),
                                          palette.color(ThemeSlot::text_disabled),
                                          palette.color(ThemeSlot::text_muted), scale);
}

AppElement dialog_close_button(app::AppMessage message, const theme::ThemeTokens& palette, float scale) {
  AppElement button =
      ui::button(ui::text("\u00d7").size(20 * scale).line_height(1.3f).text_align_x(element::Align::center))
          .padding(Padding::symmetric(4 * scale, 8 * scale))
          .style(scheduled_ghost_style(palette, scale))
          .on_press(std::move(message))
          .id("scheduled-close");
  AppElement tip = ui::container(ui::text(ui_text::fixed_text("Close · Esc"))
                                     .size(11 * scale)
                                     .line_height(1.3f)
                                     .color(palette.color(ThemeSlot::text_primary)))
                       .padding(4 * scale)
                       .style(widget_style::rounded_fill_style(palette.color(ThemeSlot::bg_overlay), scale));
  return ui::tooltip(std::move(button), std::move(tip), element::TooltipPosition::bottom, 5, 0);
}

AppElement numbered_step_heading(std::string_view number, std::string_view label,
                                 const theme::ThemeTokens& palette, float scale) {
  AppElement badge =
      ui::container(ui::text(std::string(number)).size(11 * scale).color(palette.color(ThemeSlot::accent)))
          .width(22 * scale)
          .height(22 * scale)
          .center()
          .style(widget_style::plain_card_style(palette.color(ThemeSlot::bg_elevated),
                                                palette.color(ThemeSlot::border_subtle), scale, 6 * scale));
  return ui::row(std::move(badge), fixed_label(label, 13 * scale, palette.color(ThemeSlot::text_primary)))
      .spacing(8 * scale)
      .align_y(element::Align::center);
}

AppElement number_stepper_field(const std::string& text, app::ScheduleField field,
                                const theme::ThemeTokens& palette, float scale) {
  const auto step = [&](std::int32_t delta) {
    return app::AppMessage(app::ScheduleFormEvent{app::schedule_form_event::Step{field, delta}});
  };
  const std::string id = fmt::format("schedule-field-{}", static_cast<int>(field));
  AppElement input = ui::text_input("", text)
                         .size(13 * scale)
                         .width(64 * scale)
                         .padding(8 * scale)
                         .on_input(schedule_text_message(field))
                         .id(id);
  return ui::row(std::move(input), ghost_text_button("\u2212", step(-1), palette, scale).id(id + "-minus"),
                 ghost_text_button("+", step(+1), palette, scale).id(id + "-plus"))
      .spacing(4 * scale)
      .align_y(element::Align::center);
}

AppElement scheduled_dialog_card(AppElement header, AppElement body, AppElement footer, element::Size max,
                                 std::string id, app::AppMessage close, const theme::ThemeTokens& palette) {
  const auto rule = [&] { return ui::horizontal_rule(1).style(widget_style::subtle_rule_style(palette)); };
  AppElement card =
      ui::container(ui::column(std::move(header), rule(), std::move(body), rule(), std::move(footer)))
          .max_width(max.width)
          .max_height(max.height)
          .style(widget_style::plain_card_style(palette.color(ThemeSlot::bg_surface),
                                                palette.color(ThemeSlot::border), 1, 8))
          .id(std::move(id));
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), std::move(close), palette,
                                                      Padding::all(16));
}

}  // namespace velbrin::view
