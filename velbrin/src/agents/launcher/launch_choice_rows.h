#pragma once

// The form rows of an agent launch's choices: model, permission mode or sandbox, effort,
// provider and environment variables. The launch options dialog and the launch presets editor
// show the same rows and differ only in the messages they emit and their widget ids.

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "agent_usage/codex_config.h"
#include "agents/launcher/choice_mappers.h"
#include "providers/provider_file.h"
#include "runtime/view_element.h"
#include "ui_rules/settings_choices.h"

namespace velbrin::agents {

struct LaunchChoiceMessages {
  std::string_view id_prefix;  // widget ids are "<prefix>-model", "<prefix>-permission", …
  OptionalTextMessage model;
  PermissionMessage permission;
  OptionalTextMessage effort;
  OptionalTextMessage provider;
  EditorActionMessage env;
};

// The launch options dialog's; the presets editor's live with the settings page's mappers.
const LaunchChoiceMessages& launch_options_choice_messages();

inline constexpr float kLaunchLabelWidth = 90;

// The position of the first value equal to `wanted`; none when no value is.
template <class T>
std::optional<std::size_t> index_of(const std::vector<T>& values, const T& wanted) {
  const auto found = std::ranges::find(values, wanted);
  if (found == values.end()) return std::nullopt;
  return static_cast<std::size_t>(found - values.begin());
}

// The list texts of a permission mode or sandbox and of an effort, in the interface language.
std::string launch_permission_label(const stores::LaunchPermission& permission);
std::string launch_effort_label(const stores::LaunchEffort& effort);

// A pick list across the row; a non-empty placeholder shows while nothing is selected.
runtime::AppElement launch_choice_list(std::string id, std::vector<std::string> labels,
                                       std::optional<std::size_t> selected, std::string_view placeholder,
                                       runtime::ChoiceMapper mapper);

// The chosen provider's models, else the agent's own menu; Codex's is what `codex` knows, and a
// chosen model it does not know is shown as such.
runtime::AppElement launch_model_row(const ui_rules::LaunchFormChoices& choices,
                                     const std::vector<providers::ProviderEntry>& providers,
                                     const agent_usage::CodexCatalogue& codex,
                                     const LaunchChoiceMessages& messages, const theme::ThemeTokens& palette);
// Shown for Claude Code only.
runtime::AppElement launch_permission_row(const ui_rules::LaunchFormChoices& choices,
                                          const LaunchChoiceMessages& messages,
                                          const theme::ThemeTokens& palette);
// The two shown for Codex only; the sandboxes as Codex names them.
runtime::AppElement launch_sandbox_row(const ui_rules::LaunchFormChoices& choices,
                                       const LaunchChoiceMessages& messages,
                                       const theme::ThemeTokens& palette);
// The efforts `codex` lists for the chosen model, in its order; a chosen effort it does not is
// shown as such.
runtime::AppElement launch_effort_row(const ui_rules::LaunchFormChoices& choices,
                                      const agent_usage::CodexCatalogue& codex,
                                      const LaunchChoiceMessages& messages,
                                      const theme::ThemeTokens& palette);
// Every provider of providers.toml, in file order.
runtime::AppElement launch_provider_row(const ui_rules::LaunchFormChoices& choices,
                                        const std::vector<providers::ProviderEntry>& providers,
                                        const LaunchChoiceMessages& messages,
                                        const theme::ThemeTokens& palette);
runtime::AppElement launch_env_row(const runtime::EditorContent& env, const LaunchChoiceMessages& messages,
                                   const theme::ThemeTokens& palette);

}  // namespace velbrin::agents
