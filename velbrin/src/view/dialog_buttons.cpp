#include "view/dialog_buttons.h"

namespace velbrin::view {

using theme::ThemeSlot;

element::ButtonStyle dialog_secondary_look(element::ButtonStatus status, const theme::ThemeTokens& palette) {
  const ThemeSlot fill = status == element::ButtonStatus::hovered   ? ThemeSlot::hover
                         : status == element::ButtonStatus::pressed ? ThemeSlot::pressed
                                                                    : ThemeSlot::bg_input;
  return element::ButtonStyle{
      .background = palette.color(fill),
      .text_color = palette.color(ThemeSlot::text_primary),
      .border = element::Border{palette.color(ThemeSlot::border), 1, element::Radius::all(4)}};
}

}  // namespace velbrin::view
