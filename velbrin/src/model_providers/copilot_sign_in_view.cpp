#include "model_providers/copilot_sign_in_view.h"

#include <fmt/format.h>

#include "model_providers/messages.h"
#include "shared_widgets/model_chip.h"
#include "widget_style/button_styles.h"

namespace velbrin::model_providers {
namespace {

using Palette = theme::ThemeTokens;
namespace state = sign_in_state;

// Where GitHub takes device codes, as its sign-in page names itself.
constexpr std::string_view kDeviceInstruction = "Enter this code at github.com/login/device :";

runtime::AppElement small_button(std::string_view english, element::Color text, runtime::AppMessage message,
                                 const Palette& p) {
  return runtime::ui::button(runtime::fixed_label(english, 10, text))
      .padding(element::Padding::symmetric(2, 8))
      .style(provider_secondary_button_style(p))
      .on_press(std::move(message));
}

runtime::AppElement sign_in_button(const Palette& p) {
  return runtime::ui::button(
             runtime::fixed_label("Sign in with GitHub", 10, p.color(theme::ThemeSlot::accent)))
      .padding(element::Padding::symmetric(4, 12))
      .style(provider_secondary_button_style(p))
      .on_press(StartGitHubSignIn{});
}

runtime::AppElement status_text(std::string_view english, const Palette& p) {
  return runtime::fixed_label(english, 10, p.color(theme::ThemeSlot::text_muted));
}

runtime::AppElement signed_in_block(const ProviderEditor& editor, const Palette& p) {
  const std::string who =
      ui_text::localized_text("Signed in as @" + editor.github_login.value_or("(unknown)"));
  std::vector<runtime::AppElement> chips;
  for (std::size_t i = 0; i < editor.models.size(); ++i) {
    chips.push_back(shared_widgets::model_chip<runtime::AppMessage>(
        editor.models[i], editor.default_model_index == i, SetDefaultProviderModel{i}, RemoveProviderModel{i},
        p));
  }
  return runtime::ui::column(
             runtime::label(who, 10, p.color(theme::ThemeSlot::text_secondary)),
             runtime::ui::row(std::move(chips)).spacing(4).wrap(4),
             runtime::ui::row(small_button("Refresh models", p.color(theme::ThemeSlot::text_secondary),
                                           RefreshCopilotModels{}, p),
                              runtime::ui::horizontal_space(),
                              small_button("Sign out", p.color(theme::ThemeSlot::error), SignOutGitHub{}, p)))
      .spacing(4);
}

runtime::AppElement waiting_block(const state::AwaitingUser& waiting,
                                  std::chrono::steady_clock::time_point now, const Palette& p) {
  return runtime::ui::column(
             runtime::fixed_label(kDeviceInstruction, 10, p.color(theme::ThemeSlot::text_secondary)),
             runtime::ui::row(
                 runtime::label(waiting.user_code, 13, p.color(theme::ThemeSlot::accent)),
                 small_button("Copy", p.color(theme::ThemeSlot::text_secondary), CopyDeviceCode{}, p),
                 small_button("Open browser", p.color(theme::ThemeSlot::text_secondary),
                              OpenDeviceVerificationPage{}, p))
                 .spacing(4)
                 .align_y(element::Align::center),
             runtime::label(sign_in_countdown_text(waiting.expires_at, now), 10,
                            p.color(theme::ThemeSlot::text_muted)),
             runtime::ui::row(
                 runtime::ui::horizontal_space(),
                 small_button("Cancel", p.color(theme::ThemeSlot::error), CancelGitHubSignIn{}, p)))
      .spacing(4);
}

runtime::AppElement sign_in_block(const ProviderEditor& editor, bool signed_in,
                                  std::chrono::steady_clock::time_point now, const Palette& p) {
  const bool idle = !editor.sign_in || std::holds_alternative<state::Completed>(*editor.sign_in);
  if (idle) {
    if (signed_in) return signed_in_block(editor, p);
    return runtime::ui::column(status_text("Not signed in.", p), sign_in_button(p)).spacing(4);
  }
  if (std::holds_alternative<state::RequestingCode>(*editor.sign_in))
    return status_text("Requesting device code…", p);
  if (std::holds_alternative<state::SigningIn>(*editor.sign_in)) return status_text("Signing in…", p);
  if (const auto* waiting = std::get_if<state::AwaitingUser>(&*editor.sign_in))
    return waiting_block(*waiting, now, p);
  const auto& failed = std::get<state::Failed>(*editor.sign_in);
  return runtime::ui::column(runtime::label("\u26a0 " + failed.text, 10, p.color(theme::ThemeSlot::error)),
                             sign_in_button(p))
      .spacing(4);
}

}  // namespace

element::ButtonStyleFn provider_secondary_button_style(const Palette& p) {
  return widget_style::three_fill_outline_button_style(
      p.color(theme::ThemeSlot::hover), p.color(theme::ThemeSlot::pressed),
      p.color(theme::ThemeSlot::bg_elevated), p.color(theme::ThemeSlot::text_secondary),
      p.color(theme::ThemeSlot::border), 1);
}

std::string sign_in_countdown_text(std::chrono::steady_clock::time_point expires_at,
                                   std::chrono::steady_clock::time_point now) {
  const long long left =
      now >= expires_at ? 0 : std::chrono::duration_cast<std::chrono::seconds>(expires_at - now).count();
  return ui_text::localized_text(
      fmt::format("Waiting for authorization… (expires in {:02}:{:02})", left / 60, left % 60));
}

runtime::AppElement copilot_sign_in_panel(const ProviderEditor& editor, bool signed_in,
                                          std::chrono::steady_clock::time_point now, const Palette& p) {
  return runtime::ui::column(
             runtime::fixed_label("GitHub Copilot", 11, p.color(theme::ThemeSlot::text_secondary)),
             sign_in_block(editor, signed_in, now, p))
      .spacing(4);
}

}  // namespace velbrin::model_providers
