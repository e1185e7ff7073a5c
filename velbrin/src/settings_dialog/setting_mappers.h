#pragma once

// Mappers of the settings page's controls: each hands the control's value to SettingChanged as
// the row's SettingValue. The numeric input keeps a draft instead (SettingTextEdited) and
// commits it on Enter (CommitSettingText).

#include <string>
#include <vector>

#include "agents/launcher/launch_choice_rows.h"
#include "runtime/app_message.h"
#include "runtime/input_mappers.h"
#include "session/agent_kind.h"
#include "settings/settings.h"

namespace velbrin::settings_dialog {

runtime::SwitchMapper setting_bool_message(settings::SettingField field);
runtime::TextMapper setting_text_message(settings::SettingField field);
// An empty text is no value, not an empty one.
runtime::TextMapper setting_optional_text_message(settings::SettingField field);
// Text, or (when `optional`) as setting_optional_text_message.
runtime::TextMapper setting_text_or_optional_message(settings::SettingField field, bool optional);
// The font fallback input: its text split into the fallback list.
runtime::TextMapper setting_list_message();
// A family pick list over `labels`; `offers_default` lists "Default (synthesized)" first.
runtime::ChoiceMapper setting_host_choice_message(settings::SettingField field,
                                                  std::vector<std::string> labels, bool offers_default);
// A pick list whose options stand for `values`.
runtime::ChoiceMapper setting_choice_message(settings::SettingField field, std::vector<std::string> values);
// A pick list over `labels` paired with `values` by `value_for_label`; Ignored without a match.
runtime::ChoiceMapper setting_label_lookup_message(settings::SettingField field,
                                                   std::vector<std::string> labels,
                                                   std::vector<std::string> values);

// The edit and submit messages of `settings_number_field`.
runtime::AppMessage setting_number_edited(settings::SettingField field, std::string text);
runtime::AppMessage setting_number_submitted(settings::SettingField field);

// The agent list of a launch preset: the option's position is the agent.
runtime::ChoiceMapper launch_preset_agent_message(std::vector<session::AgentKind> agents);
// The launch preset form's choice rows: the editor's messages and the "launch-preset" widget ids.
const agents::LaunchChoiceMessages& launch_preset_choice_messages();

}  // namespace velbrin::settings_dialog
