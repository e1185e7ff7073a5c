/*
 * Builds the launch options dialog, a card whose rows depend partly on the chosen agent.
 * launch_options_layer is the entry for a window and hands the open dialog's state to
 * launch_options_view, which puts the rows together. The pick lists share one pattern: labels, an
 * optional selected index, and a mapper that turns a pick into an app message, with a parallel
 * list of values where the labels alone don't identify the choice. The form is only read here;
 * edits leave as messages.
 */
#include "view/launch_options_view.h"

#include <algorithm>

#include "agent_launch/preset_launch.h"
#include "project_view/display_text.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/interface_language.h"
#include "view/choice_mappers.h"
#include "view/editor_mappers.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

using element::Align;
using Palette = theme::ThemeTokens;
using Providers = std::vector<providers::ProviderEntry>;
using ui_rules::LaunchOptionsForm;

constexpr float kCardWidth = 460;
constexpr float kLabelWidth = 90;

// Each label sits at the position of its enum value, because mode_index and effort_row cast the
// enum to an index into these lists. Reordering one side alone would show the wrong label, and the
// asserts below check only the lengths.
constexpr std::string_view kClaudeModeLabels[] = {"Default", "Auto-accept edits", "Plan", "Auto",
                                                  "Bypass (skip all)"};
constexpr std::string_view kSandboxLabels[] = {"ReadOnly", "WorkspaceWrite", "DangerFullAccess"};
constexpr std::string_view kEffortLabels[] = {"Minimal", "Low", "Medium", "High"};
static_assert(std::size(kClaudeModeLabels) == stores::kClaudePermissionModes);
static_assert(std::size(kSandboxLabels) == stores::kCodexSandboxModes);
static_assert(std::size(kEffortLabels) == stores::kLaunchEfforts);

template <std::size_t N>
std::vector<std::string> translated(const std::string_view (&labels)[N]) {
  std::vector<std::string> out;
  for (std::string_view english : labels) out.push_back(ui_text::fixed_text(english));
  return out;
}

// selected is an index into labels, and nullopt leaves the list without a chosen entry. The
// placeholder is for that case; the preset, permission, sandbox and effort lists pass an empty
// one, which is not set.
AppElement choice_list(std::string id, std::vector<std::string> labels, std::optional<std::size_t> selected,
                       std::string_view placeholder, ChoiceMapper mapper) {
  AppElement list = ui::pick_list(std::move(labels), selected)
                        .id(std::move(id))
                        .size(11)
                        .line_height(1.3f)
                        .padding(Padding::symmetric(5, 10))
                        .width(Length::fill());
  if (!placeholder.empty()) list = std::move(list).placeholder(ui_text::fixed_text(placeholder));
  return std::move(list).on_select(std::move(mapper));
}

// Gives the first match, so a repeated value is found at its earliest position; provider_row
// relies on this.
template <class T>
std::optional<std::size_t> index_of(const std::vector<T>& values, const T& wanted) {
  const auto found = std::ranges::find(values, wanted);
  if (found == values.end()) return std::nullopt;
  return static_cast<std::size_t>(found - values.begin());
}

AppElement preset_row(const app::LaunchOptionsDialog& dialog, const Palette& p) {
  // labels and ids run in parallel, and entry 0 stands for no preset, with nullopt as its id. With
  // presets a and b the ids are nullopt, a, b, so a form based on b selects index 2 and a form
  // without a preset selects index 0.
  std::vector<std::string> labels{ui_text::fixed_text("Temporary (not based on a preset)")};
  std::vector<std::optional<std::string>> ids{std::nullopt};
  for (const stores::LaunchPreset* preset :
       ui_rules::presets_for_agent(dialog.presets, dialog.form.choices.tool)) {
    labels.push_back(preset->name);
    ids.emplace_back(preset->id);
  }
  // A preset_id that isn't among this agent's presets matches nothing, so the list shows no
  // selection rather than Temporary.
  const std::optional<std::size_t> selected = index_of(ids, dialog.form.preset_id);
  return labelled_row(
      kLabelWidth, "Preset",
      choice_list("launch-options-preset", std::move(labels), selected, {}, launch_preset_message(ids)), p);
}

