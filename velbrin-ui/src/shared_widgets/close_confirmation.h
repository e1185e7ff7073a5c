/*
 * Builds a modal question: a fixed-width card with a title and a detail line above a row of two
 * buttons, which modal_frame then centres over a dimmed backdrop. close_confirmation_view supplies
 * the wording for quitting and forwards the rest to question_dialog_view. Nothing is kept between
 * calls; the answer reaches the caller only as one of the two messages it passed in.
 */
#pragma once

// The dialogs that ask before something closes: the application, a pane with a running program.

#include <string>

#include "element/builders.h"
#include "shared_widgets/view_widgets.h"
#include "theme/tokens.h"
#include "ui_text/interface_language.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::shared_widgets {

// A dialog that asks one question: a title, a line saying what is at stake, "Cancel" and the
// button that goes ahead. A press beside the card cancels, as "Cancel" does; only the second
// button confirms. The texts arrive translated.
template <class Msg>
Element<Msg> question_dialog_view(std::string title, std::string detail, std::string confirm_label,
                                  Msg confirm, Msg cancel, const Palette& palette) {
  using ui = element::Ui<Msg>;
  // Title, detail and both button labels go through this helper, so they share one line height and
  // differ only in size and colour.
  auto label = [](std::string text, float size, Color colour) {
    return ui::text(std::move(text)).size(size).line_height(1.3f).color(colour);
  };
  const Padding button_padding{2, 8, 2, 8};
  // `cancel` is copied here, not moved, because the backdrop at the end emits the same message;
  // moving it would leave modal_frame a moved-from value.
  Element<Msg> cancel_button =
      ui::button(label(ui_text::localized_text("Cancel"), 11, palette.color(ThemeSlot::text_primary)))
          .padding(button_padding)
          .style(widget_style::three_fill_outline_button_style(
              palette.color(ThemeSlot::hover), palette.color(ThemeSlot::pressed),
              palette.color(ThemeSlot::bg_input), palette.color(ThemeSlot::text_primary),
              palette.color(ThemeSlot::border), 1))
          .on_press(cancel);
  Element<Msg> confirm_button =
      ui::button(label(std::move(confirm_label), 11, palette.color(ThemeSlot::text_on_selection)))
          .padding(button_padding)
          .style(widget_style::hover_swap_button_style(palette.color(ThemeSlot::accent_hover),
                                                       palette.color(ThemeSlot::accent),
                                                       palette.color(ThemeSlot::text_on_selection), 1))
          .on_press(std::move(confirm));
  // The container spans the width the card offers, so that the end alignment can push both buttons
  // to the right.
  Element<Msg> buttons =
      ui::container(ui::row(std::move(cancel_button), std::move(confirm_button)).spacing(4))
          .width(Length::fill())
          .align_x(element::Align::end);
  Element<Msg> card =
      ui::container(ui::column(label(std::move(title), 12, palette.color(ThemeSlot::text_primary)),
                               label(std::move(detail), 11, palette.color(ThemeSlot::text_secondary)),
                               std::move(buttons))
                        .spacing(12))
          .width(440)
          .padding(16)
          .style(widget_style::plain_card_style(palette.color(ThemeSlot::bg_surface),
                                                palette.color(ThemeSlot::border), 1, 8));
  // `cancel` is given up only here, after the button took its copy. The empty Padding adds no
  // margin around the centred card.
  return modal_frame(std::move(card), std::move(cancel), palette, Padding{});
}

// The three texts are looked up on each call, since question_dialog_view expects them already
// translated.
template <class Msg>
Element<Msg> close_confirmation_view(Msg confirm, Msg cancel, const Palette& palette) {
  return question_dialog_view(
      ui_text::localized_text("Close Velbrin?"),
      ui_text::localized_text("All running sessions will be closed gracefully before Velbrin exits."),
      ui_text::localized_text("Close Velbrin"), std::move(confirm), std::move(cancel), palette);
}

}  // namespace velbrin::shared_widgets
