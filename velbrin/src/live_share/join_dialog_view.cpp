/*
 * Builds the join dialog's element tree from a JoinDialog on each call and keeps no state of its
 * own. The view changes nothing itself: presses and edits become messages such as SubmitJoinInvite
 * or JoinSavedInvite, and a new look comes from calling it again with changed dialog data.
 * live_share_join_dialog stacks the blocks, and join_busy and join_enabled decide which controls
 * get a handler. A control that must not act is still drawn, but without its message. Callers pass
 * the current time in, so the rows of one drawing share the same clock.
 */
#include "live_share/join_dialog_view.h"

#include <algorithm>

#include "live_share/messages.h"
#include "runtime/dialog_buttons.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::live_share {
namespace {

using Palette = theme::ThemeTokens;

// Returns the button without a press message, so the caller decides whether it acts: the Join
// button gets one only when joining is possible, while Close gets one each time.
runtime::AppElement secondary_button(std::string_view english, const Palette& p) {
  return runtime::ui::button(runtime::fixed_button_label(english, 13))
      .padding(element::Padding::symmetric(4, 8))
      .style(runtime::secondary_button_style(p));
}

// Handlers are attached step by step, because each depends on the dialog's state. While a join
// runs the input has neither an edit nor a submit message, so the shown invite stays as it was
// when the join began.
runtime::AppElement invite_block(const JoinDialog& dialog, const Palette& p) {
  runtime::AppElement input =
      shared_widgets::text_input_field<runtime::AppMessage>("velbrin://join?...", dialog.invite_text)
          .secure()
          .padding(4)
          .id("velbrin-live-share-invite-input");
  // Editing depends on join_busy alone and not on join_enabled: an empty input must still accept
  // text, or no invite could ever be entered.
  if (!join_busy(dialog))
    input = std::move(input).on_input(
        [](std::string text) { return runtime::AppMessage(JoinInviteChanged{std::move(text)}); });
  // Submitting from the input follows the same condition as the Join button below and sends the
  // same message, so the two ways cannot drift apart.
  if (join_enabled(dialog)) input = std::move(input).on_submit(SubmitJoinInvite{});
  // A join from a recent session sets joining_room. In that case this button keeps the text
  // "Join", though without a press message, and "Connecting..." appears here only for an invite
  // taken from the input.
  const bool typed_join = dialog.connecting && !dialog.joining_room;
  runtime::AppElement join = secondary_button(typed_join ? "Connecting..." : "Join", p);
  if (join_enabled(dialog)) join = std::move(join).on_press(SubmitJoinInvite{});
  return runtime::ui::column(
             runtime::fixed_label("CONNECT WITH INVITE", 9, p.color(theme::ThemeSlot::text_muted)),
             runtime::ui::row(std::move(input), std::move(join)).spacing(4).align_y(element::Align::center),
             runtime::fixed_label("Paste a complete invite. The access token and encryption key stay hidden.",
                                  9, p.color(theme::ThemeSlot::text_muted)))
      .spacing(2);
}

// Turns a row's status into the form the label helper takes. Only Unavailable and Undetermined
// hand on a reason text; the other states are told by their type alone.
ui_text::LiveShareAvailability availability_of(const RecentShareStatus& status) {
  using S = RecentShareState;
  // Joining leaves the switch and reaches the return below it, which also gives the function a
  // result on every path. With no default case, compilers that warn about unhandled enumerators
  // can point here when a state is added.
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

// Empty text counts as blank too, since the search finds nothing. Only the listed ASCII characters
// are white space here; a no-break space, for example, counts as text.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

// Joins the parts that are not blank and shortens the whole line, not each part. With tool "abc",
// a blank host label and path "/src/app" the result is "abc · /src/app"; with three blank parts it
// is empty.
std::string details_line(const stores::RecentLiveShare& record) {
  std::string line;
  for (const std::string* part : {&record.tool, &record.host_label, &record.project_path}) {
    if (blank(*part)) continue;
    // The separator goes in only once something stands before it, so a skipped part leaves neither
    // a leading nor a doubled dot.
    if (!line.empty()) line += " \u00B7 ";
    line += *part;
  }
  return ui_text::truncate_with_ellipsis(line, 86);
}

// Draws one saved session. The connection label made from the row's status supplies the dot's
// tone, the status text, the action's wording and whether that action is offered. `busy` speaks
// for the whole dialog, so a join of one room also takes the press messages from the other rows.
runtime::AppElement recent_row(const RecentShareRow& row, bool busy, const Palette& p,
                               ui_text::FileTime now) {
  const ui_text::LiveShareConnectionLabel look =
      ui_text::live_share_connection_label(availability_of(row.status));
  const stores::RecentLiveShare& record = row.record;
  // The stored time is signed but the label takes an unsigned one. Raising negative values to 0
  // first matters: -1 cast directly would become 18446744073709551615, a time far in the future.
  const std::string connected = ui_text::last_connected_label(
      static_cast<std::uint64_t>(std::max<std::int64_t>(record.connected_at_ms, 0)), now);
  // Only the host is shortened, before the time is added, so a long host name cannot push the
  // "last connected" part out of the text. A blank host leaves the time alone, without a
  // separator.
  const std::string broker_line =
      blank(record.broker_host)
          ? connected
          : ui_text::truncate_with_ellipsis(record.broker_host, 38) + " \u00B7 " + connected;
  runtime::AppElement left =
      runtime::ui::row(shared_widgets::status_dot<runtime::AppMessage>(look.tone, p, 1),
                       runtime::ui::column(
                           runtime::label(ui_text::truncate_with_ellipsis(record.title, 58), 11,
                                          p.color(theme::ThemeSlot::text_primary))
                               .width(element::Length::fill()),
                           runtime::label(details_line(record), 10, p.color(theme::ThemeSlot::text_secondary))
                               .width(element::Length::fill()),
                           runtime::label(broker_line, 9, p.color(theme::ThemeSlot::text_muted))
                               .width(element::Length::fill()))
                           .spacing(2)
                           .width(element::Length::fill()))
          .spacing(4)
          .align_y(element::Align::center)
          .width(element::Length::fill());
  runtime::AppElement action = runtime::ui::button(runtime::fixed_button_label(look.action, 10))
                                   .padding(element::Padding::symmetric(2, 4))
                                   .style(runtime::secondary_button_style(p));
  // Both conditions are needed: the status must allow the action and no join may be running. The
  // message names the room only, so the invite itself never passes through the view.
  if (look.action_offered && !busy) action = std::move(action).on_press(JoinSavedInvite{record.room_id});
  runtime::AppElement forget =
      runtime::ui::button(runtime::fixed_button_label("Forget", 10))
          .padding(element::Padding::symmetric(2, 4))
          .style(widget_style::ghost_button_style(
              element::with_alpha(p.color(theme::ThemeSlot::error), 0.45f),
              p.color(theme::ThemeSlot::text_disabled), p.color(theme::ThemeSlot::text_muted), 1));
  // Forgetting does not depend on the row's status, so a session whose invite is missing or
  // refused can still be removed. Only a running join holds it back.
  if (!busy) forget = std::move(forget).on_press(ForgetSavedInvite{record.room_id});
  runtime::AppElement right =
      runtime::ui::column(
          runtime::label(ui_text::truncate_with_ellipsis(look.status, 36), 9,
                         shared_widgets::status_dot_color(look.tone, p)),
          runtime::ui::row(std::move(action), std::move(forget)).spacing(2).align_y(element::Align::center))
          .spacing(2)
          .align_x(element::Align::end);
  return runtime::ui::container(
             runtime::ui::row(std::move(left), std::move(right)).spacing(4).align_y(element::Align::center))
      .width(element::Length::fill())
      .padding(4)
      .style(widget_style::bordered_card_style(p.color(theme::ThemeSlot::bg_input),
                                               p.color(theme::ThemeSlot::border_subtle), 1));
}

// Shows the refresh button above either a hint for an empty list or the scrollable rows. The busy
// state is worked out once here and handed to each row.
runtime::AppElement recent_block(const JoinDialog& dialog, const Palette& p, ui_text::FileTime now) {
  const bool busy = join_busy(dialog);
  // Refreshing needs at least one row to check and no running join, because a refresh gives the
  // dialog a new generation.
  const bool can_refresh = !dialog.rows.empty() && !busy;
  runtime::AppElement refresh =
      runtime::ui::button(runtime::button_label("\u21BB " + ui_text::fixed_text("Refresh"), 10))
          .padding(element::Padding::symmetric(2, 4))
          .style(widget_style::ghost_button_style(p.color(theme::ThemeSlot::hover),
                                                  p.color(theme::ThemeSlot::text_disabled),
                                                  p.color(theme::ThemeSlot::text_secondary), 1));
  if (can_refresh) refresh = std::move(refresh).on_press(RecheckSavedInvites{});
  runtime::AppElement list = runtime::ui::space();
  if (dialog.rows.empty()) {
    list = runtime::ui::container(
               runtime::ui::column(runtime::fixed_label("No recent live sessions", 11,
                                                        p.color(theme::ThemeSlot::text_secondary)),
                                   runtime::fixed_label("Sessions appear here after a successful join.", 10,
                                                        p.color(theme::ThemeSlot::text_muted)))
                   .spacing(2))
               .width(element::Length::fill())
               .padding(8)
               .style(widget_style::bordered_card_style(
                   element::with_alpha(p.color(theme::ThemeSlot::bg_input), 0.55f),
                   p.color(theme::ThemeSlot::border_subtle), 1));
  } else {
    std::vector<runtime::AppElement> rows;
    for (const RecentShareRow& row : dialog.rows) rows.push_back(recent_row(row, busy, p, now));
    // The list grows by 82 for each row and stops at four: three rows give 246, while four and
    // forty both give 328. Further rows are reached by scrolling, which keeps the card's height
    // bounded.
    const float height = dialog.rows.size() >= 4 ? 328.0f : 82.0f * static_cast<float>(dialog.rows.size());
    list = runtime::ui::scrollable(runtime::ui::column(std::move(rows)).spacing(2))
               .height(height)
               .width(element::Length::fill());
  }
  return runtime::ui::column(runtime::ui::row(runtime::ui::container(
                                                  runtime::fixed_label("RECENT SESSIONS", 9,
                                                                       p.color(theme::ThemeSlot::text_muted)))
                                                  .width(element::Length::fill()),
                                              std::move(refresh))
                                 .align_y(element::Align::center),
                             std::move(list))
      .spacing(2);
}

// The heading is fixed and the body shows the given text unshortened, so whoever sets the dialog's
// error decides the full wording the user reads.
runtime::AppElement error_box(const std::string& error, const Palette& p) {
  const element::Color colour = p.color(theme::ThemeSlot::error);
  return runtime::ui::container(
             runtime::ui::column(runtime::fixed_label("COULDN'T JOIN SESSION", 9, colour),
                                 runtime::label(error, 10, p.color(theme::ThemeSlot::text_primary)))
                 .spacing(2))
      .width(element::Length::fill())
      .padding(4)
      .style(widget_style::bordered_card_style(element::with_alpha(colour, 0.10f),
                                               element::with_alpha(colour, 0.55f), 1));
}

// What the saved invites are kept in.
std::string_view saved_invites_note(const JoinDialog& dialog) {
  // Both choices are string literals, so the returned view stays valid however long the caller
  // keeps it.
  return dialog.invites_kept_in_memory
             ? "No credential store answers: saved invites are kept only until Velbrin closes."
             : "Saved invites are protected by your operating-system credential store.";
}

}  // namespace

// Either sign is enough: the dialog's connecting flag or a single row in the Joining state. With
// connecting false and one of five rows Joining the dialog still counts as busy, so a second join
// is not offered.
bool join_busy(const JoinDialog& dialog) {
  return dialog.connecting || std::ranges::any_of(dialog.rows, [](const RecentShareRow& row) {
           return row.status.state == RecentShareState::Joining;
         });
}

// The text is tested with the same blank check the rows use, so an input holding only a pasted
// line break does not enable Join.
bool join_enabled(const JoinDialog& dialog) { return !join_busy(dialog) && !blank(dialog.invite_text); }

// Puts the blocks together in the order they appear, from the heading down to the note with the
// Close button, then wraps them in the modal frame. Reads the dialog only; the palette and the
// time are passed down to the helpers.
runtime::AppElement live_share_join_dialog(const JoinDialog& dialog, const Palette& p,
                                           ui_text::FileTime now) {
  std::vector<runtime::AppElement> blocks;
  blocks.push_back(
      runtime::ui::column(
          runtime::fixed_label("Join live session", 13, p.color(theme::ThemeSlot::text_primary)),
          runtime::fixed_label("Connect with a new invite or return to a session you joined before.", 10,
                               p.color(theme::ThemeSlot::text_secondary)))
          .spacing(2));
  blocks.push_back(invite_block(dialog, p));
  blocks.push_back(recent_block(dialog, p, now));
  // Without an error no block is added, so no empty gap is left between the recent sessions and
  // the closing row.
  if (dialog.error) blocks.push_back(error_box(*dialog.error, p));
  // Close gets its message without asking join_busy, so the dialog can be closed while a join is
  // still running. Results that arrive later must therefore cope with a closed dialog.
  blocks.push_back(
      runtime::ui::row(runtime::ui::container(runtime::fixed_label(saved_invites_note(dialog), 9,
                                                                   p.color(theme::ThemeSlot::text_muted)))
                           .width(element::Length::fill()),
                       secondary_button("Close", p).on_press(CloseJoinDialog{}))
          .spacing(8)
          .align_y(element::Align::center));
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(blocks)).spacing(12).padding(16))
          .width(700)
          .style(widget_style::plain_card_style(p.color(theme::ThemeSlot::bg_surface),
                                                p.color(theme::ThemeSlot::border), 1, 8))
          .id("live-share-join-dialog");
  // The frame takes the same message as the Close button, so whichever way the dialog is
  // dismissed, the receiver handles one case.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseJoinDialog{}, p,
                                                          element::Padding{});
}

}  // namespace velbrin::live_share
