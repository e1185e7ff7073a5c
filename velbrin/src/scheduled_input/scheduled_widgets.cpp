/*
 * Builds the shared scheduled-input view pieces out of runtime elements, a theme palette and a
 * scale factor. The functions keep no state: a caller builds the elements again for a new palette,
 * scale or text, and presses and typing leave as messages for a handler to act on. Most sizes are
 * multiplied by the scale, while the dialog card takes none and uses its numbers as they are. The
 * close button and the stepper buttons draw on one ghost style, so a change to it shows in both.
 */
#include "scheduled_input/scheduled_widgets.h"

#include <fmt/format.h>

#include "scheduled_input/form_mappers.h"
#include "scheduled_input/messages.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::scheduled_input {

namespace {

// The element comes back without an id, which lets number_stepper_field chain a different one onto
// each of its two buttons. Text and message are taken by value and moved on, since the button
// keeps both.
runtime::AppElement ghost_text_button(std::string text, runtime::AppMessage message,
                                      const theme::ThemeTokens& palette, float scale) {
  return runtime::ui::button(runtime::ui::text(std::move(text)).size(11 * scale).line_height(1.3f))
      .padding(element::Padding::symmetric(4 * scale, 8 * scale))
      .style(scheduled_ghost_style(palette, scale))
      .on_press(std::move(message));
}

}  // namespace

// All three colours come from the same lookup, so a swapped pair would still compile and show up
// just as a wrong look. The order here is hover fill, disabled text, resting text.
element::ButtonStyleFn scheduled_ghost_style(const theme::ThemeTokens& palette, float scale) {
  return widget_style::ghost_button_style(palette.color(theme::ThemeSlot::hover),
                                          palette.color(theme::ThemeSlot::text_disabled),
                                          palette.color(theme::ThemeSlot::text_muted), scale);
}

runtime::AppElement dialog_close_button(runtime::AppMessage message, const theme::ThemeTokens& palette,
                                        float scale) {
  // Built directly rather than through ghost_text_button, because the sign is drawn at 20 instead
  // of 11 and centred. The id is a fixed string, so two close buttons in one view would share it.
  runtime::AppElement button =
      runtime::ui::button(
          runtime::ui::text("\u00d7").size(20 * scale).line_height(1.3f).text_align_x(element::Align::center))
          .padding(element::Padding::symmetric(4 * scale, 8 * scale))
          .style(scheduled_ghost_style(palette, scale))
          .on_press(std::move(message))
          .id("scheduled-close");
  // The hint is a separate element with its own filled container, and the button itself holds
  // nothing but the sign. The Esc it names is not bound here.
  runtime::AppElement tip =
      runtime::ui::container(runtime::ui::text(ui_text::fixed_text("Close · Esc"))
                                 .size(11 * scale)
                                 .line_height(1.3f)
                                 .color(palette.color(theme::ThemeSlot::text_primary)))
          .padding(4 * scale)
          .style(widget_style::rounded_fill_style(palette.color(theme::ThemeSlot::bg_overlay), scale));
  // The last two numbers are not multiplied by the scale, unlike the sizes inside the button and
  // the tip.
  return runtime::ui::tooltip(std::move(button), std::move(tip), element::TooltipPosition::bottom, 5, 0);
}

runtime::AppElement numbered_step_heading(std::string_view number, std::string_view label,
                                          const theme::ThemeTokens& palette, float scale) {
  // Width and height are both fixed at 22 * scale, so the badge stays square whatever the text is:
  // at scale 1.5 it is 33 by 33. The text is copied into a string of its own, so the badge does
  // not depend on the caller's view.
  runtime::AppElement badge = runtime::ui::container(runtime::ui::text(std::string(number))
                                                         .size(11 * scale)
                                                         .color(palette.color(theme::ThemeSlot::accent)))
                                  .width(22 * scale)
                                  .height(22 * scale)
                                  .center()
                                  .style(widget_style::plain_card_style(
                                      palette.color(theme::ThemeSlot::bg_elevated),
                                      palette.color(theme::ThemeSlot::border_subtle), scale, 6 * scale));
  return runtime::ui::row(
             std::move(badge),
             runtime::fixed_label(label, 13 * scale, palette.color(theme::ThemeSlot::text_primary)))
      .spacing(8 * scale)
      .align_y(element::Align::center);
}

// Shows the text exactly as given and neither parses nor limits it. Typing and stepping are both
// sent as messages naming the field, and the new value comes back as text on the next build.
runtime::AppElement number_stepper_field(const std::string& text, ScheduleField field,
                                         const theme::ThemeTokens& palette, float scale) {
  // Capturing by reference is fine because both calls happen while the row is being built; what
  // the buttons keep is the finished message.
  const auto step = [&](std::int32_t delta) {
    return runtime::AppMessage(ScheduleFormEvent{schedule_form_event::Step{field, delta}});
  };
  // The id holds the field's numeric value, so value 3 gives "schedule-field-3", with "-minus" and
  // "-plus" added for the buttons. Reordering the enum changes these ids.
  const std::string id = fmt::format("schedule-field-{}", static_cast<int>(field));
  runtime::AppElement input = runtime::ui::text_input("", text)
                                  .size(13 * scale)
                                  .width(64 * scale)
                                  .padding(8 * scale)
                                  .on_input(schedule_text_message(field))
                                  .id(id);
  // The minus label is the sign U+2212, not the ASCII hyphen; code that looks for the button by
  // its text has to use the same character.
  return runtime::ui::row(std::move(input),
                          ghost_text_button("\u2212", step(-1), palette, scale).id(id + "-minus"),
                          ghost_text_button("+", step(+1), palette, scale).id(id + "-plus"))
      .spacing(4 * scale)
      .align_y(element::Align::center);
}

runtime::AppElement scheduled_dialog_card(runtime::AppElement header, runtime::AppElement body,
                                          runtime::AppElement footer, element::Size max, std::string id,
                                          runtime::AppMessage close, const theme::ThemeTokens& palette) {
  // A function rather than one element, because an element is moved into the column and two
  // dividers are needed.
  const auto rule = [&] {
    return runtime::ui::horizontal_rule(1).style(widget_style::subtle_rule_style(palette));
  };
  // Passes 1 and 8 where the step badge passes scale and 6 * scale, so the card's frame stays the
  // same at any scale. The two limits are maximums, so a short body can leave the card smaller.
  runtime::AppElement card =
      runtime::ui::container(
          runtime::ui::column(std::move(header), rule(), std::move(body), rule(), std::move(footer)))
          .max_width(max.width)
          .max_height(max.height)
          .style(widget_style::plain_card_style(palette.color(theme::ThemeSlot::bg_surface),
                                                palette.color(theme::ThemeSlot::border), 1, 8))
          .id(std::move(id));
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), std::move(close), palette,
                                                          element::Padding::all(16));
}

}  // namespace velbrin::scheduled_input
