#include "agents/launcher/launch_options_view.h"

#include <algorithm>

#include "agents/launcher/launch_choice_rows.h"
#include "agents/launcher/launch_options_messages.h"
#include "project_view/display_text.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/interface_language.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

using element::Align;
using Palette = theme::ThemeTokens;
using Providers = std::vector<providers::ProviderEntry>;
using ui_rules::LaunchOptionsForm;

constexpr float kCardWidth = 460;
constexpr float kLabelWidth = kLaunchLabelWidth;

AppElement preset_row(const app::LaunchOptionsDialog& dialog, const Palette& p) {
  std::vector<std::string> labels{ui_text::fixed_text("Temporary (not based on a preset)")};
  std::vector<std::optional<std::string>> ids{std::nullopt};
  for (const stores::LaunchPreset* preset :
       ui_rules::presets_for_agent(dialog.presets, dialog.form.choices.tool)) {
    labels.push_back(preset->name);
    ids.emplace_back(preset->id);
  }
  const std::optional<std::size_t> selected = index_of(ids, dialog.form.preset_id);
  return labelled_row(kLabelWidth, "Preset",
                      launch_choice_list("launch-options-preset", std::move(labels), selected, {},
                                         launch_preset_message(ids)),
                      p);
}

// Remote sessions take their authentication from SSH, so no provider is offered there.
AppElement provider_row(const app::LaunchOptionsDialog& dialog, const Providers& providers,
                        const Palette& p) {
  if (std::holds_alternative<projects::target::Ssh>(dialog.location)) {
    return labelled_row(kLabelWidth, "Provider",
                        fixed_label("Remote authentication is provided by SSH and cannot be changed here.",
                                    10, p.color(ThemeSlot::text_muted)),
                        p);
  }
  return launch_provider_row(dialog.form.choices, providers, launch_options_choice_messages(), p);
}

AppElement name_row(const LaunchOptionsForm& form, const Palette& p) {
  AppElement input =
      shared_widgets::text_input_field<app::AppMessage>(ui_text::fixed_text("(auto name)"), form.name)
          .size(11)
          .id("launch-options-name")
          .on_input([](std::string text) {
            return app::AppMessage(app::LaunchOptionsPresetNameChanged{std::move(text)});
          });
  return labelled_row(kLabelWidth, "Name", std::move(input), p);
}

AppElement remember_box(const LaunchOptionsForm& form) {
  AppElement box =
      ui::checkbox(ui_text::fixed_text("Remember as default for this row"), form.remember_default)
          .size(10)
          .line_height(1.3f)
          .on_toggle([](bool on) { return app::AppMessage(app::LaunchOptionsRememberToggled{on}); });
  box.props_as<element::CheckboxProps>()->box_size = 11;
  box.props_as<element::CheckboxProps>()->spacing = 8;
  return box;
}

AppElement dialog_button(std::string_view english, app::AppMessage message, element::ButtonStyleFn style) {
  return ui::button(ui::text(ui_text::fixed_text(english)).size(10).line_height(1.3f))
      .padding(Padding::symmetric(2, 8))
      .style(std::move(style))
      .on_press(std::move(message));
}

AppElement button_row(const LaunchOptionsForm& form, const Palette& p) {
  const Color muted = p.color(ThemeSlot::text_muted);
  const Color accent = p.color(ThemeSlot::accent);
  std::vector<AppElement> buttons;
  buttons.push_back(dialog_button("Save as preset\u2026", app::SaveLaunchOptionsAsPreset{},
                                  widget_style::outline_button_style(muted, 4)));
  if (form.preset_id && form.modified) {
    buttons.push_back(dialog_button(
        "Update preset", app::UpdateLaunchPreset{},
        widget_style::filled_outline_button_style(element::with_alpha(accent, 0.22f), accent, 4, 1)));
  }
  buttons.push_back(ui::horizontal_space());
  buttons.push_back(
      dialog_button("Cancel", app::CloseLaunchOptions{}, widget_style::outline_button_style(muted, 4)));
  buttons.push_back(dialog_button(
      "Launch", app::LaunchWithOptions{},
      widget_style::two_state_button_style(p.color(ThemeSlot::hover), accent,
                                           p.color(ThemeSlot::text_primary), element::kTransparent, 4)));
  return ui::row(std::move(buttons)).spacing(4).align_y(Align::center);
}

}  // namespace

std::string launch_place_label(const app::LaunchSubject& subject) {
  if (const auto* project = std::get_if<app::launch_subject::Project>(&subject)) return project->name;
  return std::string(project_view::path_last_component(std::get<app::launch_subject::Folder>(subject).path));
}

AppElement launch_options_view(const app::LaunchOptionsDialog& dialog, const Providers& providers,
                               const std::string& place_label, const Palette& p) {
  const LaunchOptionsForm& form = dialog.form;
  const std::string place =
      place_label.empty() ? ui_rules::launch_location_label(dialog.location) : place_label;
  std::vector<AppElement> rows;
  rows.push_back(label(ui_text::localized_text("Launch " + place + " \u00b7 " +
                                               std::string(ui_rules::launch_agent_name(form.choices.tool))),
                       13, p.color(ThemeSlot::text_primary)));
  rows.push_back(preset_row(dialog, p));
  const LaunchChoiceMessages& messages = launch_options_choice_messages();
  rows.push_back(launch_model_row(form.choices, providers, dialog.codex_catalogue, messages, p));
  if (form.choices.tool == stores::AgentKind::Claude)
    rows.push_back(launch_permission_row(form.choices, messages, p));
  if (form.choices.tool == stores::AgentKind::Codex) {
    rows.push_back(launch_sandbox_row(form.choices, messages, p));
    rows.push_back(launch_effort_row(form.choices, dialog.codex_catalogue, messages, p));
  }
  rows.push_back(provider_row(dialog, providers, p));
  rows.push_back(launch_env_row(dialog.env_editor, messages, p));
  rows.push_back(name_row(form, p));
  rows.push_back(remember_box(form));
  rows.push_back(button_row(form, p));
  AppElement card = ui::container(ui::column(std::move(rows)).spacing(8).padding(16))
                        .width(kCardWidth)
                        .style(widget_style::plain_card_style(p.color(ThemeSlot::bg_surface),
                                                              p.color(ThemeSlot::border), 1, 8))
                        .id("launch-options-dialog");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseLaunchOptions{}, p,
                                                      Padding{});
}

std::optional<AppElement> launch_options_layer(const app::AgentsState& agents,
                                               const app::ModelProvidersState& model_providers,
                                               const app::LookState& look, app::WindowId window) {
  if (!agents.launch_options || agents.launch_options->window != window) return std::nullopt;
  return launch_options_view(*agents.launch_options, model_providers.providers.providers,
                             launch_place_label(agents.launch_options->subject), look.theme);
}

}  // namespace velbrin::view