// The chosen provider's models, else the agent's own menu.
AppElement model_row(const LaunchOptionsForm& form, const Providers& providers, const Palette& p) {
  std::vector<std::string> labels;
  std::vector<std::optional<std::string>> models;
  const std::vector<std::string> provider_models =
      agent_launch::provider_model_choices(providers, form.choices.provider_id);
  if (!provider_models.empty()) {
    // Entry 0 carries no model, so a form without a chosen model selects it. A provider with
    // models x and y gives Default, x, y, and a form set to y selects index 2.
    labels.push_back(ui_text::fixed_text("Default"));
    models.emplace_back(std::nullopt);
    for (const std::string& model : provider_models) {
      labels.push_back(model);
      models.emplace_back(model);
    }
  } else {
    for (agent_launch::ModelChoice& choice : agent_launch::agent_model_choices(form.choices.tool)) {
      // Only an entry without a model has its label translated; a label that goes with a model is
      // shown as it is.
      labels.push_back(choice.model ? std::move(choice.label) : ui_text::fixed_text(choice.label));
      models.push_back(std::move(choice.model));
    }
  }
  // A model the current list doesn't offer gives nullopt, and the "(tool default)" placeholder
  // stands in for it.
  const std::optional<std::size_t> selected = index_of(models, form.choices.model);
  return labelled_row(kLabelWidth, "Model",
                      choice_list("launch-options-model", std::move(labels), selected, "(tool default)",
                                  launch_model_message(models)),
                      p);
}

// Variant is the permission alternative the calling row is about. An unset permission and one of
// another alternative both give nullopt, so a sandbox mode is never shown as the Claude mode with
// the same number.
template <class Variant>
std::optional<std::size_t> mode_index(const LaunchOptionsForm& form) {
  if (!form.choices.permission) return std::nullopt;
  const auto* chosen = std::get_if<Variant>(&*form.choices.permission);
  if (!chosen) return std::nullopt;
  return static_cast<std::size_t>(chosen->mode);
}

AppElement permission_row(const LaunchOptionsForm& form, const Palette& p) {
  const auto selected = mode_index<stores::launch_permission::Claude>(form);
  return labelled_row(kLabelWidth, "Permission mode",
                      choice_list("launch-options-permission", translated(kClaudeModeLabels), selected, {},
                                  launch_mode_message(0)),
                      p);
}

AppElement sandbox_row(const LaunchOptionsForm& form, const Palette& p) {
  const auto selected = mode_index<stores::launch_permission::CodexSandbox>(form);
  return labelled_row(
      kLabelWidth, "Sandbox",
      choice_list("launch-options-sandbox", translated(kSandboxLabels), selected, {}, launch_mode_message(1)),
      p);
}

AppElement effort_row(const LaunchOptionsForm& form, const Palette& p) {
  std::optional<std::size_t> selected;
  // An unset effort stays nullopt instead of appearing as Minimal, which is index 0.
  if (form.choices.effort) selected = static_cast<std::size_t>(*form.choices.effort);
  return labelled_row(
      kLabelWidth, "Effort",
      choice_list("launch-options-effort", translated(kEffortLabels), selected, {}, launch_effort_message()),
      p);
}

