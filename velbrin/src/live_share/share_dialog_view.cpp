#include "live_share/share_dialog_view.h"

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

constexpr const char* kServerInputId = "velbrin-live-share-server-input";

AppElement text_in(std::string text, float size, Color colour) {
  return label(std::move(text), size, colour);
}
AppElement fixed_in(std::string_view english, float size, Color colour) {
  return fixed_label(english, size, colour);
}

AppElement section_label(std::string_view english, const Palette& p) {
  return fixed_in(english, 9, p.color(ThemeSlot::text_muted));
}

AppElement boxed(AppElement content, Color background, Color border) {
  return ui::container(std::move(content))
      .width(Length::fill())
      .padding(4)
      .style(widget_style::plain_card_style(background, border, 1, 0));
}

AppElement notice_card(std::string_view heading, std::string message, Color colour, const Palette& p) {
  return boxed(ui::column(fixed_in(heading, 9, colour),
                          text_in(std::move(message), 10, p.color(ThemeSlot::text_primary)))
                   .spacing(2),
               element::with_alpha(colour, 0.10f), element::with_alpha(colour, 0.55f));
}

struct ServerOption {
  std::string_view title;
  std::string_view description;
  bool selected = false;
  bool enabled = false;
  bool use_other_server = false;
};

AppElement server_option(const ServerOption& option, const Palette& p) {
  const bool lit = option.selected || option.enabled;
  const Color mark_colour = option.selected  ? p.color(ThemeSlot::accent)
                            : option.enabled ? p.color(ThemeSlot::text_muted)
                                             : p.color(ThemeSlot::text_disabled);
  const Color title_colour = lit ? p.color(ThemeSlot::text_primary) : p.color(ThemeSlot::text_disabled);
  const Color description_colour = lit ? p.color(ThemeSlot::text_muted) : p.color(ThemeSlot::text_disabled);
  AppElement content = ui::row(label(option.selected ? "\u25CF" : "\u25CB", 11, mark_colour),
                               ui::column(fixed_in(option.title, 11, title_colour),
                                          fixed_in(option.description, 10, description_colour))
                                   .spacing(2))
                           .spacing(4);
  const Color tint = element::with_alpha(p.color(ThemeSlot::accent), 0.13f);
  AppElement button =
      ui::button(std::move(content))
          .width(Length::fill())
          .padding(Padding::symmetric(4, 8))
          .style(widget_style::share_choice_button_style(
              p.color(ThemeSlot::hover), p.color(ThemeSlot::pressed), p.color(ThemeSlot::bg_elevated), tint,
              p.color(ThemeSlot::bg_input),
              p.color(option.selected ? ThemeSlot::border_focus : ThemeSlot::border), 1, option.selected));
  if (option.enabled)
    button = std::move(button).on_press(app::ShareUseAnotherServerToggled{option.use_other_server});
  return button;
}

AppElement server_detail(const app::ShareDialog& dialog, const Palette& p) {
  if (!dialog.use_other_server) {
    const std::string url = dialog.servers.empty() ? std::string() : dialog.servers.front().url;
    return boxed(ui::column(section_label("SERVER FROM SETTINGS", p),
                            text_in(url, 10, p.color(ThemeSlot::text_primary)))
                     .spacing(2),
                 p.color(ThemeSlot::bg_input), p.color(ThemeSlot::border_subtle));
  }
  AppElement input =
      shared_widgets::text_input_field<app::AppMessage>("wss://share.example.com/ws", dialog.custom_url)
          .padding(4)
          .id(kServerInputId);
  if (!dialog.connecting)
    input = std::move(input).on_input(
        [](std::string text) { return app::AppMessage(app::ShareServerUrlChanged{std::move(text)}); });
  if (share_start_enabled(dialog)) input = std::move(input).on_submit(app::ShareConnect{});
  return ui::column(section_label("SERVER URL", p), std::move(input),
                    fixed_in("Use wss:// for remote servers. ws:// is limited to explicitly enabled loopback "
                             "development.",
                             10, p.color(ThemeSlot::text_muted)))
      .spacing(2);
}

