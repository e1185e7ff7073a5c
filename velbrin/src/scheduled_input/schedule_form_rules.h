#pragma once

// Edits of the scheduled-input editor's timing form, which preset chips show as chosen, and the
// days of the month calendar.

#include <cstdint>
#include <optional>
#include <vector>

#include "schedule_state/schedule_form.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/schedule_records.h"

namespace velbrin::scheduled_input {

// A new editor's form: once, 30 minutes from now; the specific time tomorrow 02:00; repeats
// every 3 hours.
schedule_state::ScheduleForm new_schedule_form(LocalDate today);

// Applies one edit; `today` is the local date when the edit is handled. Input it cannot use
// leaves the form as it is.
void apply_schedule_form_event(schedule_state::ScheduleForm& form, const ScheduleFormEditEvent& event,
                               LocalDate today);

// The chips drawn as chosen.
bool delay_preset_selected(const schedule_state::ScheduleForm& form, std::uint32_t minutes);
bool repeat_preset_selected(const schedule_state::ScheduleForm& form, std::uint32_t minutes);
bool tomorrow_preset_selected(const schedule_state::ScheduleForm& form, LocalDate today);

// The calendar grid from Monday: leading blanks (none) and one cell per day of the month.
std::vector<std::optional<LocalDate>> calendar_cells(LocalDate month);

}  // namespace velbrin::scheduled_input
