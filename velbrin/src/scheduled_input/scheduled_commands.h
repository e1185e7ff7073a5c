#pragma once

// The commands behind the scheduled-input editor and the scheduled tasks panel: create a record
// from the editor, cancel, pause, resume a paused plan on a chosen session, retry, remove and
// clear finished records. Failures are one sentence in the editor's or the panel's error line.

#include <cstdint>
#include <string_view>

#include "agents/state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "project_catalog/state.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::scheduled_input {

inline constexpr std::size_t kTopLevelRecordLimit = 128;

// Validates the editor, appends the record and saves; closes the editor when that worked.
void create_scheduled_input(app::ScheduledInputState& schedule, const app::PanesState& panes,
                            const app::ProjectCatalogState& catalog, const app::AgentsState& agents,
                            app::StatusNoticeState& notice, std::int64_t now_ms);
void cancel_scheduled_input(app::ScheduledInputState& schedule, app::StatusNoticeState& notice,
                            std::string_view id, std::int64_t now_ms);
void pause_scheduled_plan(app::ScheduledInputState& schedule, std::string_view id);
void remove_scheduled_record(app::ScheduledInputState& schedule, app::StatusNoticeState& notice,
                             std::string_view id);
void resume_plan_on_session(app::ScheduledInputState& schedule, const app::PanesState& panes,
                            const app::WorkspaceState& workspace, const app::ProjectCatalogState& catalog,
                            const app::AgentsState& agents, std::string_view id,
                            const app::SessionChoice& choice, std::int64_t now_ms);
// A one-off that needs attention goes back to Scheduled, due now, without deadline or error; the
// next tick delivers it.
void retry_scheduled_input(app::ScheduledInputState& schedule, app::StatusNoticeState& notice,
                           std::string_view id, std::int64_t now_ms);
// Removes every finished record (a plan only when Cancelled).
void clear_finished_scheduled_inputs(app::ScheduledInputState& schedule, app::StatusNoticeState& notice);

}  // namespace velbrin::scheduled_input
