/*
 * Draws the launch options dialog from the agents' state without changing that state.
 * launch_options_layer decides whether a window shows the dialog, launch_options_view stacks the
 * rows into a card inside a modal frame, and the small row builders each make one line of it. What
 * a control shows comes from the dialog's form, and what the user does leaves as a message, so a
 * change becomes visible once the update has stored it and the view is built again.
 */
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

namespace velbrin::agents {
namespace {

using element::Align;
using Palette = theme::ThemeTokens;
using Providers = std::vector<providers::ProviderEntry>;
using ui_rules::LaunchOptionsForm;

constexpr float kCardWidth = 460;
constexpr float kLabelWidth = kLaunchLabelWidth;

// The labels and ids are parallel lists: position i in one must describe the same preset as
// position i in the other, so anything added goes into both. With presets A and B for the form's
// agent, the labels are Temporary, A, B and the ids are none, A's id, B's id; a form based on B
// then selects position 2.
runtime::AppElement preset_row(const agent_state::LaunchOptionsDialog& dialog, const Palette& p) {
  std::vector<std::string> labels{ui_text::fixed_text("Temporary (not based on a preset)")};
  std::vector<std::optional<std::string>> ids{std::nullopt};
  for (const stores::LaunchPreset* preset :
       ui_rules::presets_for_agent(dialog.presets, dialog.form.choices.tool)) {
    // A preset's name is the user's own text, so it is shown as stored, while the "Temporary"
    // label goes through fixed_text.
    labels.push_back(preset->name);
    ids.emplace_back(preset->id);
  }
  // A form without a preset holds an empty id, which matches the first entry, so "Temporary" shows
  // as selected.
  const std::optional<std::size_t> selected = index_of(ids, dialog.form.preset_id);
  return runtime::labelled_row(kLabelWidth, "Preset",
                               launch_choice_list("launch-options-preset", std::move(labels), selected, {},
                                                  launch_preset_message(ids)),
                               p);
}

// Remote sessions take their authentication from SSH, so no provider is offered there.
runtime::AppElement provider_row(const agent_state::LaunchOptionsDialog& dialog, const Providers& providers,
                                 const Palette& p) {
  if (std::holds_alternative<projects::target::Ssh>(dialog.location)) {
    // The row keeps its place and label, with this sentence where the choice would be.
    return runtime::labelled_row(
        kLabelWidth, "Provider",
        runtime::fixed_label("Remote authentication is provided by SSH and cannot be changed here.", 10,
                             p.color(theme::ThemeSlot::text_muted)),
        p);
  }
  return launch_provider_row(dialog.form.choices, providers, launch_options_choice_messages(), p);
}

// The field shows form.name, so typed text stays visible only if the update writes it back to the
// form.
runtime::AppElement name_row(const LaunchOptionsForm& form, const Palette& p) {
  runtime::AppElement input =
      shared_widgets::text_input_field<runtime::AppMessage>(ui_text::fixed_text("(auto name)"), form.name)
          .size(11)
          .id("launch-options-name")
          .on_input([](std::string text) {
            return runtime::AppMessage(LaunchOptionsPresetNameChanged{std::move(text)});
          });
  return runtime::labelled_row(kLabelWidth, "Name", std::move(input), p);
}

runtime::AppElement remember_box(const LaunchOptionsForm& form) {
  runtime::AppElement box =
      runtime::ui::checkbox(ui_text::fixed_text("Remember as default for this row"), form.remember_default)
          .size(10)
          .line_height(1.3f)
          .on_toggle([](bool on) { return runtime::AppMessage(LaunchOptionsRememberToggled{on}); });
  // The box was built as a checkbox just above, which is what makes reading its properties as
  // CheckboxProps valid. Changing the builder call means changing these two lines with it.
  box.props_as<element::CheckboxProps>()->box_size = 11;
  box.props_as<element::CheckboxProps>()->spacing = 8;
  return box;
}

// The label goes through fixed_text here, so callers pass the English wording. The message is
// fixed when the button is built, and a press sends that value.
runtime::AppElement dialog_button(std::string_view english, runtime::AppMessage message,
                                  element::ButtonStyleFn style) {
  return runtime::ui::button(runtime::ui::text(ui_text::fixed_text(english)).size(10).line_height(1.3f))
      .padding(element::Padding::symmetric(2, 8))
      .style(std::move(style))
      .on_press(std::move(message));
}

// Buttons appear from left to right in the order they are pushed: the preset buttons, the gap,
// then Cancel and Launch.
runtime::AppElement button_row(const LaunchOptionsForm& form, const Palette& p) {
  const element::Color muted = p.color(theme::ThemeSlot::text_muted);
  const element::Color accent = p.color(theme::ThemeSlot::accent);
  std::vector<runtime::AppElement> buttons;
  buttons.push_back(dialog_button("Save as preset\u2026", SaveLaunchOptionsAsPreset{},
                                  widget_style::outline_button_style(muted, 4)));
  // Both conditions matter. Temporary options have no stored preset to update, even when modified,
  // and an unmodified preset has nothing new to store.
  if (form.preset_id && form.modified) {
    buttons.push_back(dialog_button(
        "Update preset", UpdateLaunchPreset{},
        widget_style::filled_outline_button_style(element::with_alpha(accent, 0.22f), accent, 4, 1)));
  }
  // Takes up the free width of the row, which pushes Cancel and Launch to the right edge.
  buttons.push_back(runtime::ui::horizontal_space());
  buttons.push_back(
      dialog_button("Cancel", CloseLaunchOptions{}, widget_style::outline_button_style(muted, 4)));
  buttons.push_back(dialog_button("Launch", LaunchWithOptions{},
                                  widget_style::two_state_button_style(
                                      p.color(theme::ThemeSlot::hover), accent,
                                      p.color(theme::ThemeSlot::text_primary), element::kTransparent, 4)));
  return runtime::ui::row(std::move(buttons)).spacing(4).align_y(Align::center);
}

}  // namespace

// A subject is either a project or a folder. The std::get below throws for anything else, so a
// further kind of subject needs its own branch here.
std::string launch_place_label(const agent_state::LaunchSubject& subject) {
  if (const auto* project = std::get_if<agent_state::launch_subject::Project>(&subject)) return project->name;
  return std::string(
      project_view::path_last_component(std::get<agent_state::launch_subject::Folder>(subject).path));
}

runtime::AppElement launch_options_view(const agent_state::LaunchOptionsDialog& dialog,
                                        const Providers& providers, const std::string& place_label,
                                        const Palette& p) {
  const LaunchOptionsForm& form = dialog.form;
  // An empty label, such as that of a project with an empty name, is replaced by the location's
  // label so that the title still names a place.
  const std::string place =
      place_label.empty() ? ui_rules::launch_location_label(dialog.location) : place_label;
  std::vector<runtime::AppElement> rows;
  // The title is joined first and then passed to localized_text as one string, so the place and
  // agent names are part of what that function receives.
  rows.push_back(
      runtime::label(ui_text::localized_text("Launch " + place + " \u00b7 " +
                                             std::string(ui_rules::launch_agent_name(form.choices.tool))),
                     13, p.color(theme::ThemeSlot::text_primary)));
  rows.push_back(preset_row(dialog, p));
  const LaunchChoiceMessages& messages = launch_options_choice_messages();
  rows.push_back(launch_model_row(form.choices, providers, dialog.codex_catalogue, messages, p));
  // The agent decides which rows follow: Claude gets the permission row, Codex gets the sandbox
  // and effort rows, and another agent would get none of the three. The remaining rows are built
  // for every agent.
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
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(rows)).spacing(8).padding(16))
          .width(kCardWidth)
          .style(widget_style::plain_card_style(p.color(theme::ThemeSlot::bg_surface),
                                                p.color(theme::ThemeSlot::border), 1, 8))
          .id("launch-options-dialog");
  // The frame gets the same closing message that Cancel and Escape send, so these ways out share
  // one path through the update.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseLaunchOptions{}, p,
                                                          element::Padding{});
}

std::optional<runtime::AppElement> launch_options_layer(
    const agent_state::AgentsState& agents, const model_providers::ModelProvidersState& model_providers,
    const runtime::LookState& look, runtime::WindowId window) {
  // The dialog belongs to the window it was opened in, and other windows get no layer. The test
  // for an open dialog has to come first, because the window is read from the dialog itself.
  if (!agents.launch_options || agents.launch_options->window != window) return std::nullopt;
  return launch_options_view(*agents.launch_options, model_providers.providers.providers,
                             launch_place_label(agents.launch_options->subject), look.theme);
}

}  // namespace velbrin::agents
