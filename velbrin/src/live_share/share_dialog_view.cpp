/*
 * Builds the share dialog's widget tree from a ShareDialog and a palette, and changes no state
 * itself. Presses and typing leave here as messages such as ShareConnect or CancelShareDialog,
 * which update_live_share turns into state changes for a later build to show.
 * live_share_share_dialog stacks the blocks and hands the card to modal_frame, while the helpers
 * above it build the single parts. A control is switched off by leaving out its handler, so the
 * connecting flag and share_start_enabled decide what the user can still do.
 */
#include "live_share/share_dialog_view.h"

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

// The URL toggle's handler in update.cpp focuses the input by this same string, spelled out there
// again; change both together or the focus request finds no input.
constexpr const char* kServerInputId = "velbrin-live-share-server-input";

runtime::AppElement text_in(std::string text, float size, element::Color colour) {
  return runtime::label(std::move(text), size, colour);
}
runtime::AppElement fixed_in(std::string_view english, float size, element::Color colour) {
  return runtime::fixed_label(english, size, colour);
}

runtime::AppElement section_label(std::string_view english, const Palette& p) {
  return fixed_in(english, 9, p.color(theme::ThemeSlot::text_muted));
}

runtime::AppElement boxed(runtime::AppElement content, element::Color background, element::Color border) {
  return runtime::ui::container(std::move(content))
      .width(element::Length::fill())
      .padding(4)
      .style(widget_style::plain_card_style(background, border, 1, 0));
}

// Heading, fill and border all come from one colour, at full strength, 10% and 55% alpha, so a
// caller picks only the severity; the message keeps the primary text colour to stay readable on
// the tint.
runtime::AppElement notice_card(std::string_view heading, std::string message, element::Color colour,
                                const Palette& p) {
  return boxed(runtime::ui::column(fixed_in(heading, 9, colour),
                                   text_in(std::move(message), 10, p.color(theme::ThemeSlot::text_primary)))
                   .spacing(2),
               element::with_alpha(colour, 0.10f), element::with_alpha(colour, 0.55f));
}

// One radio-like row, separate from runtime::ServerOption, which stands for an actual server.
// selected and enabled are independent: while connecting, the chosen row is selected but not
// enabled.
struct ServerOption {
  std::string_view title;
  std::string_view description;
  bool selected = false;
  bool enabled = false;
  // The value a press sends, not the current state: false on the default row, true on the other.
  bool use_other_server = false;
};

runtime::AppElement server_option(const ServerOption& option, const Palette& p) {
  // A selected row stays lit even when it can't be pressed, so the choice in force remains
  // readable during a connect. With selected true and enabled false the mark is accent and the
  // title primary; with both false everything falls to text_disabled.
  const bool lit = option.selected || option.enabled;
  const element::Color mark_colour = option.selected  ? p.color(theme::ThemeSlot::accent)
                                     : option.enabled ? p.color(theme::ThemeSlot::text_muted)
                                                      : p.color(theme::ThemeSlot::text_disabled);
  const element::Color title_colour =
      lit ? p.color(theme::ThemeSlot::text_primary) : p.color(theme::ThemeSlot::text_disabled);
  const element::Color description_colour =
      lit ? p.color(theme::ThemeSlot::text_muted) : p.color(theme::ThemeSlot::text_disabled);
  runtime::AppElement content =
      runtime::ui::row(runtime::label(option.selected ? "\u25CF" : "\u25CB", 11, mark_colour),
                       runtime::ui::column(fixed_in(option.title, 11, title_colour),
                                           fixed_in(option.description, 10, description_colour))
                           .spacing(2))
          .spacing(4);
  const element::Color tint = element::with_alpha(p.color(theme::ThemeSlot::accent), 0.13f);
  runtime::AppElement button =
      runtime::ui::button(std::move(content))
          .width(element::Length::fill())
          .padding(element::Padding::symmetric(4, 8))
          .style(widget_style::share_choice_button_style(
              p.color(theme::ThemeSlot::hover), p.color(theme::ThemeSlot::pressed),
              p.color(theme::ThemeSlot::bg_elevated), tint, p.color(theme::ThemeSlot::bg_input),
              p.color(option.selected ? theme::ThemeSlot::border_focus : theme::ThemeSlot::border), 1,
              option.selected));
  // Sends the row's own value rather than a flip, so pressing the row already selected asks for
  // what is already set.
  if (option.enabled)
    button = std::move(button).on_press(ShareUseAnotherServerToggled{option.use_other_server});
  return button;
}

runtime::AppElement server_detail(const ShareDialog& dialog, const Palette& p) {
  if (!dialog.use_other_server) {
    // An empty list has no front(), so without a saved server the box shows an empty URL line.
    const std::string url = dialog.servers.empty() ? std::string() : dialog.servers.front().url;
    return boxed(runtime::ui::column(section_label("SERVER FROM SETTINGS", p),
                                     text_in(url, 10, p.color(theme::ThemeSlot::text_primary)))
                     .spacing(2),
                 p.color(theme::ThemeSlot::bg_input), p.color(theme::ThemeSlot::border_subtle));
  }
  runtime::AppElement input =
      shared_widgets::text_input_field<runtime::AppMessage>("wss://share.example.com/ws", dialog.custom_url)
          .padding(4)
          .id(kServerInputId);
  // No input handler during a connect: the URL being tried can't be edited under the running
  // attempt.
  if (!dialog.connecting)
    input = std::move(input).on_input(
        [](std::string text) { return runtime::AppMessage(ShareServerUrlChanged{std::move(text)}); });
  // Enter obeys the same test as the Start button, so a blank URL can't be submitted from the
  // keyboard either.
  if (share_start_enabled(dialog)) input = std::move(input).on_submit(ShareConnect{});
  return runtime::ui::column(
             section_label("SERVER URL", p), std::move(input),
             fixed_in("Use wss:// for remote servers. ws:// is limited to explicitly enabled loopback "
                      "development.",
                      10, p.color(theme::ThemeSlot::text_muted)))
      .spacing(2);
}

