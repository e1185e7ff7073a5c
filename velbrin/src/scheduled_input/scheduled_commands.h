#pragma once

// The commands behind the scheduled-input editor and the scheduled tasks panel: create a record
// from the editor, cancel, pause, resume a paused plan on a chosen session, retry, remove and
// clear finished records. Failures are one sentence in the editor's or the panel's error line.

#include <cstdint>
#include <string_view>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"
#include "scheduled_input/schedule_records.h"

namespace velbrin::scheduled_input {

inline constexpr std::size_t kTopLevelRecordLimit = 128;

// Validates the editor, appends the record and saves; closes the editor when that worked.
void create_scheduled_input(schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
                            const catalog_state::ProjectCatalogState& catalog,
                            const agent_state::AgentsState& agents, runtime::StatusNoticeState& notice,
                            std::int64_t now_ms);
void cancel_scheduled_input(schedule_state::ScheduledInputState& schedule, runtime::StatusNoticeState& notice,
                            std::string_view id, std::int64_t now_ms);
void pause_scheduled_plan(schedule_state::ScheduledInputState& schedule, std::string_view id);
void remove_scheduled_record(schedule_state::ScheduledInputState& schedule,
                             runtime::StatusNoticeState& notice, std::string_view id);
void resume_plan_on_session(schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
                            const runtime::WorkspaceState& workspace,
                            const catalog_state::ProjectCatalogState& catalog,
                            const agent_state::AgentsState& agents, std::string_view id,
                            const SessionChoice& choice, std::int64_t now_ms);
// A one-off that needs attention goes back to Scheduled, due now, without deadline or error; the
// next tick delivers it.
void retry_scheduled_input(schedule_state::ScheduledInputState& schedule, runtime::StatusNoticeState& notice,
                           std::string_view id, std::int64_t now_ms);
// Removes every finished record (a plan only when Cancelled).
void clear_finished_scheduled_inputs(schedule_state::ScheduledInputState& schedule,
                                     runtime::StatusNoticeState& notice);

}  // namespace velbrin::scheduled_input
