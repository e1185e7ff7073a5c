#include "model_providers/copilot_sign_in_view.h"

#include <fmt/format.h>

#include "model_providers/messages.h"
#include "shared_widgets/model_chip.h"
#include "widget_style/button_styles.h"

namespace velbrin::view {
namespace {

using Palette = theme::ThemeTokens;
namespace state = app::sign_in_state;

// Where GitHub takes device codes, as its sign-in page names itself.
constexpr std::string_view kDeviceInstruction = "Enter this code at github.com/login/device :";

AppElement small_button(std::string_view english, Color text, app::AppMessage message, const Palette& p) {
  return ui::button(fixed_label(english, 10, text))
      .padding(Padding::symmetric(2, 8))
      .style(provider_secondary_button_style(p))
      .on_press(std::move(message));
}

AppElement sign_in_button(const Palette& p) {
  return ui::button(fixed_label("Sign in with GitHub", 10, p.color(ThemeSlot::accent)))
      .padding(Padding::symmetric(4, 12))
      .style(provider_secondary_button_style(p))
      .on_press(app::StartGitHubSignIn{});
}

AppElement status_text(std::string_view english, const Palette& p) {
  return fixed_label(english, 10, p.color(ThemeSlot::text_muted));
}

AppElement signed_in_block(const app::ProviderEditor& editor, const Palette& p) {
  const std::string who =
      ui_text::localized_text("Signed in as @" + editor.github_login.value_or("(unknown)"));
  std::vector<AppElement> chips;
  for (std::size_t i = 0; i < editor.models.size(); ++i) {
    chips.push_back(shared_widgets::model_chip<app::AppMessage>(
        editor.models[i], editor.default_model_index == i, app::SetDefaultProviderModel{i},
        app::RemoveProviderModel{i}, p));
  }
  return ui::column(label(who, 10, p.color(ThemeSlot::text_secondary)),
                    ui::row(std::move(chips)).spacing(4).wrap(4),
                    ui::row(small_button("Refresh models", p.color(ThemeSlot::text_secondary),
                                         app::RefreshCopilotModels{}, p),
                            ui::horizontal_space(),
                            small_button("Sign out", p.color(ThemeSlot::error), app::SignOutGitHub{}, p)))
      .spacing(4);
}

AppElement waiting_block(const state::AwaitingUser& waiting, std::chrono::steady_clock::time_point now,
                         const Palette& p) {
  return ui::column(
             fixed_label(kDeviceInstruction, 10, p.color(ThemeSlot::text_secondary)),
             ui::row(label(waiting.user_code, 13, p.color(ThemeSlot::accent)),
                     small_button("Copy", p.color(ThemeSlot::text_secondary), app::CopyDeviceCode{}, p),
                     small_button("Open browser", p.color(ThemeSlot::text_secondary),
                                  app::OpenDeviceVerificationPage{}, p))
                 .spacing(4)
                 .align_y(element::Align::center),
             label(sign_in_countdown_text(waiting.expires_at, now), 10, p.color(ThemeSlot::text_muted)),
             ui::row(ui::horizontal_space(),
                     small_button("Cancel", p.color(ThemeSlot::error), app::CancelGitHubSignIn{}, p)))
      .spacing(4);
}

AppElement sign_in_block(const app::ProviderEditor& editor, bool signed_in,
                         std::chrono::steady_clock::time_point now, const Palette& p) {
  const bool idle = !editor.sign_in || std::holds_alternative<state::Completed>(*editor.sign_in);
  if (idle) {
    if (signed_in) return signed_in_block(editor, p);
    return ui::column(status_text("Not signed in.", p), sign_in_button(p)).spacing(4);
  }
  if (std::holds_alternative<state::RequestingCode>(*editor.sign_in))
    return status_text("Requesting device code…", p);
  if (std::holds_alternative<state::SigningIn>(*editor.sign_in)) return status_text("Signing in…", p);
  if (const auto* waiting = std::get_if<state::AwaitingUser>(&*editor.sign_in))
    return waiting_block(*waiting, now, p);
  const auto& failed = std::get<state::Failed>(*editor.sign_in);
  return ui::column(label("\u26a0 " + failed.text, 10, p.color(ThemeSlot::error)), sign_in_button(p))
      .spacing(4);
}

}  // namespace

element::ButtonStyleFn provider_secondary_button_style(const Palette& p) {
  return widget_style::three_fill_outline_button_style(
      p.color(ThemeSlot::hover), p.color(ThemeSlot::pressed), p.color(ThemeSlot::bg_elevated),
      p.color(ThemeSlot::text_secondary), p.color(ThemeSlot::border), 1);
}

std::string sign_in_countdown_text(std::chrono::steady_clock::time_point expires_at,
                                   std::chrono::steady_clock::time_point now) {
  const long long left =
      now >= expires_at ? 0 : std::chrono::duration_cast<std::chrono::seconds>(expires_at - now).count();
  return ui_text::localized_text(
      fmt::format("Waiting for authorization… (expires in {:02}:{:02})", left / 60, left % 60));
}

AppElement copilot_sign_in_panel(const app::ProviderEditor& editor, bool signed_in,
                                 std::chrono::steady_clock::time_point now, const Palette& p) {
  return ui::column(fixed_label("GitHub Copilot", 11, p.color(ThemeSlot::text_secondary)),
                    sign_in_block(editor, signed_in, now, p))
      .spacing(4);
}

}  // namespace velbrin::view
