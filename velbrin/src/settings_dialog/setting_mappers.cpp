/*
 * Turns what a control reports (a switch state, a text, the index of a picked option) into a
 * message for the settings editor. Mappers that need a field or an option list own copies of them
 * in their closure, so they don't depend on the row that built them. Values for a setting are
 * packed by `changed` into one SettingChanged; the number field sends drafts and a commit instead,
 * and launch preset choices have messages of their own. Index mappers check the index against
 * their captured list and answer Ignored past its end.
 */
#include "settings_dialog/setting_mappers.h"

#include <utility>

#include "settings/setting_text.h"
#include "settings_dialog/messages.h"
#include "ui_rules/settings_choices.h"

namespace velbrin::settings_dialog {
namespace {

// The field crosses the message as one byte and is turned back by setting_field_of in
// change_setting, so a SettingField value above 255 would arrive as another field.
runtime::AppMessage changed(settings::SettingField field, settings::SettingValue value) {
  return SettingChanged{std::move(value), static_cast<std::uint8_t>(field)};
}

// Only a text of length zero becomes no value; a single space is kept as typed.
settings::SettingValue optional_text(std::string text) {
  if (text.empty()) return settings::OptionalText{};
  return settings::OptionalText{std::move(text)};
}

}  // namespace

runtime::SwitchMapper setting_bool_message(settings::SettingField field) {
  return [field](bool on) { return changed(field, on); };
}

runtime::TextMapper setting_text_message(settings::SettingField field) {
  return [field](std::string text) { return changed(field, std::move(text)); };
}

runtime::TextMapper setting_optional_text_message(settings::SettingField field) {
  return [field](std::string text) { return changed(field, optional_text(std::move(text))); };
}

runtime::TextMapper setting_text_or_optional_message(settings::SettingField field, bool optional) {
  return [field, optional](std::string text) {
    // Both branches must have one type, hence the explicit SettingValue around the plain text.
    // Only one branch runs, so the text is moved once.
    return changed(field,
                   optional ? optional_text(std::move(text)) : settings::SettingValue(std::move(text)));
  };
}

runtime::TextMapper setting_list_message() {
  return [](const std::string& text) {
    return changed(settings::SettingField::FontFallback,
                   settings::TextList{settings::split_list_setting(text)});
  };
}

runtime::ChoiceMapper setting_host_choice_message(settings::SettingField field,
                                                  std::vector<std::string> labels, bool offers_default) {
  return [field, labels = std::move(labels), offers_default](std::size_t i) -> runtime::AppMessage {
    if (i >= labels.size()) return runtime::Ignored{};
    // The picked label is converted, not its index; `offers_default` tells the conversion that the
    // list also has the default entry.
    return changed(field, ui_rules::ssh_host_choice_value(labels[i], offers_default));
  };
}

runtime::ChoiceMapper setting_choice_message(settings::SettingField field, std::vector<std::string> values) {
  return [field, values = std::move(values)](std::size_t i) -> runtime::AppMessage {
    // With three values, index 2 picks the last one and index 3 is Ignored.
    if (i >= values.size()) return runtime::Ignored{};
    return changed(field, values[i]);
  };
}

runtime::ChoiceMapper setting_label_lookup_message(settings::SettingField field,
                                                   std::vector<std::string> labels,
                                                   std::vector<std::string> values) {
  return
      [field, labels = std::move(labels), values = std::move(values)](std::size_t i) -> runtime::AppMessage {
        if (i >= labels.size()) return runtime::Ignored{};
        // The value is looked up by the label's text rather than read as values[i], so `values` is
        // never indexed here with a position checked only against `labels`.
        std::optional<std::string> value = runtime::value_for_label(labels, values, labels[i]);
        if (!value) return runtime::Ignored{};
        return changed(field, std::move(*value));
      };
}

// The text goes on unparsed, so a half-typed number can stay in the field as a draft.
runtime::AppMessage setting_number_edited(settings::SettingField field, std::string text) {
  return SettingTextEdited{std::move(text), static_cast<std::uint8_t>(field)};
}

// Carries no text: what gets committed is the draft that earlier SettingTextEdited messages left
// under this field.
runtime::AppMessage setting_number_submitted(settings::SettingField field) {
  return CommitSettingText{static_cast<std::uint8_t>(field)};
}

runtime::ChoiceMapper launch_preset_agent_message(std::vector<session::AgentKind> agents) {
  return [agents = std::move(agents)](std::size_t i) -> runtime::AppMessage {
    if (i >= agents.size()) return runtime::Ignored{};
    return LaunchPresetAgentPicked{agents[i]};
  };
}

// The lambdas capture nothing, which lets the table be constexpr. It is static, so the returned
// reference stays valid after the call.
const agents::LaunchChoiceMessages& launch_preset_choice_messages() {
  static constexpr agents::LaunchChoiceMessages kMessages{
      "launch-preset",
      [](std::optional<std::string> model) -> runtime::AppMessage {
        return LaunchPresetModelPicked{std::move(model)};
      },
      [](agent_state::PermissionChoice choice) -> runtime::AppMessage {
        return LaunchPresetPermissionPicked{choice};
      },
      [](std::optional<std::string> effort) -> runtime::AppMessage {
        return LaunchPresetEffortPicked{std::move(effort)};
      },
      [](std::optional<std::string> id) -> runtime::AppMessage {
        return LaunchPresetProviderPicked{std::move(id)};
      },
      [](runtime::TextEditorAction action) -> runtime::AppMessage {
        return LaunchPresetEnvEdited{std::move(action)};
      },
  };
  return kMessages;
}

}  // namespace velbrin::settings_dialog
