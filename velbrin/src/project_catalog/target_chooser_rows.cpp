#include "project_catalog/target_chooser_rows.h"

#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

constexpr float kBadgeSide = 22;

// Only the fill follows the pointer; the border stays in every status.
element::ButtonStyleFn option_look(const theme::ThemeTokens& theme) {
  return widget_style::three_fill_outline_button_style(
      theme.color(ThemeSlot::hover), theme.color(ThemeSlot::pressed), theme.color(ThemeSlot::bg_elevated),
      theme.color(ThemeSlot::text_primary), theme.color(ThemeSlot::border), 1);
}

}  // namespace

AppElement target_option_row(std::string_view badge, std::string title, std::string second_line,
                             app::AppMessage message, const theme::ThemeTokens& theme) {
  // A square of its own size: a badge that filled the row took half of it from the title.
  AppElement letter = ui::container(label(std::string(badge), 10, theme.color(ThemeSlot::text_secondary)))
                          .width(kBadgeSide)
                          .height(kBadgeSide)
                          .center()
                          .style(widget_style::plain_card_style(theme.color(ThemeSlot::bg_overlay),
                                                                theme.color(ThemeSlot::border), 1, 4));
  AppElement lines = ui::column(label(std::move(title), 11, theme.color(ThemeSlot::text_primary)),
                                label(std::move(second_line), 10, theme.color(ThemeSlot::text_muted)))
                         .spacing(1)
                         .width(Length::fill());
  AppElement marker = ui::text("\u203a").line_height(1.3f).color(theme.color(ThemeSlot::text_muted));
  return ui::button(ui::row(std::move(letter), std::move(lines), std::move(marker))
                        .spacing(4)
                        .align_y(element::Align::center))
      .width(Length::fill())
      .padding(Padding{4, 8, 4, 8})
      .style(option_look(theme))
      .on_press(std::move(message));
}

AppElement target_section_caption(std::string_view english, const theme::ThemeTokens& theme) {
  return ui::container(fixed_label(english, 9, theme.color(ThemeSlot::text_muted)))
      .padding(Padding{4, 0, 4, 0});
}

AppElement target_hint_line(std::string_view english, const theme::ThemeTokens& theme) {
  return fixed_label(english, 10, theme.color(ThemeSlot::text_muted));
}

}  // namespace velbrin::view
