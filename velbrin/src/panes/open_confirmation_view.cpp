/*
 * Builds the modal card for a waiting file out of its stored title and message and the theme's
 * colours. It keeps no state of its own: the buttons and the frame send CancelOpenFile or
 * OpenFileAnyway, the same two messages open_question_key gives for Escape and Enter, so pointer
 * and keyboard reach the same handling.
 */
#include "panes/open_confirmation_view.h"

#include "panes/file_open_messages.h"
#include "runtime/dialog_buttons.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"

namespace velbrin::panes {
namespace {

constexpr element::Padding kButtonPadding{2, 8, 2, 8};

// Only the card's heading passes through here; pending.title and pending.message go straight to a
// label, as they arrive.
runtime::AppElement translated(std::string_view english, float size, element::Color colour) {
  return runtime::label(ui_text::localized_text(std::string(english)), size, colour);
}

}  // namespace

runtime::AppElement open_confirmation_view(const runtime::PendingOpenFile& pending,
                                           const theme::ThemeTokens& palette) {
  const element::Color primary = palette.color(theme::ThemeSlot::text_primary);
  // The labels take their buttons' text colours, which each style picks to read on its fill.
  runtime::AppElement cancel = runtime::ui::button(runtime::fixed_button_label("Cancel", 10))
                                   .padding(kButtonPadding)
                                   .style(runtime::dialog_secondary_style(palette))
                                   .on_press(CancelOpenFile{})
                                   .id("open-file-cancel");
  runtime::AppElement open = runtime::ui::button(runtime::fixed_button_label("Open anyway", 10))
                                 .padding(kButtonPadding)
                                 .style(runtime::primary_button_style(palette))
                                 .on_press(OpenFileAnyway{})
                                 .id("open-file-anyway");
  // The leading space takes the width left over in the row, which pushes both buttons to the
  // card's right edge.
  runtime::AppElement buttons =
      runtime::ui::row(runtime::ui::horizontal_space(), std::move(cancel), std::move(open)).spacing(4);
  runtime::AppElement card =
      runtime::ui::container(
          runtime::ui::column(
              translated("Open this file?", 13, primary), runtime::label(pending.title, 11, primary),
              runtime::label(pending.message, 10, palette.color(theme::ThemeSlot::text_secondary)),
              std::move(buttons))
              .spacing(8)
              .padding(16))
          .width(440)
          .style(widget_style::plain_card_style(palette.color(theme::ThemeSlot::bg_surface),
                                                palette.color(theme::ThemeSlot::border), 1, 8))
          .id("open-file-confirmation");
  // The frame gets the same message as the Cancel button, so leaving the card either way drops the
  // question alike.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CancelOpenFile{}, palette,
                                                          element::Padding{});
}

}  // namespace velbrin::panes