runtime::AppElement footer(const ShareDialog& dialog, const Palette& p) {
  const std::string_view hint = dialog.connecting
                                    ? "Your local or SSH session keeps running if you cancel."
                                    : "The invite is copied to your clipboard after the connection is ready.";
  // Stays pressable in every state, as it is the way out of a pending connect; the same message
  // serves both labels, and close_share_dialog reports whether a connect was pending.
  runtime::AppElement cancel =
      runtime::ui::button(runtime::fixed_button_label(dialog.connecting ? "Cancel connection" : "Cancel", 13))
          .padding(element::Padding::symmetric(4, 8))
          .style(runtime::secondary_button_style(p))
          .on_press(CancelShareDialog{});
  // connecting is tested first, so a retry after a failure reads as connecting even if the old
  // error is still set.
  const std::string_view primary_text = dialog.connecting ? "Connecting\u2026"
                                        : dialog.error    ? "Try again"
                                                          : "Start sharing";
  runtime::AppElement start = runtime::ui::button(runtime::fixed_button_label(primary_text, 13))
                                  .padding(element::Padding::symmetric(4, 12))
                                  .style(runtime::primary_button_style(p));
  if (share_start_enabled(dialog)) start = std::move(start).on_press(ShareConnect{});
  return runtime::ui::row(runtime::ui::container(fixed_in(hint, 10, p.color(theme::ThemeSlot::text_muted)))
                              .width(element::Length::fill()),
                          std::move(cancel), std::move(start))
      .spacing(4)
      .align_y(element::Align::center);
}

}  // namespace

bool share_start_enabled(const ShareDialog& dialog) {
  if (dialog.connecting) return false;
  if (dialog.use_other_server) return dialog.custom_url.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
  return dialog.selected_server.has_value();
}

runtime::AppElement live_share_share_dialog(const ShareDialog& dialog, const Palette& p) {
  runtime::AppElement heading =
      runtime::ui::column(
          runtime::ui::column(
              fixed_in("Share this session", 13, p.color(theme::ThemeSlot::text_primary)),
              fixed_in("Create a private invite for someone to join the terminal you are using now.", 10,
                       p.color(theme::ThemeSlot::text_secondary)))
              .spacing(2),
          runtime::ui::column(section_label("CURRENT SESSION", p),
                              text_in(ui_text::truncate_with_ellipsis(dialog.label, 72), 11,
                                      p.color(theme::ThemeSlot::text_primary)))
              .spacing(2))
          .spacing(8);
  const bool has_saved = !dialog.servers.empty();
  // selected is use_other_server on one row and its negation on the other, so exactly one is
  // marked; connecting disables both.
  runtime::AppElement options =
      runtime::ui::column(
          server_option(
              {"Default server",
               has_saved ? "Use the server saved in Settings" : "No default server saved in Settings",
               !dialog.use_other_server, has_saved && !dialog.connecting, false},
              p),
          server_option({"Use another server", "Enter a one-time URL without changing Settings",
                         dialog.use_other_server, !dialog.connecting, true},
                        p))
          .spacing(2);
  runtime::AppElement relay =
      runtime::ui::column(section_label("RELAY SERVER", p), std::move(options), server_detail(dialog, p))
          .spacing(8);

  // A vector because the count varies: heading, relay, warning and footer make four blocks, and a
  // connecting or error notice between relay and warning makes five.
  std::vector<runtime::AppElement> blocks;
  blocks.push_back(std::move(heading));
  blocks.push_back(std::move(relay));
  if (dialog.connecting) {
    blocks.push_back(
        notice_card("CONNECTING SECURELY",
                    ui_text::fixed_text("Creating the encrypted room and preparing your invite. You can "
                                        "cancel without stopping the terminal."),
                    p.color(theme::ThemeSlot::info), p));
  } else if (dialog.error) {
    blocks.push_back(
        notice_card("COULDN'T START SHARING", *dialog.error, p.color(theme::ThemeSlot::error), p));
  }
  const element::Color warning = p.color(theme::ThemeSlot::warning);
  // Added in every state, so what an invite grants is on view before Start can be pressed.
  blocks.push_back(boxed(
      runtime::ui::column(
          fixed_in("INVITE GRANTS INTERACTIVE ACCESS", 9, warning),
          fixed_in("Anyone with the invite can view this terminal, type commands, send files, and download "
                   "files the session can access until you stop sharing.",
                   10, p.color(theme::ThemeSlot::text_primary)),
          fixed_in("Terminal content is encrypted end to end; the relay cannot read it.", 10,
                   p.color(theme::ThemeSlot::text_muted)))
          .spacing(2),
      element::with_alpha(warning, 0.08f), element::with_alpha(warning, 0.45f)));
  blocks.push_back(footer(dialog, p));

  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(blocks)).spacing(8).padding(16))
          .width(620)
          .style(widget_style::plain_card_style(p.color(theme::ThemeSlot::bg_surface),
                                                p.color(theme::ThemeSlot::border), 1, 8))
          .id("live-share-share-dialog");
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CancelShareDialog{}, p,
                                                          element::Padding{});
}

}  // namespace velbrin::live_share