// Every provider of providers.toml, in file order.
AppElement provider_row(const app::LaunchOptionsDialog& dialog, const Providers& providers,
                        const Palette& p) {
  // An SSH location shows a note in place of the list, so this row can't send a provider message.
  if (std::holds_alternative<projects::target::Ssh>(dialog.location)) {
    return labelled_row(kLabelWidth, "Provider",
                        fixed_label("Remote authentication is provided by SSH and cannot be changed here.",
                                    10, p.color(ThemeSlot::text_muted)),
                        p);
  }
  std::vector<std::string> names;
  std::vector<std::string> ids;
  for (const providers::ProviderEntry& provider : providers) {
    ids.push_back(provider.id);
    names.push_back(provider.name);
  }
  std::optional<std::size_t> selected;
  // A provider_id absent from providers leaves selected empty, and the step after this must then
  // be skipped because it indexes names with it.
  if (dialog.form.choices.provider_id) selected = index_of(ids, *dialog.form.choices.provider_id);
  // The shown name comes from the first choice with that id, so repeated names select the first.
  if (selected) selected = index_of(names, names[*selected]);
  return labelled_row(kLabelWidth, "Provider",
                      choice_list("launch-options-provider", names, selected, "(default)",
                                  launch_provider_message(names, ids)),
                      p);
}

AppElement env_row(const app::LaunchOptionsDialog& dialog, const Palette& p) {
  AppElement editor =
      content_editor(dialog.env_editor)
          .placeholder(ui_text::fixed_text("KEY=VALUE per line (e.g. ANTHROPIC_BASE_URL=\u2026)"))
          .padding(5)
          .on_edit(launch_env_edited_message())
          .id("launch-options-env");
  return labelled_row(kLabelWidth, "Environment variables", std::move(editor), p);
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
  // props_as has to name the property type the checkbox was built with, as its result is
  // dereferenced without a test.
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
  // Updating needs both a preset to write to and a modified form; otherwise saving as a preset is
  // the only preset action in the row.
  if (form.preset_id && form.modified) {
    buttons.push_back(dialog_button(
        "Update preset", app::UpdateLaunchPreset{},
        widget_style::filled_outline_button_style(element::with_alpha(accent, 0.22f), accent, 4, 1)));
  }
  // The space takes up the free width, so Cancel and Launch sit at the right end and the preset
  // buttons at the left.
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

// A project is labelled by its name, a folder by the last component of its path. std::get throws
// if the subject holds neither, so a further kind of subject would need its own branch here.
std::string launch_place_label(const app::LaunchSubject& subject) {
  if (const auto* project = std::get_if<app::launch_subject::Project>(&subject)) return project->name;
  return std::string(project_view::path_last_component(std::get<app::launch_subject::Folder>(subject).path));
}

AppElement launch_options_view(const app::LaunchOptionsDialog& dialog, const Providers& providers,
                               const std::string& place_label, const Palette& p) {
  const LaunchOptionsForm& form = dialog.form;
  // An empty place_label falls back to a label made from the launch location, so the title still
  // names a place.
  const std::string place =
      place_label.empty() ? ui_rules::launch_location_label(dialog.location) : place_label;
  std::vector<AppElement> rows;
  rows.push_back(label(ui_text::localized_text("Launch " + place + " \u00b7 " +
                                               std::string(ui_rules::launch_agent_name(form.choices.tool))),
                       13, p.color(ThemeSlot::text_primary)));
  rows.push_back(preset_row(dialog, p));
  rows.push_back(model_row(form, providers, p));
  // Claude gets the permission row, Codex the sandbox and effort rows, and another agent none of
  // the three.
  if (form.choices.tool == stores::AgentKind::Claude) rows.push_back(permission_row(form, p));
  if (form.choices.tool == stores::AgentKind::Codex) {
    rows.push_back(sandbox_row(form, p));
    rows.push_back(effort_row(form, p));
  }
  rows.push_back(provider_row(dialog, providers, p));
  rows.push_back(env_row(dialog, p));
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

// The dialog belongs to one window, so the other windows get nullopt and have no layer to draw.
std::optional<AppElement> launch_options_layer(const app::App& app, app::WindowId window) {
  if (!app.launch_options || app.launch_options->window != window) return std::nullopt;
  return launch_options_view(*app.launch_options, app.providers.providers,
                             launch_place_label(app.launch_options->subject), app.theme);
}

}  // namespace velbrin::view
