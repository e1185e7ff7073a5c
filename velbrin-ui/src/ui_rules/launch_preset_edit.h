#pragma once

// The rules of the launch presets editor: which names a preset can be saved under, what a change
// of agent keeps, and the name a new preset starts with.

#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "stores/launch_config.h"
#include "ui_rules/settings_choices.h"

namespace velbrin::ui_rules {

// The trimmed name, or why it cannot be saved (in the interface language): it is blank, or
// another preset than `own_id` has it (compared without regard to ASCII case).
expected<std::string, std::string> checked_launch_preset_name(
    std::string_view typed, const std::vector<stores::LaunchPreset>& presets, std::string_view own_id);

// The choices under another agent: the model and permission scheme belong to one agent and the
// effort only to Codex, so they are cleared; the provider and environment stay.
LaunchFormChoices choices_for_agent(LaunchFormChoices choices, stores::AgentKind agent);

// "<agent> · default", followed by " 2", " 3", … when a preset already has the name.
std::string fresh_launch_preset_name(stores::AgentKind agent,
                                     const std::vector<stores::LaunchPreset>& presets);

}  // namespace velbrin::ui_rules
