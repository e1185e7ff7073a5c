/*
 * Builds the join dialog's card from the dialog state and the palette, and keeps no state of its
 * own. live_share_join_dialog stacks the heading, the invite block, the recent block, an error box
 * when there is an error, and the closing row, then wraps them in a modal frame. What the user
 * does comes back as app messages: JoinInviteChanged for typing, SubmitJoinInvite for joining and
 * CloseJoinDialog for leaving. join_enabled decides whether submitting is possible, for the field
 * and the button alike.
 */
#include "view/join_dialog_view.h"

#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

using element::Border;
using element::ButtonStatus;
using element::ButtonStyle;
using element::Radius;
using Palette = theme::ThemeTokens;

// Picks the fill and the text colour separately: a disabled button keeps the resting bg_input fill
// and differs only in its text colour. The border is the same in every status.
ButtonStyle secondary_look(ButtonStatus status, const Palette& p) {
  const ThemeSlot fill = status == ButtonStatus::hovered   ? ThemeSlot::hover
                         : status == ButtonStatus::pressed ? ThemeSlot::pressed
                                                           : ThemeSlot::bg_input;
  const ThemeSlot text =
      status == ButtonStatus::disabled ? ThemeSlot::text_disabled : ThemeSlot::text_primary;
  return ButtonStyle{.background = p.color(fill),
                     .text_color = p.color(text),
                     .border = Border{p.color(ThemeSlot::border), 1, Radius::all(4)}};
}

// The palette is copied into the style lambda, so the button's style doesn't depend on how long
// the caller's reference stays valid.
AppElement secondary_button(std::string_view english, const Palette& p) {
  return ui::button(fixed_label(english, 13, p.color(ThemeSlot::text_primary)))
      .padding(Padding::symmetric(4, 8))
      .style(element::ButtonStyleFn([p](ButtonStatus s) { return secondary_look(s, p); }));
}

AppElement invite_block(const app::JoinDialog& dialog, const Palette& p) {
  AppElement input =
      shared_widgets::text_input_field<app::AppMessage>("velbrin://join?...", dialog.invite_text)
          .secure()
          .padding(4)
          .id("velbrin-live-share-invite-input");
  // While a join runs the field gets no input handler, so typing sends no message that would
  // change the invite being used.
  if (!dialog.connecting)
    input = std::move(input).on_input(
        [](std::string text) { return app::AppMessage(app::JoinInviteChanged{std::move(text)}); });
  // A blank invite or a running join leaves the field without a submit message, by the same test
  // that decides the button's press below.
  if (join_enabled(dialog)) input = std::move(input).on_submit(app::SubmitJoinInvite{});
  // The label follows connecting alone, so with a blank invite the button still reads "Join" but
  // has no message to send.
  AppElement join = secondary_button(dialog.connecting ? "Connecting..." : "Join", p);
  if (join_enabled(dialog)) join = std::move(join).on_press(app::SubmitJoinInvite{});
  return ui::column(fixed_label("CONNECT WITH INVITE", 9, p.color(ThemeSlot::text_muted)),
                    ui::row(std::move(input), std::move(join)).spacing(4).align_y(element::Align::center),
                    fixed_label("Paste a complete invite. The access token and encryption key stay hidden.",
                                9, p.color(ThemeSlot::text_muted)))
      .spacing(2);
}

// The recent sessions; saved invites are not listed yet, so the list is always empty.
AppElement recent_block(const Palette& p) {
  AppElement refresh =
      ui::button(label("\u21BB " + ui_text::fixed_text("Refresh"), 10, p.color(ThemeSlot::text_disabled)))
          .padding(Padding::symmetric(2, 4))
          .style(widget_style::ghost_button_style(p.color(ThemeSlot::hover),
                                                  p.color(ThemeSlot::text_disabled),
                                                  p.color(ThemeSlot::text_secondary), 1));
  AppElement empty =
      ui::container(ui::column(fixed_label("No recent live sessions", 11, p.color(ThemeSlot::text_secondary)),
                               fixed_label("Sessions appear here after a successful join.", 10,
                                           p.color(ThemeSlot::text_muted)))
                        .spacing(2))
          .width(Length::fill())
          .padding(8)
          .style(widget_style::plain_card_style(element::with_alpha(p.color(ThemeSlot::bg_input), 0.55f),
                                                p.color(ThemeSlot::border_subtle), 1, 4));
  return ui::column(ui::row(ui::container(fixed_label("RECENT SESSIONS", 9, p.color(ThemeSlot::text_muted)))
                                .width(Length::fill()),
                            std::move(refresh))
                        .align_y(element::Align::center),
                    std::move(empty))
      .spacing(2);
}

AppElement error_box(const std::string& error, const Palette& p) {
  // One colour serves the heading, the fill at 0.10 alpha and the border at 0.55, so the whole box
  // follows the theme's error slot.
  const Color colour = p.color(ThemeSlot::error);
  return ui::container(ui::column(fixed_label("COULDN'T JOIN SESSION", 9, colour),
                                  label(error, 10, p.color(ThemeSlot::text_primary)))
                           .spacing(2))
      .width(Length::fill())
      .padding(4)
      .style(widget_style::plain_card_style(element::with_alpha(colour, 0.10f),
                                            element::with_alpha(colour, 0.55f), 1, 4));
}

}  // namespace

// find_first_not_of gives npos for empty text as well as for text made only of the listed
// characters. An empty field and one holding two spaces both leave joining disabled, while a space
// followed by "x" enables it unless a join is running.
bool join_enabled(const app::JoinDialog& dialog) {
  return !dialog.connecting && dialog.invite_text.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
}

AppElement live_share_join_dialog(const app::JoinDialog& dialog, const Palette& p) {
  std::vector<AppElement> blocks;
  blocks.push_back(
      ui::column(fixed_label("Join live session", 13, p.color(ThemeSlot::text_primary)),
                 fixed_label("Connect with a new invite or return to a session you joined before.", 10,
                             p.color(ThemeSlot::text_secondary)))
          .spacing(2));
  blocks.push_back(invite_block(dialog, p));
  blocks.push_back(recent_block(p));
  // Without an error nothing is pushed, so the column has no empty block where the box would be.
  if (dialog.error) blocks.push_back(error_box(*dialog.error, p));
  blocks.push_back(
      ui::row(
          ui::container(fixed_label("Saved invites are protected by your operating-system credential store.",
                                    9, p.color(ThemeSlot::text_muted)))
              .width(Length::fill()),
          secondary_button("Close", p).on_press(app::CloseJoinDialog{}))
          .spacing(8)
          .align_y(element::Align::center));
  AppElement card = ui::container(ui::column(std::move(blocks)).spacing(12).padding(16))
                        .width(700)
                        .style(widget_style::plain_card_style(p.color(ThemeSlot::bg_surface),
                                                              p.color(ThemeSlot::border), 1, 8))
                        .id("live-share-join-dialog");
  // The frame gets the same message as the Close button, so both ways out are handled alike by the
  // app.
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseJoinDialog{}, p, Padding{});
}

}  // namespace velbrin::view
