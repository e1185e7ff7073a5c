#include "live_share/join_dialog_view.h"

#include <algorithm>

#include "app_runtime/dialog_buttons.h"
#include "live_share/messages.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

using Palette = theme::ThemeTokens;

AppElement secondary_button(std::string_view english, const Palette& p) {
  return ui::button(fixed_button_label(english, 13))
      .padding(Padding::symmetric(4, 8))
      .style(secondary_button_style(p));
}

AppElement invite_block(const app::JoinDialog& dialog, const Palette& p) {
  AppElement input =
      shared_widgets::text_input_field<app::AppMessage>("velbrin://join?...", dialog.invite_text)
          .secure()
          .padding(4)
          .id("velbrin-live-share-invite-input");
  if (!join_busy(dialog))
    input = std::move(input).on_input(
        [](std::string text) { return app::AppMessage(app::JoinInviteChanged{std::move(text)}); });
  if (join_enabled(dialog)) input = std::move(input).on_submit(app::SubmitJoinInvite{});
  const bool typed_join = dialog.connecting && !dialog.joining_room;
  AppElement join = secondary_button(typed_join ? "Connecting..." : "Join", p);
  if (join_enabled(dialog)) join = std::move(join).on_press(app::SubmitJoinInvite{});
  return ui::column(fixed_label("CONNECT WITH INVITE", 9, p.color(ThemeSlot::text_muted)),
                    ui::row(std::move(input), std::move(join)).spacing(4).align_y(element::Align::center),
                    fixed_label("Paste a complete invite. The access token and encryption key stay hidden.",
                                9, p.color(ThemeSlot::text_muted)))
      .spacing(2);
}

ui_text::LiveShareAvailability availability_of(const app::RecentShareStatus& status) {
  using S = app::RecentShareState;
  switch (status.state) {
    case S::Checking:
      return ui_text::LiveShareChecking{};
    case S::Available:
      return ui_text::LiveShareAvailable{};
    case S::Connected:
      return ui_text::LiveShareConnected{};
    case S::Unavailable:
      return ui_text::LiveShareUnavailable{status.reason};
    case S::Undetermined:
      return ui_text::LiveShareNotVerified{status.reason};
    case S::Joining:
      break;
  }
  return ui_text::LiveShareConnecting{};
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

std::string details_line(const stores::RecentLiveShare& record) {
  std::string line;
  for (const std::string* part : {&record.tool, &record.host_label, &record.project_path}) {
    if (blank(*part)) continue;
    if (!line.empty()) line += " \u00B7 ";
    line += *part;
  }
  return ui_text::truncate_with_ellipsis(line, 86);
}

AppElement recent_row(const app::RecentShareRow& row, bool busy, const Palette& p, ui_text::FileTime now) {
  const ui_text::LiveShareConnectionLabel look =
      ui_text::live_share_connection_label(availability_of(row.status));
  const stores::RecentLiveShare& record = row.record;
  const std::string connected = ui_text::last_connected_label(
      static_cast<std::uint64_t>(std::max<std::int64_t>(record.connected_at_ms, 0)), now);
  const std::string broker_line =
      blank(record.broker_host)
          ? connected
          : ui_text::truncate_with_ellipsis(record.broker_host, 38) + " \u00B7 " + connected;
  AppElement left =
      ui::row(
          shared_widgets::status_dot<app::AppMessage>(look.tone, p, 1),
          ui::column(
              label(ui_text::truncate_with_ellipsis(record.title, 58), 11, p.color(ThemeSlot::text_primary))
                  .width(Length::fill()),
              label(details_line(record), 10, p.color(ThemeSlot::text_secondary)).width(Length::fill()),
              label(broker_line, 9, p.color(ThemeSlot::text_muted)).width(Length::fill()))
              .spacing(2)
              .width(Length::fill()))
          .spacing(4)
          .align_y(element::Align::center)
          .width(Length::fill());
  AppElement action = ui::button(fixed_button_label(look.action, 10))
                          .padding(Padding::symmetric(2, 4))
                          .style(secondary_button_style(p));
  if (look.action_offered && !busy) action = std::move(action).on_press(app::JoinSavedInvite{record.room_id});
  AppElement forget = ui::button(fixed_button_label("Forget", 10))
                          .padding(Padding::symmetric(2, 4))
                          .style(widget_style::ghost_button_style(
                              element::with_alpha(p.color(ThemeSlot::error), 0.45f),
                              p.color(ThemeSlot::text_disabled), p.color(ThemeSlot::text_muted), 1));
  if (!busy) forget = std::move(forget).on_press(app::ForgetSavedInvite{record.room_id});
  AppElement right =
      ui::column(label(ui_text::truncate_with_ellipsis(look.status, 36), 9,
                       shared_widgets::status_dot_color(look.tone, p)),
                 ui::row(std::move(action), std::move(forget)).spacing(2).align_y(element::Align::center))
          .spacing(2)
          .align_x(element::Align::end);
  return ui::container(ui::row(std::move(left), std::move(right)).spacing(4).align_y(element::Align::center))
      .width(Length::fill())
      .padding(4)
      .style(widget_style::bordered_card_style(p.color(ThemeSlot::bg_input),
                                               p.color(ThemeSlot::border_subtle), 1));
}

AppElement recent_block(const app::JoinDialog& dialog, const Palette& p, ui_text::FileTime now) {
  const bool busy = join_busy(dialog);
  const bool can_refresh = !dialog.rows.empty() && !busy;
  AppElement refresh = ui::button(button_label("\u21BB " + ui_text::fixed_text("Refresh"), 10))
                           .padding(Padding::symmetric(2, 4))
                           .style(widget_style::ghost_button_style(p.color(ThemeSlot::hover),
                                                                   p.color(ThemeSlot::text_disabled),
                                                                   p.color(ThemeSlot::text_secondary), 1));
  if (can_refresh) refresh = std::move(refresh).on_press(app::RecheckSavedInvites{});
  AppElement list = ui::space();
  if (dialog.rows.empty()) {
    list =
        ui::container(
            ui::column(fixed_label("No recent live sessions", 11, p.color(ThemeSlot::text_secondary)),
                       fixed_label("Sessions appear here after a successful join.", 10,
                                   p.color(ThemeSlot::text_muted)))
                .spacing(2))
            .width(Length::fill())
            .padding(8)
            .style(widget_style::bordered_card_style(element::with_alpha(p.color(ThemeSlot::bg_input), 0.55f),
                                                     p.color(ThemeSlot::border_subtle), 1));
  } else {
    std::vector<AppElement> rows;
    for (const app::RecentShareRow& row : dialog.rows) rows.push_back(recent_row(row, busy, p, now));
    const float height = dialog.rows.size() >= 4 ? 328.0f : 82.0f * static_cast<float>(dialog.rows.size());
    list = ui::scrollable(ui::column(std::move(rows)).spacing(2)).height(height).width(Length::fill());
  }
  return ui::column(ui::row(ui::container(fixed_label("RECENT SESSIONS", 9, p.color(ThemeSlot::text_muted)))
                                .width(Length::fill()),
                            std::move(refresh))
                        .align_y(element::Align::center),
                    std::move(list))
      .spacing(2);
}

AppElement error_box(const std::string& error, const Palette& p) {
  const Color colour = p.color(ThemeSlot::error);
  return ui::container(ui::column(fixed_label("COULDN'T JOIN SESSION", 9, colour),
                                  label(error, 10, p.color(ThemeSlot::text_primary)))
                           .spacing(2))
      .width(Length::fill())
      .padding(4)
      .style(widget_style::bordered_card_style(element::with_alpha(colour, 0.10f),
                                               element::with_alpha(colour, 0.55f), 1));
}

// What the saved invites are kept in.
std::string_view saved_invites_note(const app::JoinDialog& dialog) {
  return dialog.invites_kept_in_memory
             ? "No credential store answers: saved invites are kept only until Velbrin closes."
             : "Saved invites are protected by your operating-system credential store.";
}

}  // namespace

