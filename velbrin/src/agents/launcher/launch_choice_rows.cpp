/*
 * Builds the labelled rows in which a launch's choices are picked. Each list row fills its labels
 * together with the values they stand for, finds the position of the current choice, and gives the
 * values to a mapper that turns a picked entry into a message from LaunchChoiceMessages. Nothing
 * is stored here: the rows are made afresh from the form's choices, and a change comes back only
 * as a message. Labels and values must therefore stay in step, entry by entry.
 */
#include "agents/launcher/launch_choice_rows.h"

#include <algorithm>

#include "agent_launch/preset_launch.h"
#include "agents/launcher/launch_options_messages.h"

namespace velbrin::agents {
namespace {

using ui_rules::LaunchFormChoices;
using Palette = theme::ThemeTokens;
using Providers = std::vector<providers::ProviderEntry>;

// Indexed by the numeric value of the Claude permission mode, so the order is part of the meaning:
// position 2 is "Plan" both when shown and when picked.
constexpr std::string_view kClaudeModeLabels[] = {"Default", "Auto-accept edits", "Plan", "Auto",
                                                  "Bypass (skip all)"};
// The levels the interface names; any other shows as Codex spells it.
constexpr std::pair<std::string_view, std::string_view> kEffortLabels[] = {
    {"minimal", "Minimal"}, {"low", "Low"}, {"medium", "Medium"}, {"high", "High"}};
// A mode added without a label stops the build here instead of reading past the table. Only the
// number is checked, not the order.
static_assert(std::size(kClaudeModeLabels) == stores::kClaudePermissionModes);

// The tables hold the English texts and are translated at each call, so the rows follow the
// interface language. N comes from the array itself.
template <std::size_t N>
std::vector<std::string> translated(const std::string_view (&labels)[N]) {
  std::vector<std::string> out;
  for (std::string_view english : labels) out.push_back(ui_text::fixed_text(english));
  return out;
}

std::vector<std::string> sandbox_labels() {
  std::vector<std::string> out;
  // Goes through the modes by number, so that a label's position equals its mode, as
  // launch_mode_message(1, …) expects. The words are Codex's own and are not translated.
  for (std::size_t mode = 0; mode < stores::kCodexSandboxModes; ++mode)
    out.emplace_back(agent_launch::codex_sandbox_word(static_cast<stores::CodexSandboxMode>(mode)));
  return out;
}

std::string id_of(const LaunchChoiceMessages& messages, std::string_view field) {
  return std::string(messages.id_prefix) + "-" + std::string(field);
}

// A stored choice the installed Codex no longer knows.
std::string unknown_to_codex(std::string label) {
  return label + " " + ui_text::fixed_text("(not known to Codex)");
}

// The selected position for one agent's kind of permission. It is none when nothing is chosen or
// when the form holds the other agent's kind, so a Claude mode 2 never selects the third sandbox.
template <class Variant>
std::optional<std::size_t> mode_index(const LaunchFormChoices& choices) {
  if (!choices.permission) return std::nullopt;
  const auto* chosen = std::get_if<Variant>(&*choices.permission);
  if (!chosen) return std::nullopt;
  return static_cast<std::size_t>(chosen->mode);
}

}  // namespace

const LaunchChoiceMessages& launch_options_choice_messages() {
  // The initialisers follow the field order of LaunchChoiceMessages. Model, effort and provider
  // share one function type, so swapping them would still compile but send the wrong message. The
  // lambdas capture nothing, which lets them become plain function pointers, and the static object
  // keeps the returned reference valid.
  static constexpr LaunchChoiceMessages kMessages{
      "launch-options",
      [](std::optional<std::string> model) -> runtime::AppMessage {
        return LaunchOptionsModelChanged{std::move(model)};
      },
      [](agent_state::PermissionChoice choice) -> runtime::AppMessage {
        return LaunchOptionsPermissionChanged{choice};
      },
      [](std::optional<std::string> effort) -> runtime::AppMessage {
        return LaunchOptionsEffortChanged{std::move(effort)};
      },
      [](std::optional<std::string> id) -> runtime::AppMessage {
        return LaunchOptionsProviderChanged{std::move(id)};
      },
      [](runtime::TextEditorAction action) -> runtime::AppMessage {
        return LaunchOptionsEnvEdited{std::move(action)};
      },
  };
  return kMessages;
}

std::string launch_permission_label(const stores::LaunchPermission& permission) {
  if (const auto* claude = std::get_if<stores::launch_permission::Claude>(&permission))
    return ui_text::fixed_text(kClaudeModeLabels[static_cast<std::size_t>(claude->mode)]);
  // std::get throws if the permission holds neither of the two kinds.
  const auto& sandbox = std::get<stores::launch_permission::CodexSandbox>(permission);
  return std::string(agent_launch::codex_sandbox_word(sandbox.mode));
}

std::string launch_effort_label(const stores::LaunchEffort& effort) {
  // A linear search by exact spelling: "high" gives "High", while a level outside the table is
  // returned untranslated as it is.
  for (const auto& [level, label] : kEffortLabels) {
    if (effort.level == level) return ui_text::fixed_text(label);
  }
  return effort.level;
}

runtime::AppElement launch_choice_list(std::string id, std::vector<std::string> labels,
                                       std::optional<std::size_t> selected, std::string_view placeholder,
                                       runtime::ChoiceMapper mapper) {
  runtime::AppElement list = runtime::ui::pick_list(std::move(labels), selected)
                                 .id(std::move(id))
                                 .size(11)
                                 .line_height(1.3f)
                                 .padding(element::Padding::symmetric(5, 10))
                                 .width(element::Length::fill());
  // An empty placeholder leaves the list's own behaviour alone; the permission, sandbox and effort
  // rows rely on that by passing {}.
  if (!placeholder.empty()) list = std::move(list).placeholder(ui_text::fixed_text(placeholder));
  return std::move(list).on_select(std::move(mapper));
}

runtime::AppElement launch_model_row(const LaunchFormChoices& choices, const Providers& providers,
                                     const agent_usage::CodexCatalogue& codex,
                                     const LaunchChoiceMessages& messages, const Palette& p) {
  std::vector<std::string> labels;
  std::vector<std::optional<std::string>> models;
  const std::vector<std::string> provider_models =
      agent_launch::provider_model_choices(providers, choices.provider_id);
  // A provider with models of its own replaces the agent's menu completely. "Default" stands for
  // no model, so models {"a", "b"} give the values none, "a", "b", and a chosen "b" selects
  // position 2.
  if (!provider_models.empty()) {
    labels.push_back(ui_text::fixed_text("Default"));
    models.emplace_back(std::nullopt);
    for (const std::string& model : provider_models) {
      labels.push_back(model);
      models.emplace_back(model);
    }
  } else {
    const bool for_codex = choices.tool == stores::AgentKind::Codex;
    for (agent_launch::ModelChoice& choice : for_codex ? agent_launch::codex_model_choices(codex)
                                                       : agent_launch::agent_model_choices(choices.tool)) {
      // Only an entry without a model has an interface text to translate; model names are shown as
      // they are. The test on choice.model has to come before the next statement moves it away.
      labels.push_back(choice.model ? std::move(choice.label) : ui_text::fixed_text(choice.label));
      models.push_back(std::move(choice.model));
    }
    // Without this extra entry a stored model that Codex does not list would show as "(tool
    // default)" although it is still set. Other menus get no such entry, so there an unlisted
    // model leaves the list unselected.
    if (for_codex && choices.model && !index_of(models, choices.model)) {
      labels.push_back(unknown_to_codex(*choices.model));
      models.push_back(choices.model);
    }
  }
  // Looked up only after the last entry is added, so that an unknown Codex model is found too. No
  // chosen model matches the entry whose value is none, if the menu has one.
  const std::optional<std::size_t> selected = index_of(models, choices.model);
  return runtime::labelled_row(
      kLaunchLabelWidth, "Model",
      launch_choice_list(id_of(messages, "model"), std::move(labels), selected, "(tool default)",
                         launch_text_message(models, messages.model)),
      p);
}

runtime::AppElement launch_permission_row(const LaunchFormChoices& choices,
                                          const LaunchChoiceMessages& messages, const Palette& p) {
  const auto selected = mode_index<stores::launch_permission::Claude>(choices);
  return runtime::labelled_row(
      kLaunchLabelWidth, "Permission mode",
      launch_choice_list(id_of(messages, "permission"), translated(kClaudeModeLabels), selected, {},
                         launch_mode_message(0, messages.permission)),
      p);
}

runtime::AppElement launch_sandbox_row(const LaunchFormChoices& choices, const LaunchChoiceMessages& messages,
                                       const Palette& p) {
  const auto selected = mode_index<stores::launch_permission::CodexSandbox>(choices);
  return runtime::labelled_row(kLaunchLabelWidth, "Sandbox",
                               launch_choice_list(id_of(messages, "sandbox"), sandbox_labels(), selected, {},
                                                  launch_mode_message(1, messages.permission)),
                               p);
}

runtime::AppElement launch_effort_row(const LaunchFormChoices& choices,
                                      const agent_usage::CodexCatalogue& codex,
                                      const LaunchChoiceMessages& messages, const Palette& p) {
  std::vector<std::string> labels;
  std::vector<std::optional<std::string>> efforts;
  std::optional<std::size_t> selected;
  for (const stores::LaunchEffort& effort : agent_launch::codex_known_efforts(codex, choices.model)) {
    // labels.size() is the position this entry is about to take, so it must be read before the
    // push. An empty choice equals no effort and selects nothing.
    if (effort == choices.effort) selected = labels.size();
    labels.push_back(launch_effort_label(effort));
    efforts.emplace_back(effort.level);
  }
  // With low, medium and high listed and "xhigh" chosen, the loop selects nothing; the choice is
  // then added at position 3 as "xhigh (not known to Codex)" and selected.
  if (choices.effort && !selected) {
    selected = labels.size();
    labels.push_back(unknown_to_codex(launch_effort_label(*choices.effort)));
    efforts.emplace_back(choices.effort->level);
  }
  return runtime::labelled_row(kLaunchLabelWidth, "Effort",
                               launch_choice_list(id_of(messages, "effort"), std::move(labels), selected, {},
                                                  launch_text_message(std::move(efforts), messages.effort)),
                               p);
}

runtime::AppElement launch_provider_row(const LaunchFormChoices& choices, const Providers& providers,
                                        const LaunchChoiceMessages& messages, const Palette& p) {
  std::vector<std::string> names;
  std::vector<std::string> ids;
  for (const providers::ProviderEntry& provider : providers) {
    ids.push_back(provider.id);
    names.push_back(provider.name);
  }
  // If ids p1 and p2 are both named "Work" and p2 is chosen, the id gives position 1 and the name
  // lookup below turns it into 0. An id that is no longer among the providers leaves none
  // selected, and "(default)" shows.
  std::optional<std::size_t> selected;
  if (choices.provider_id) selected = index_of(ids, *choices.provider_id);
  // The shown name comes from the first choice with that id, so repeated names select the first.
  if (selected) selected = index_of(names, names[*selected]);
  return runtime::labelled_row(kLaunchLabelWidth, "Provider",
                               launch_choice_list(id_of(messages, "provider"), names, selected, "(default)",
                                                  launch_provider_message(names, ids, messages.provider)),
                               p);
}

runtime::AppElement launch_env_row(const runtime::EditorContent& env, const LaunchChoiceMessages& messages,
                                   const Palette& p) {
  // The editor only reports actions through messages.env; the owner of `env` has to apply them for
  // the text to change. In the launch options dialog edit_env does that.
  runtime::AppElement editor =
      runtime::content_editor(env)
          .placeholder(ui_text::fixed_text("KEY=VALUE per line (e.g. ANTHROPIC_BASE_URL=\u2026)"))
          .padding(5)
          .on_edit(launch_env_edited_message(messages.env))
          .id(id_of(messages, "env"));
  return runtime::labelled_row(kLaunchLabelWidth, "Environment variables", std::move(editor), p);
}

}  // namespace velbrin::agents
