#pragma once

// One entry of a provider's model list: the name part makes the model the default when pressed,
// the "×" part removes it. The two halves meet without a gap and read as one rounded chip.

#include <string>

#include "element/builders.h"
#include "theme/tokens.h"

namespace velbrin::shared_widgets {

inline element::ButtonStyleFn chip_half_style(element::Color background, element::Color text,
                                              element::Color border, element::Radius radius) {
  return [=](element::ButtonStatus) {
    return element::ButtonStyle{background, text, element::Border{border, 1, radius}};
  };
}

template <class Msg>
element::Element<Msg> model_chip(const std::string& name, bool is_default, Msg make_default, Msg remove,
                                 const theme::ThemeTokens& palette) {
  using ui = element::Ui<Msg>;
  using element::Padding;
  using theme::ThemeSlot;
  const element::Color name_colour =
      palette.color(is_default ? ThemeSlot::accent : ThemeSlot::text_secondary);
  const element::Color name_background = is_default
                                             ? element::with_alpha(palette.color(ThemeSlot::accent), 0.15f)
                                             : palette.color(ThemeSlot::bg_surface);
  const element::Color border = palette.color(ThemeSlot::border_subtle);
  const element::Color error = palette.color(ThemeSlot::error);
  element::Element<Msg> name_part =
      ui::button(ui::text(is_default ? "\u2605 " + name : name).size(9).line_height(1.3f).color(name_colour))
          .padding(Padding{2, 4, 2, 8})
          .style(chip_half_style(name_background, name_colour, border, element::Radius{{3, 0, 0, 3}}))
          .on_press(std::move(make_default));
  element::Element<Msg> remove_part = ui::button(ui::text("\u00d7").size(9).line_height(1.3f).color(error))
                                          .padding(Padding{2, 8, 2, 4})
                                          .style(chip_half_style(palette.color(ThemeSlot::bg_surface), error,
                                                                 border, element::Radius{{0, 3, 3, 0}}))
                                          .on_press(std::move(remove));
  return ui::row(std::move(name_part), std::move(remove_part)).spacing(0);
}

}  // namespace velbrin::shared_widgets
