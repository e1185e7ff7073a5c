#include "ui_rules/settings_choices.h"

#include <algorithm>

#include "ui_text/interface_language.h"

namespace velbrin::ui_rules {
namespace {

ComboBoxState combo_over(std::vector<std::string> options, const std::optional<std::string>& selected_text) {
  ComboBoxState state{std::move(options), std::nullopt};
  const std::string wanted = selected_text.value_or(std::string(kSynthesizedDefaultChoice));
  const auto found = std::find(state.options.begin(), state.options.end(), wanted);
  if (found != state.options.end()) state.selected = static_cast<std::size_t>(found - state.options.begin());
  return state;
}

}  // namespace

std::vector<std::string> settings_host_choice_view(std::span<const std::string> host_names,
                                                   bool with_default) {
  std::vector<std::string> options;
  options.reserve(host_names.size() + 1);
  if (with_default) options.emplace_back(kSynthesizedDefaultChoice);
  options.insert(options.end(), host_names.begin(), host_names.end());
  return options;
}

settings::SettingValue ssh_host_choice_value(const std::string& label, bool offers_default) {
  if (!offers_default) return label;
  const bool is_default =
      label == kSynthesizedDefaultChoice || label == ui_text::fixed_text(kSynthesizedDefaultChoice);
  return is_default ? settings::OptionalText{} : settings::OptionalText{label};
}

void refresh_settings_choices(std::optional<ComboBoxStates>& form, const SettingsChoiceSources& sources) {
  if (!form) return;
  form->clear();
  (*form)[5] = ComboBoxState{settings_host_choice_view(sources.host_names, false), std::nullopt};
  (*form)[8] = combo_over(settings_host_choice_view(sources.host_names, true), sources.selected_8);
  (*form)[9] = combo_over(settings_host_choice_view(sources.host_names, true), sources.selected_9);
  (*form)[7] = ComboBoxState{sources.record_names, std::nullopt};
}

stores::LaunchPreset preset_from_launch_options(std::string id, std::string name,
                                                const LaunchFormChoices& form) {
  return {.id = std::move(id),
          .name = std::move(name),
          .tool = form.tool,
          .model = form.model,
          .permission = form.permission,
          .effort = form.effort,
          .provider_id = form.provider_id,
          .env = form.env};
}

}  // namespace velbrin::ui_rules
