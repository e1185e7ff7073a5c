#include "settings_dialog/setting_mappers.h"

#include <utility>

#include "settings/setting_text.h"
#include "settings_dialog/messages.h"
#include "ui_rules/settings_choices.h"

namespace velbrin::view {
namespace {

app::AppMessage changed(settings::SettingField field, settings::SettingValue value) {
  return app::SettingChanged{std::move(value), static_cast<std::uint8_t>(field)};
}

settings::SettingValue optional_text(std::string text) {
  if (text.empty()) return settings::OptionalText{};
  return settings::OptionalText{std::move(text)};
}

}  // namespace

SwitchMapper setting_bool_message(settings::SettingField field) {
  return [field](bool on) { return changed(field, on); };
}

TextMapper setting_text_message(settings::SettingField field) {
  return [field](std::string text) { return changed(field, std::move(text)); };
}

TextMapper setting_optional_text_message(settings::SettingField field) {
  return [field](std::string text) { return changed(field, optional_text(std::move(text))); };
}

TextMapper setting_text_or_optional_message(settings::SettingField field, bool optional) {
  return [field, optional](std::string text) {
    return changed(field,
                   optional ? optional_text(std::move(text)) : settings::SettingValue(std::move(text)));
  };
}

TextMapper setting_list_message() {
  return [](const std::string& text) {
    return changed(settings::SettingField::FontFallback,
                   settings::TextList{settings::split_list_setting(text)});
  };
}

ChoiceMapper setting_host_choice_message(settings::SettingField field, std::vector<std::string> labels,
                                         bool offers_default) {
  return [field, labels = std::move(labels), offers_default](std::size_t i) -> app::AppMessage {
    if (i >= labels.size()) return app::Ignored{};
    return changed(field, ui_rules::ssh_host_choice_value(labels[i], offers_default));
  };
}

ChoiceMapper setting_choice_message(settings::SettingField field, std::vector<std::string> values) {
  return [field, values = std::move(values)](std::size_t i) -> app::AppMessage {
    if (i >= values.size()) return app::Ignored{};
    return changed(field, values[i]);
  };
}

ChoiceMapper setting_label_lookup_message(settings::SettingField field, std::vector<std::string> labels,
                                          std::vector<std::string> values) {
  return [field, labels = std::move(labels), values = std::move(values)](std::size_t i) -> app::AppMessage {
    if (i >= labels.size()) return app::Ignored{};
    std::optional<std::string> value = value_for_label(labels, values, labels[i]);
    if (!value) return app::Ignored{};
    return changed(field, std::move(*value));
  };
}

app::AppMessage setting_number_edited(settings::SettingField field, std::string text) {
  return app::SettingTextEdited{std::move(text), static_cast<std::uint8_t>(field)};
}

app::AppMessage setting_number_submitted(settings::SettingField field) {
  return app::CommitSettingText{static_cast<std::uint8_t>(field)};
}

ChoiceMapper launch_preset_agent_message(std::vector<app::AgentKind> agents) {
  return [agents = std::move(agents)](std::size_t i) -> app::AppMessage {
    if (i >= agents.size()) return app::Ignored{};
    return app::LaunchPresetAgentPicked{agents[i]};
  };
}

const LaunchChoiceMessages& launch_preset_choice_messages() {
  static constexpr LaunchChoiceMessages kMessages{
      "launch-preset",
      [](std::optional<std::string> model) -> app::AppMessage {
        return app::LaunchPresetModelPicked{std::move(model)};
      },
      [](app::PermissionChoice choice) -> app::AppMessage {
        return app::LaunchPresetPermissionPicked{choice};
      },
      [](std::optional<std::string> effort) -> app::AppMessage {
        return app::LaunchPresetEffortPicked{std::move(effort)};
      },
      [](std::optional<std::string> id) -> app::AppMessage {
        return app::LaunchPresetProviderPicked{std::move(id)};
      },
      [](app::TextEditorAction action) -> app::AppMessage {
        return app::LaunchPresetEnvEdited{std::move(action)};
      },
  };
  return kMessages;
}

}  // namespace velbrin::view
