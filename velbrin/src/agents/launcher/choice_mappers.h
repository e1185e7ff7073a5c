#pragma once

// The mappers of a launch choice list, whose messages are the launch options dialog's or the
// launch presets editor's: each list takes the constructor of the message it emits. An index
// past the captured options maps to Ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/launch_records.h"
#include "runtime/input_mappers.h"

namespace velbrin::agents {

using OptionalTextMessage = runtime::AppMessage (*)(std::optional<std::string>);
using PermissionMessage = runtime::AppMessage (*)(agent_state::PermissionChoice);
using EditorActionMessage = runtime::AppMessage (*)(runtime::TextEditorAction);

// Pick lists whose options stand for `values` (the labels are only shown); none is the temporary
// preset entry or the agent's default model.
runtime::ChoiceMapper launch_preset_message(std::vector<std::optional<std::string>> values);
// The model and effort lists.
runtime::ChoiceMapper launch_text_message(std::vector<std::optional<std::string>> values,
                                          OptionalTextMessage make);
// The permission mode (scheme 0) or sandbox (scheme 1) list; the option's position is the mode.
runtime::ChoiceMapper launch_mode_message(std::uint8_t scheme, PermissionMessage make);
// The provider list: the chosen label's value by `value_for_label`, none without a match.
runtime::ChoiceMapper launch_provider_message(std::vector<std::string> labels,
                                              std::vector<std::string> values, OptionalTextMessage make);
// The environment variables' editor.
runtime::EditorMapper launch_env_edited_message(EditorActionMessage make);

}  // namespace velbrin::agents
