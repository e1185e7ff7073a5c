#pragma once

// The scheduled input's mappers: its form's numeric fields, switch, unit list, chips and
// instruction editor, and the panel's "Open with" and resume lists of a record. An index past the
// captured options maps to Ignored.

#include <string>
#include <vector>

#include "runtime/input_mappers.h"
#include "scheduled_input/schedule_records.h"
#include "session/agent_kind.h"

namespace velbrin::scheduled_input {

// A numeric field of the scheduled input form.
runtime::TextMapper schedule_text_message(ScheduleField field);

// The "Open with" list of a scheduled record and its agents; the resume list and its sessions.
runtime::ChoiceMapper schedule_open_with_message(std::string record, std::vector<session::AgentKind> agents);
runtime::ChoiceMapper schedule_resume_choice_message(std::string record, std::vector<SessionChoice> sessions);
// "Send once immediately after creation".
runtime::SwitchMapper schedule_switch_message();
// The Minutes/Hours list of the delay or interval ("Minutes" first).
runtime::ChoiceMapper schedule_value_message();
// "Once" (false) / "Repeat" (true), and "After a delay" (false) / "At a specific time" (true).
runtime::AppMessage schedule_repeat_chip_message(bool repeat);
runtime::AppMessage schedule_timing_chip_message(bool at_time);

// The scheduled input's instruction.
runtime::EditorMapper schedule_text_action_message();

}  // namespace velbrin::scheduled_input