AppElement footer(const app::ShareDialog& dialog, const Palette& p) {
  const std::string_view hint = dialog.connecting
                                    ? "Your local or SSH session keeps running if you cancel."
                                    : "The invite is copied to your clipboard after the connection is ready.";
  AppElement cancel = ui::button(fixed_button_label(dialog.connecting ? "Cancel connection" : "Cancel", 13))
                          .padding(Padding::symmetric(4, 8))
                          .style(secondary_button_style(p))
                          .on_press(app::CancelShareDialog{});
  const std::string_view primary_text = dialog.connecting ? "Connecting\u2026"
                                        : dialog.error    ? "Try again"
                                                          : "Start sharing";
  AppElement start = ui::button(fixed_button_label(primary_text, 13))
                         .padding(Padding::symmetric(4, 12))
                         .style(primary_button_style(p));
  if (share_start_enabled(dialog)) start = std::move(start).on_press(app::ShareConnect{});
  return ui::row(ui::container(fixed_in(hint, 10, p.color(ThemeSlot::text_muted))).width(Length::fill()),
                 std::move(cancel), std::move(start))
      .spacing(4)
      .align_y(element::Align::center);
}

}  // namespace

bool share_start_enabled(const app::ShareDialog& dialog) {
  if (dialog.connecting) return false;
  if (dialog.use_other_server) return dialog.custom_url.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
  return dialog.selected_server.has_value();
}

AppElement live_share_share_dialog(const app::ShareDialog& dialog, const Palette& p) {
  AppElement heading =
      ui::column(
          ui::column(fixed_in("Share this session", 13, p.color(ThemeSlot::text_primary)),
                     fixed_in("Create a private invite for someone to join the terminal you are using now.",
                              10, p.color(ThemeSlot::text_secondary)))
              .spacing(2),
          ui::column(section_label("CURRENT SESSION", p),
                     text_in(ui_text::truncate_with_ellipsis(dialog.label, 72), 11,
                             p.color(ThemeSlot::text_primary)))
              .spacing(2))
          .spacing(8);
  const bool has_saved = !dialog.servers.empty();
  AppElement options =
      ui::column(server_option(
                     {"Default server",
                      has_saved ? "Use the server saved in Settings" : "No default server saved in Settings",
                      !dialog.use_other_server, has_saved && !dialog.connecting, false},
                     p),
                 server_option({"Use another server", "Enter a one-time URL without changing Settings",
                                dialog.use_other_server, !dialog.connecting, true},
                               p))
          .spacing(2);
  AppElement relay =
      ui::column(section_label("RELAY SERVER", p), std::move(options), server_detail(dialog, p)).spacing(8);

  std::vector<AppElement> blocks;
  blocks.push_back(std::move(heading));
  blocks.push_back(std::move(relay));
  if (dialog.connecting) {
    blocks.push_back(
        notice_card("CONNECTING SECURELY",
                    ui_text::fixed_text("Creating the encrypted room and preparing your invite. You can "
                                        "cancel without stopping the terminal."),
                    p.color(ThemeSlot::info), p));
  } else if (dialog.error) {
    blocks.push_back(notice_card("COULDN'T START SHARING", *dialog.error, p.color(ThemeSlot::error), p));
  }
  const Color warning = p.color(ThemeSlot::warning);
  blocks.push_back(boxed(
      ui::column(
          fixed_in("INVITE GRANTS INTERACTIVE ACCESS", 9, warning),
          fixed_in("Anyone with the invite can view this terminal, type commands, send files, and download "
                   "files the session can access until you stop sharing.",
                   10, p.color(ThemeSlot::text_primary)),
          fixed_in("Terminal content is encrypted end to end; the relay cannot read it.", 10,
                   p.color(ThemeSlot::text_muted)))
          .spacing(2),
      element::with_alpha(warning, 0.08f), element::with_alpha(warning, 0.45f)));
  blocks.push_back(footer(dialog, p));

  AppElement card = ui::container(ui::column(std::move(blocks)).spacing(8).padding(16))
                        .width(620)
                        .style(widget_style::plain_card_style(p.color(ThemeSlot::bg_surface),
                                                              p.color(ThemeSlot::border), 1, 8))
                        .id("live-share-share-dialog");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CancelShareDialog{}, p,
                                                      Padding{});
}

}  // namespace velbrin::view
