#pragma once

// The scheduled input's mappers: its form's numeric fields, switch, unit list, chips and
// instruction editor, and the panel's "Open with" and resume lists of a record. An index past the
// captured options maps to Ignored.

#include <string>
#include <vector>

#include "app_runtime/input_mappers.h"
#include "scheduled_input/schedule_records.h"
#include "session/agent_kind.h"

namespace velbrin::view {

// A numeric field of the scheduled input form.
TextMapper schedule_text_message(app::ScheduleField field);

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

// The scheduled input's instruction.
EditorMapper schedule_text_action_message();

}  // namespace velbrin::view
