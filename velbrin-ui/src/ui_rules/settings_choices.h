#pragma once

// The combo-box states of the settings form, rebuilt from the current names whenever the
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

namespace velbrin::ui_rules {

inline constexpr std::string_view kSynthesizedDefaultChoice = "Default (synthesized)";

// A combo box over option texts; `selected` indexes `options`.
struct ComboBoxState {
  std::vector<std::string> options;
  std::optional<std::size_t> selected;
  friend bool operator==(const ComboBoxState&, const ComboBoxState&) = default;
};

// The settings form's combo boxes by key.
using ComboBoxStates = std::map<std::uint8_t, ComboBoxState>;

// What the four combo boxes are built from.
struct SettingsChoiceSources {
  std::vector<std::string> host_names;
  std::vector<std::string> record_names;
  std::optional<std::string> selected_8;  // absent: the synthesized default entry
  std::optional<std::string> selected_9;
};

// The option texts of a settings combo box, headed by the synthesized default entry when asked.
std::vector<std::string> settings_host_choice_view(std::span<const std::string> host_names,
                                                   bool with_default);

// The value a chosen family label stands for: Text of the label for a list without the
// synthesized default; otherwise an absent OptionalText for "Default (synthesized)" (or its
// translation in the active language) and the label as OptionalText for any other.
settings::SettingValue ssh_host_choice_value(const std::string& label, bool offers_default);

// With a form present: empties its combo boxes and rebuilds keys 5, 8, 9 and 7.
void refresh_settings_choices(std::optional<ComboBoxStates>& form, const SettingsChoiceSources& sources);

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
