/*
 * Builds the widgets of a target list from texts and theme colours, keeping no state between
 * calls. The option row is the one that reacts to the pointer: it is a button that sends the
 * caller's message when pressed. The caption and the hint are plain muted text, differing in size
 * and in the padding around the caption.
 */
#include "project_catalog/target_chooser_rows.h"

#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {
namespace {

constexpr float kBadgeSide = 22;

// Only the fill follows the pointer; the border stays in every status.
element::ButtonStyleFn option_look(const theme::ThemeTokens& theme) {
  return widget_style::three_fill_outline_button_style(
      theme.color(theme::ThemeSlot::hover), theme.color(theme::ThemeSlot::pressed),
      theme.color(theme::ThemeSlot::bg_elevated), theme.color(theme::ThemeSlot::text_primary),
      theme.color(theme::ThemeSlot::border), 1);
}

}  // namespace

// The title, second line and message are taken by value and moved into the widgets. The badge is
// only a view and is copied into its own string, so the caller's buffer need not outlive the call.
runtime::AppElement target_option_row(std::string_view badge, std::string title, std::string second_line,
                                      runtime::AppMessage message, const theme::ThemeTokens& theme) {
  // A square of its own size: a badge that filled the row took half of it from the title.
  runtime::AppElement letter =
      runtime::ui::container(
          runtime::label(std::string(badge), 10, theme.color(theme::ThemeSlot::text_secondary)))
          .width(kBadgeSide)
          .height(kBadgeSide)
          .center()
          .style(widget_style::plain_card_style(theme.color(theme::ThemeSlot::bg_overlay),
                                                theme.color(theme::ThemeSlot::border), 1, 4));
  // The fill width gives this column whatever the fixed-size badge and the marker leave over,
  // which keeps the marker at the far end of the row.
  runtime::AppElement lines =
      runtime::ui::column(
          runtime::label(std::move(title), 11, theme.color(theme::ThemeSlot::text_primary)),
          runtime::label(std::move(second_line), 10, theme.color(theme::ThemeSlot::text_muted)))
          .spacing(1)
          .width(element::Length::fill());
  runtime::AppElement marker =
      runtime::ui::text("\u203a").line_height(1.3f).color(theme.color(theme::ThemeSlot::text_muted));
  return runtime::ui::button(runtime::ui::row(std::move(letter), std::move(lines), std::move(marker))
                                 .spacing(4)
                                 .align_y(element::Align::center))
      .width(element::Length::fill())
      .padding(element::Padding{4, 8, 4, 8})
      .style(option_look(theme))
      .on_press(std::move(message));
}

runtime::AppElement target_section_caption(std::string_view english, const theme::ThemeTokens& theme) {
  return runtime::ui::container(runtime::fixed_label(english, 9, theme.color(theme::ThemeSlot::text_muted)))
      .padding(element::Padding{4, 0, 4, 0});
}

runtime::AppElement target_hint_line(std::string_view english, const theme::ThemeTokens& theme) {
  return runtime::fixed_label(english, 10, theme.color(theme::ThemeSlot::text_muted));
}

}  // namespace velbrin::project_catalog
