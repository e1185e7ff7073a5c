#include "panes/open_confirmation_view.h"

#include "app_runtime/dialog_buttons.h"
#include "panes/file_open_messages.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

constexpr Padding kButtonPadding{2, 8, 2, 8};

AppElement translated(std::string_view english, float size, Color colour) {
  return label(ui_text::localized_text(std::string(english)), size, colour);
}

}  // namespace

AppElement open_confirmation_view(const app::PendingOpenFile& pending, const theme::ThemeTokens& palette) {
  const Color primary = palette.color(ThemeSlot::text_primary);
  // The labels take their buttons' text colours, which each style picks to read on its fill.
  AppElement cancel = ui::button(fixed_button_label("Cancel", 10))
                          .padding(kButtonPadding)
                          .style(dialog_secondary_style(palette))
                          .on_press(app::CancelOpenFile{})
                          .id("open-file-cancel");
  AppElement open = ui::button(fixed_button_label("Open anyway", 10))
                        .padding(kButtonPadding)
                        .style(primary_button_style(palette))
                        .on_press(app::OpenFileAnyway{})
                        .id("open-file-anyway");
  AppElement buttons = ui::row(ui::horizontal_space(), std::move(cancel), std::move(open)).spacing(4);
  AppElement card =
      ui::container(ui::column(translated("Open this file?", 13, primary), label(pending.title, 11, primary),
                               label(pending.message, 10, palette.color(ThemeSlot::text_secondary)),
                               std::move(buttons))
                        .spacing(8)
                        .padding(16))
          .width(440)
          .style(widget_style::plain_card_style(palette.color(ThemeSlot::bg_surface),
                                                palette.color(ThemeSlot::border), 1, 8))
          .id("open-file-confirmation");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CancelOpenFile{}, palette,
                                                      Padding{});
}

}  // namespace velbrin::view
