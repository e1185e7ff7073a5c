#pragma once

// One entry of a provider's model list: the name part makes the model the default when pressed,
// the "×" part removes it. The two halves meet without a gap and read as one rounded chip.

#include <string>

#include "element/builders.h"
#include "theme/tokens.h"
#include "widget_style/button_styles.h"

namespace velbrin::shared_widgets {

template <class Msg>
element::Element<Msg> model_chip(const std::string& name, bool is_default, Msg make_default, Msg remove,
                                 const theme::ThemeTokens& palette) {
  using ui = element::Ui<Msg>;
  using element::Padding;
  using theme::ThemeSlot;
  const element::Color accent = palette.color(ThemeSlot::accent);
  const element::Color surface = palette.color(ThemeSlot::bg_surface);
  const element::Color secondary = palette.color(ThemeSlot::text_secondary);
  const element::Color border = palette.color(ThemeSlot::border_subtle);
  const element::Color error = palette.color(ThemeSlot::error);
  element::Element<Msg> name_part =
      ui::button(ui::text(is_default ? "\u2605 " + name : name)
                     .size(9)
                     .line_height(1.3f)
                     .color(is_default ? accent : secondary))
          .padding(Padding{2, 4, 2, 8})
          .style(widget_style::segment_left_style(element::with_alpha(accent, 0.15f), accent, surface,
                                                  secondary, border, 1, is_default))
          .on_press(std::move(make_default));
  element::Element<Msg> remove_part = ui::button(ui::text("\u00d7").size(9).line_height(1.3f).color(error))
                                          .padding(Padding{2, 8, 2, 4})
                                          .style(widget_style::segment_right_style(surface, error, border, 1))
                                          .on_press(std::move(remove));
  return ui::row(std::move(name_part), std::move(remove_part)).spacing(0);
}

}  // namespace velbrin::shared_widgets