bool join_busy(const app::JoinDialog& dialog) {
  return dialog.connecting || std::ranges::any_of(dialog.rows, [](const app::RecentShareRow& row) {
           return row.status.state == app::RecentShareState::Joining;
         });
}

bool join_enabled(const app::JoinDialog& dialog) { return !join_busy(dialog) && !blank(dialog.invite_text); }

AppElement live_share_join_dialog(const app::JoinDialog& dialog, const Palette& p, ui_text::FileTime now) {
  std::vector<AppElement> blocks;
  blocks.push_back(
      ui::column(fixed_label("Join live session", 13, p.color(ThemeSlot::text_primary)),
                 fixed_label("Connect with a new invite or return to a session you joined before.", 10,
                             p.color(ThemeSlot::text_secondary)))
          .spacing(2));
  blocks.push_back(invite_block(dialog, p));
  blocks.push_back(recent_block(dialog, p, now));
  if (dialog.error) blocks.push_back(error_box(*dialog.error, p));
  blocks.push_back(
      ui::row(ui::container(fixed_label(saved_invites_note(dialog), 9, p.color(ThemeSlot::text_muted)))
                  .width(Length::fill()),
              secondary_button("Close", p).on_press(app::CloseJoinDialog{}))
          .spacing(8)
          .align_y(element::Align::center));
  AppElement card = ui::container(ui::column(std::move(blocks)).spacing(12).padding(16))
                        .width(700)
                        .style(widget_style::plain_card_style(p.color(ThemeSlot::bg_surface),
                                                              p.color(ThemeSlot::border), 1, 8))
                        .id("live-share-join-dialog");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseJoinDialog{}, p, Padding{});
}

}  // namespace velbrin::view
