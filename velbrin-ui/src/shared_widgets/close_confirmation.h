#pragma once

// The dialog that asks before the application closes.

#include "element/builders.h"
#include "shared_widgets/view_widgets.h"
#include "theme/tokens.h"
#include "ui_text/interface_language.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::shared_widgets {

// A press beside the card cancels, as "Cancel" does; only "Close Velbrin" confirms.
template <class Msg>
Element<Msg> close_confirmation_view(Msg confirm, Msg cancel, const Palette& palette) {
  using ui = element::Ui<Msg>;
  auto label = [](const char* english, float size, Color colour) {
    return ui::text(ui_text::localized_text(english)).size(size).line_height(1.3f).color(colour);
  };
  const Padding button_padding{2, 8, 2, 8};
  Element<Msg> cancel_button =
      ui::button(label("Cancel", 11, palette.color(ThemeSlot::text_primary)))
          .padding(button_padding)
          .style(widget_style::three_fill_outline_button_style(
              palette.color(ThemeSlot::hover), palette.color(ThemeSlot::pressed),
              palette.color(ThemeSlot::bg_input), palette.color(ThemeSlot::text_primary),
              palette.color(ThemeSlot::border), 1))
          .on_press(cancel);
  Element<Msg> confirm_button =
      ui::button(label("Close Velbrin", 11, palette.color(ThemeSlot::text_on_selection)))
          .padding(button_padding)
          .style(widget_style::hover_swap_button_style(palette.color(ThemeSlot::accent_hover),
                                                       palette.color(ThemeSlot::accent),
                                                       palette.color(ThemeSlot::text_on_selection), 1))
          .on_press(std::move(confirm));
  Element<Msg> buttons =
      ui::container(ui::row(std::move(cancel_button), std::move(confirm_button)).spacing(4))
          .width(Length::fill())
          .align_x(element::Align::end);
  Element<Msg> card =
      ui::container(ui::column(label("Close Velbrin?", 12, palette.color(ThemeSlot::text_primary)),
                               label("All running sessions will be closed gracefully before Velbrin exits.",
                                     11, palette.color(ThemeSlot::text_secondary)),
                               std::move(buttons))
                        .spacing(12))
          .width(440)
          .padding(16)
          .style(widget_style::plain_card_style(palette.color(ThemeSlot::bg_surface),
                                                palette.color(ThemeSlot::border), 1, 8));
  return modal_frame(std::move(card), std::move(cancel), palette, Padding{});
}

}  // namespace velbrin::shared_widgets
