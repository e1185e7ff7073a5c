/*
 * Builds the element tree of the launch presets editor from its state, the provider list and the
 * palette, and changes none of them. From top to bottom come the header, an error if there is one,
 * the preset list and, while a form is open, a divider and that form. Controls hold messages, not
 * callbacks into the state: a press or an edit sends one, and what it changed shows when the view
 * is built again. The launch choice rows are shared builders that are handed this editor's own
 * messages.
 */
#include "settings_dialog/launch_presets_editor_view.h"

#include <algorithm>
#include <string>
#include <utility>

#include "agent_state/launch_options_dialog.h"
#include "agents/launcher/launch_choice_rows.h"
#include "settings_dialog/button_styles.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/setting_mappers.h"
#include "shared_widgets/small_builders.h"
#include "ui_rules/launch_options_form.h"

namespace velbrin::settings_dialog {
namespace {

using Palette = theme::ThemeTokens;
using Providers = std::vector<providers::ProviderEntry>;
using stores::AgentKind;

// The agents offered by the form, in display order. The agent row uses positions in this array, so
// its labels and agent values must be built in the same order.
constexpr AgentKind kAgents[] = {AgentKind::Claude, AgentKind::Codex, AgentKind::OpenCode};

// "<agent> · <model> · <permission> · <effort> · <provider>", each part only when chosen.
std::string summary(const stores::LaunchPreset& preset, const Providers& providers) {
  std::string line(ui_rules::launch_agent_name(preset.tool));
  // The separator goes in front of each part, so the line starts with the agent name and never
  // ends in a separator.
  const auto add = [&](const std::string& part) { line += " \u00b7 " + part; };
  // The model part is there even when no model is chosen: a preset with nothing but Claude as its
  // tool reads as the agent name, a dot and the "default" text.
  add(preset.model.value_or(ui_text::fixed_text("default")));
  if (preset.permission) add(agents::launch_permission_label(*preset.permission));
  if (preset.effort) add(agents::launch_effort_label(*preset.effort));
  if (preset.provider_id) {
    const auto found = std::ranges::find(providers, *preset.provider_id, &providers::ProviderEntry::id);
    // A provider missing from the list is shown by its raw id, so the preset still tells which one
    // it names.
    add(found != providers.end() ? found->name : *preset.provider_id);
  }
  return line;
}

// The common shape of the editor's small buttons. Callers add an element id to the result, and the
// style decides how hovering and pressing look.
runtime::AppElement small_button(std::string_view english, element::Color text, runtime::AppMessage message,
                                 widget_style::ButtonStyleFn style) {
  return runtime::ui::button(runtime::fixed_label(english, 10, text))
      .padding(element::Padding::symmetric(4, 8))
      .style(std::move(style))
      .on_press(std::move(message));
}

runtime::AppElement header(const Palette& p) {
  return runtime::ui::row(small_button("Back", p.color(theme::ThemeSlot::text_secondary),
                                       CloseLaunchPresetsEditor{}, settings_bordered_style(p))
                              .id("launch-presets-back"),
                          runtime::fixed_label("Launch presets", 14, p.color(theme::ThemeSlot::accent)))
      .spacing(8)
      .align_y(element::Align::center);
}

runtime::AppElement preset_list(const LaunchPresetsEditor& editor, const Providers& providers,
                                const Palette& p) {
  std::vector<runtime::AppElement> rows;
  if (editor.presets.empty())
    rows.push_back(
        runtime::fixed_label("No launch presets saved yet.", 11, p.color(theme::ThemeSlot::text_muted)));
  for (std::size_t i = 0; i < editor.presets.size(); ++i) {
    const stores::LaunchPreset& preset = editor.presets[i];
    // Matched by id, so the row stays marked while the name is being edited in the form. A new
    // preset has an id that is not in the list yet, and no row is marked for it.
    const bool chosen = editor.form && editor.form->id == preset.id;
    runtime::AppElement text =
        runtime::ui::column(
            runtime::label(preset.name, 12, p.color(theme::ThemeSlot::text_primary)),
            runtime::label(summary(preset, providers), 10, p.color(theme::ThemeSlot::text_muted)))
            .spacing(2);
    // The message carries the preset's id while the element id carries the row number: the second
    // row is "launch-preset-row-1" whichever preset stands there. Row numbers shift after a
    // deletion, so only the preset's id can say what was picked.
    rows.push_back(runtime::ui::button(std::move(text))
                       .width(element::Length::fill())
                       .padding(element::Padding::symmetric(4, 8))
                       .style(settings_quiet_style(p, p.color(theme::ThemeSlot::text_primary), chosen))
                       .on_press(LaunchPresetPicked{preset.id})
                       .id(kLaunchPresetRowIdPrefix + std::to_string(i)));
  }
  // The button is the last row of the list column, so it is there for an empty list too.
  rows.push_back(
      runtime::ui::container(small_button("+ New preset", p.color(theme::ThemeSlot::text_secondary),
                                          NewLaunchPreset{}, settings_bordered_style(p))
                                 .id("launch-presets-new"))
          .padding(element::Padding{4, 0, 0, 0}));
  return runtime::ui::column(std::move(rows)).spacing(2);
}

runtime::AppElement agent_row(const ui_rules::LaunchFormChoices& choices, const Palette& p) {
  std::vector<std::string> labels;
  std::vector<session::AgentKind> agents;
  for (const AgentKind agent : kAgents) {
    labels.emplace_back(ui_rules::launch_agent_name(agent));
    // Filled in step with the labels, so one position means the same agent in both lists. The
    // message builder takes this list over to get from a position back to an agent.
    agents.push_back(agent_state::launch_agent(agent));
  }
  // The distance from the start of the array is the chosen position: Claude gives 0, Codex 1 and
  // OpenCode 2.
  const auto chosen = std::ranges::find(kAgents, choices.tool);
  return runtime::labelled_row(
      agents::kLaunchLabelWidth, "Agent",
      agents::launch_choice_list("launch-preset-agent", std::move(labels),
                                 static_cast<std::size_t>(chosen - std::begin(kAgents)), {},
                                 launch_preset_agent_message(std::move(agents))),
      p);
}

runtime::AppElement form_buttons(const Palette& p) {
  const element::Color error = p.color(theme::ThemeSlot::error);
  const element::Color success = p.color(theme::ThemeSlot::success);
  const auto outlined = [](element::Color text) {
    // The colour is captured by value because the style function is kept by the button and called
    // after this function has returned.
    return [text](element::ButtonStatus status) {
      const bool hot = status == element::ButtonStatus::hovered || status == element::ButtonStatus::pressed;
      // The fill is the text colour itself, at 0.18 opacity at rest and 0.3 while hovered or
      // pressed, so one colour sets the whole button.
      return element::ButtonStyle{.background = element::with_alpha(text, hot ? 0.3f : 0.18f),
                                  .text_color = text,
                                  .border = element::Border{text, 1, element::Radius::all(4)}};
    };
  };
  std::vector<runtime::AppElement> row;
  row.push_back(
      small_button("Delete", error, AskDeleteLaunchPreset{}, outlined(error)).id("launch-preset-delete"));
  // The stretch between the two buttons pushes Save to the far edge, away from Delete.
  row.push_back(runtime::ui::horizontal_space());
  row.push_back(
      small_button("Save", success, SaveLaunchPresetForm{}, outlined(success)).id("launch-preset-save"));
  return runtime::ui::row(std::move(row)).spacing(4).align_y(element::Align::center);
}

runtime::AppElement preset_form(const LaunchPresetForm& form, const Providers& providers,
                                const agent_usage::CodexCatalogue& codex, const Palette& p) {
  // These messages make the shared rows below act on the preset form.
  const agents::LaunchChoiceMessages& messages = launch_preset_choice_messages();
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::labelled_row(
      agents::kLaunchLabelWidth, "Name",
      shared_widgets::text_input_field<runtime::AppMessage>(ui_text::fixed_text("Preset name"), form.name)
          .size(11)
          .padding(5)
          .width(element::Length::fill())
          .on_input(
              [](std::string text) { return runtime::AppMessage(LaunchPresetNameEdited{std::move(text)}); })
          .id("launch-preset-name"),
      p));
  column.push_back(agent_row(form.choices, p));
  column.push_back(agents::launch_model_row(form.choices, providers, codex, messages, p));
  // Permission is offered for Claude, sandbox and effort for Codex, and none of them for OpenCode.
  // A row left out here only hides the control; it does not clear a value held in the choices.
  if (form.choices.tool == AgentKind::Claude)
    column.push_back(agents::launch_permission_row(form.choices, messages, p));
  if (form.choices.tool == AgentKind::Codex) {
    column.push_back(agents::launch_sandbox_row(form.choices, messages, p));
    column.push_back(agents::launch_effort_row(form.choices, codex, messages, p));
  }
  column.push_back(agents::launch_provider_row(form.choices, providers, messages, p));
  column.push_back(agents::launch_env_row(form.env_editor, messages, p));
  // The question has no cancel button of its own. Editing a field, saving, or picking another
  // preset resets the flag, and the row is gone at the next build.
  if (form.delete_confirmation) {
    column.push_back(
        runtime::ui::row(runtime::fixed_label("Delete this preset?", 10, p.color(theme::ThemeSlot::error)),
                         small_button("Confirm delete", p.color(theme::ThemeSlot::error),
                                      ConfirmDeleteLaunchPreset{}, settings_bordered_style(p))
                             .id("launch-preset-confirm-delete"))
            .spacing(8)
            .align_y(element::Align::center));
  }
  column.push_back(form_buttons(p));
  return runtime::ui::column(std::move(column)).spacing(8);
}

}  // namespace

runtime::AppElement launch_presets_editor_view(const LaunchPresetsEditor& editor, const Providers& providers,
                                               const Palette& p) {
  std::vector<runtime::AppElement> column;
  column.push_back(header(p));
  column.push_back(runtime::fixed_label("Manage named launch presets (model, permissions, effort).", 10,
                                        p.color(theme::ThemeSlot::text_muted)));
  // Placed above the list, outside the form, so a failed save or delete is shown in the same spot
  // whatever the form's length.
  if (editor.error)
    column.push_back(
        runtime::label(*editor.error, 10, p.color(theme::ThemeSlot::error)).id("launch-presets-error"));
  column.push_back(preset_list(editor, providers, p));
  // Without a form the editor ends with the list, and the divider is left out as well.
  if (editor.form) {
    column.push_back(shared_widgets::horizontal_divider<runtime::AppMessage>(p));
    column.push_back(preset_form(*editor.form, providers, editor.codex_catalogue, p));
  }
  return runtime::ui::column(std::move(column)).spacing(8).id("launch-presets-editor");
}

}  // namespace velbrin::settings_dialog
