/*
 * Builds a form row from two containers: a size 10 label in the secondary text colour, and a
 * control that fills the remaining width.
 */
#include "runtime/view_element.h"

namespace velbrin::runtime {

AppElement labelled_row(float label_width, std::string_view english, AppElement control,
                        const theme::ThemeTokens& theme) {
  return ui::row(ui::container(fixed_label(english, 10, theme.color(ThemeSlot::text_secondary)))
                     .width(label_width),
                 ui::container(std::move(control)).width(Length::fill()))
      .spacing(8)
      .align_y(element::Align::center);
}

}  // namespace velbrin::runtime
