#pragma once

// The family pickers of the settings form, rebuilt from the installed families whenever the
// application update asks, and the launch preset made from the launch form's choices.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"
#include "stores/launch_config.h"
#include "ui_rules/font_family.h"

namespace velbrin::ui_rules {

inline constexpr std::string_view kSynthesizedDefaultChoice = "Default (synthesized)";

// What the settings form's family pickers offer, by their field.
using FontChoices = std::map<settings::SettingField, std::vector<std::string>>;

// What the pickers are built from: the installed families, the show-all switch and the working
// copy's families.
struct SettingsChoiceSources {
  std::span<const FontFamily> families;
  bool show_all = false;
  std::string family;
  std::optional<std::string> bold_family;
  std::optional<std::string> italic_family;
};

// The value a chosen family label stands for: Text of the label for a list without the
// synthesized default; otherwise an absent OptionalText for "Default (synthesized)" (or its
// translation in the active language) and the label as OptionalText for any other.
settings::SettingValue ssh_host_choice_value(const std::string& label, bool offers_default);

// Empties the pickers and rebuilds the primary family's (5), the bold and italic families' (8, 9)
// and the fallback list's (7). A family picker offers the monospace families (every one with
// `show_all`), its current family always, in list order; a current family that is not installed
// comes first, after the synthesized default that heads the bold and italic lists. The fallback
// list offers every family.
void refresh_settings_choices(FontChoices& choices, const SettingsChoiceSources& sources);

// The launch form's current choices.
struct LaunchFormChoices {
  stores::AgentKind tool = stores::AgentKind::Claude;
  std::optional<std::string> model;
  std::optional<stores::LaunchPermission> permission;
  std::optional<stores::LaunchEffort> effort;
  std::optional<std::string> provider_id;
  std::vector<std::pair<std::string, std::string>> env;
  friend bool operator==(const LaunchFormChoices&, const LaunchFormChoices&) = default;
};

stores::LaunchPreset preset_from_launch_options(std::string id, std::string name,
                                                const LaunchFormChoices& form);

}  // namespace velbrin::ui_rules
