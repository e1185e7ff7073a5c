#pragma once

// Chip-shaped buttons several controls of one view share: the scheduled input editor's choice
// chips, the font chips of the fonts settings and the agent launch chips of a project row, and
// the checklist row. Each emits the message it is handed.

#include <cstdint>
#include <string>

#include "element/builders.h"
#include "theme/tokens.h"
#include "ui_text/interface_language.h"
#include "widget_style/button_styles.h"

namespace velbrin::shared_widgets {

using element::Color;
using element::Element;
using element::Length;
using element::Padding;
using Palette = theme::ThemeTokens;
using theme::ThemeSlot;

// `choice_chip_style` over the palette, in its capture order.
inline element::ButtonStyleFn palette_choice_chip_style(const Palette& p, float scale, bool selected) {
  return widget_style::choice_chip_style(
      p.color(ThemeSlot::bg_elevated), p.color(ThemeSlot::bg_input), p.color(ThemeSlot::text_primary),
      p.color(ThemeSlot::text_disabled), p.color(ThemeSlot::accent), p.color(ThemeSlot::border),
      p.color(ThemeSlot::border_subtle), p.color(ThemeSlot::hover), scale, selected);
}

template <class Msg>
Element<Msg> chip_label(const std::string& english, float size) {
  return element::Ui<Msg>::text(ui_text::fixed_text(english))
      .size(size)
      .line_height(1.3f)
      .text_align_x(element::Align::center)
      .width(Length::fill());
}

// An equal share of its row, label 12, padding 8 ("Once", "Repeat", "After a delay", ...).
template <class Msg>
Element<Msg> schedule_choice_chip(const std::string& label, bool selected, Msg message,
                                  const Palette& palette, float scale) {
  return element::Ui<Msg>::button(chip_label<Msg>(label, 12 * scale))
      .width(Length::fill_portion(1))
      .padding(8 * scale)
      .style(palette_choice_chip_style(palette, scale, selected))
      .on_press(std::move(message));
}

// Sized to its label (11), padding 8; never drawn selected.
template <class Msg>
Element<Msg> schedule_day_chip(const std::string& label, Msg message, const Palette& palette, float scale) {
  return element::Ui<Msg>::button(
             element::Ui<Msg>::text(ui_text::fixed_text(label)).size(11 * scale).line_height(1.3f))
      .padding(8 * scale)
      .style(widget_style::selectable_button_style(
          palette.color(ThemeSlot::accent), palette.color(ThemeSlot::text_primary),
          palette.color(ThemeSlot::hover), palette.color(ThemeSlot::text_muted), 4, false))
      .on_press(std::move(message));
}

// A title (12) over a description (11), an equal share of its row.
template <class Msg>
Element<Msg> schedule_option_card(const std::string& title, const std::string& description, bool selected,
                                  Msg message, const Palette& palette, float scale) {
  using ui = element::Ui<Msg>;
  return ui::button(ui::column(chip_label<Msg>(title, 12 * scale), chip_label<Msg>(description, 11 * scale)))
      .width(Length::fill_portion(1))
      .padding(8 * scale)
      .style(palette_choice_chip_style(palette, scale, selected))
      .on_press(std::move(message));
}

// Sized to its label (11), padded 8 above and below and 4 beside.
template <class Msg>
Element<Msg> schedule_quick_chip(const std::string& label, bool selected, Msg message, const Palette& palette,
                                 float scale) {
  return element::Ui<Msg>::button(
             element::Ui<Msg>::text(ui_text::fixed_text(label)).size(11 * scale).line_height(1.3f))
      .padding(Padding{8 * scale, 4 * scale, 8 * scale, 4 * scale})
      .style(palette_choice_chip_style(palette, scale, selected))
      .on_press(std::move(message));
}

template <class Msg>
Element<Msg> font_chip_button(std::string label, Msg message, const Palette& palette, float scale) {
  return element::Ui<Msg>::button(element::Ui<Msg>::text(std::move(label)).size(11 * scale).line_height(1.3f))
      .padding(Padding{2 * scale, 4 * scale, 2 * scale, 4 * scale})
      .style(widget_style::chip_button_style(
          palette.color(ThemeSlot::bg_input), palette.color(ThemeSlot::text_disabled),
          palette.color(ThemeSlot::hover), palette.color(ThemeSlot::text_primary),
          palette.color(ThemeSlot::border), 4 * scale))
      .on_press(std::move(message));
}

// "Claude", "Codex" or "OpenCode" on a project row.
template <class Msg>
Element<Msg> agent_launch_chip(std::string label, Msg message, const Palette& palette, float scale) {
  return element::Ui<Msg>::button(element::Ui<Msg>::text(std::move(label))
                                      .size(9 * scale)
                                      .line_height(1.3f)
                                      .color(palette.color(ThemeSlot::text_secondary)))
      .padding(Padding{2 * scale, 4 * scale, 2 * scale, 4 * scale})
      .style(widget_style::agent_chip_style(palette.color(ThemeSlot::hover),
                                            palette.color(ThemeSlot::bg_elevated),
                                            palette.color(ThemeSlot::border_subtle), scale))
      .on_press(std::move(message));
}

// One checklist row: a checkbox with box 11 × scale and the icon font's check mark; toggling
// hands the new state to `on_toggle`.
template <class Msg>
Element<Msg> checklist_item(const std::string& text, bool checked, float text_size, float scale,
                            element::InlineFunction<Msg(bool)> on_toggle) {
  Element<Msg> box = element::Ui<Msg>::checkbox(ui_text::localized_text(text), checked)
                         .size(text_size)
                         .line_height(1.3f)
                         .on_toggle(std::move(on_toggle));
  box.template props_as<element::CheckboxProps>()->box_size = 11 * scale;
  return box;
}

}  // namespace velbrin::shared_widgets
