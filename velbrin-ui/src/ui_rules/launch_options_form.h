#pragma once

// The choices of the launch options dialog and the rules it applies to them: presets copied in,
// the presets of one agent, the preset's name and id, and the label of a launch location.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "projects/project_target.h"
#include "stores/launch_config.h"
#include "ui_rules/settings_choices.h"

namespace velbrin::ui_rules {

struct LaunchOptionsForm {
  LaunchFormChoices choices;             // the agent (`tool`), model, permission, effort, provider, env
  std::optional<std::string> preset_id;  // none: options not based on a preset
  bool modified = false;                 // changed since a preset was applied or saved
  bool remember_default = false;         // remember the launched preset for the launcher row
  std::string name;                      // the name input; never filled from a preset
  friend bool operator==(const LaunchOptionsForm&, const LaunchOptionsForm&) = default;
};

// Copies the preset's id, model, provider, permission, effort and environment in and clears
// `modified`; the agent, the name input and the remember mark stay.
void apply_launch_preset(LaunchOptionsForm& form, const stores::LaunchPreset& preset);

// The presets whose tool is the agent, in list order.
std::vector<const stores::LaunchPreset*> presets_for_agent(const std::vector<stores::LaunchPreset>& presets,
                                                           stores::AgentKind agent);

// "Local" (in the interface language), "WSL (<distro>)", or the SSH destination ("user@host" or
// the host alone).
std::string launch_location_label(const projects::ProjectTarget& target);

// "Claude Code", "Codex", "OpenCode".
std::string_view launch_agent_name(stores::AgentKind agent);

// The trimmed name input, or "<agent> · <model>" ("default" for no model) when it is blank.
std::string launch_preset_name(const LaunchOptionsForm& form);

// "p-<now_ms>-<counter>", the counter taken and advanced: ids made in one millisecond differ.
std::string new_launch_preset_id(std::int64_t now_ms, std::uint64_t& counter);

// The preset saved from the form under that id and name.
stores::LaunchPreset preset_from_form(const LaunchOptionsForm& form, std::string id, std::string name);

}  // namespace velbrin::ui_rules
