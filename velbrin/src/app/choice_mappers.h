#pragma once

// Mappers that turn a pick list's chosen option (its index among the labels the view showed) or
// a switch's new state into an application message, and the messages of the chips that emit a
// fixed message. An index past the captured options maps to Ignored.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/message_families.h"
#include "app_runtime/app_message.h"
#include "element/inline_function.h"

namespace velbrin::view {

using ChoiceMapper = element::InlineFunction<app::AppMessage(std::size_t)>;
using SwitchMapper = element::InlineFunction<app::AppMessage(bool)>;

// The value paired with the first label equal to `label`, looking only where both lists have
// an entry; none without a match.
std::optional<std::string> value_for_label(const std::vector<std::string>& labels,
                                           const std::vector<std::string>& values, const std::string& label);

// The constructors of the messages a launch choice list emits: the launch options dialog's or
// the launch presets editor's.
using OptionalTextMessage = app::AppMessage (*)(std::optional<std::string>);
using PermissionMessage = app::AppMessage (*)(app::PermissionChoice);
using LevelMessage = app::AppMessage (*)(std::uint8_t);

// Pick lists whose options stand for `values` (the labels are only shown); none is the temporary
// preset entry or the agent's default model.
ChoiceMapper launch_preset_message(std::vector<std::optional<std::string>> values);
ChoiceMapper launch_model_message(std::vector<std::optional<std::string>> values, OptionalTextMessage make);
// The permission mode (scheme 0) or sandbox (scheme 1) list; the option's position is the mode.
ChoiceMapper launch_mode_message(std::uint8_t scheme, PermissionMessage make);
// The effort list: the option's position picks its effort from `efforts`.
ChoiceMapper launch_effort_message(std::vector<std::uint8_t> efforts, LevelMessage make);
// The provider list: the chosen label's value by `value_for_label`, none without a match.
ChoiceMapper launch_provider_message(std::vector<std::string> labels, std::vector<std::string> values,
                                     OptionalTextMessage make);
// The agent list of a launch preset: the option's position is the agent.
ChoiceMapper launch_preset_agent_message(std::vector<app::AgentKind> agents);

// The "Open with" list of a scheduled record and its agents; the resume list and its sessions.
ChoiceMapper schedule_open_with_message(std::string record, std::vector<app::AgentKind> agents);
ChoiceMapper schedule_resume_choice_message(std::string record, std::vector<app::SessionChoice> sessions);
// "Send once immediately after creation".
SwitchMapper schedule_switch_message();
// The Minutes/Hours list of the delay or interval ("Minutes" first).
ChoiceMapper schedule_value_message();
// "Once" (false) / "Repeat" (true), and "After a delay" (false) / "At a specific time" (true).
app::AppMessage schedule_repeat_chip_message(bool repeat);
app::AppMessage schedule_timing_chip_message(bool at_time);

// One row of the memory transfer checklist.
SwitchMapper memory_transfer_toggle_message(app::MemoryTransferOption option);
// One agent chip of a project row.
app::AppMessage agent_launch_chip_message(const std::string& project, app::AgentKind agent);

}  // namespace velbrin::view
