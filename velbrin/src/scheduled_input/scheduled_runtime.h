#pragma once

// Turns due scheduled inputs into keystrokes, once a second while any record is pending. The list
// is saved before a byte is written, so a delivery interrupted by a crash is never repeated; a
// record that cannot be delivered stops with a reason instead of being retried silently.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"

namespace velbrin::scheduled_input {

inline constexpr std::int64_t kReadyWaitMs = 1'800'000;
inline constexpr std::size_t kRoundHistoryLimit = 256;

inline constexpr std::string_view kTargetClosed =
    "The target session closed. Choose a session to resume this plan.";
inline constexpr std::string_view kSessionUnavailable = "Session is no longer available";
inline constexpr std::string_view kAgentNotReady = "Agent did not become ready";
inline constexpr std::string_view kRoundExpired =
    "This round expired while waiting; missed rounds were skipped";
inline constexpr std::string_view kNothingSent = "Could not save the schedule; nothing was sent.";
inline constexpr std::string_view kDeliveryFailed =
    "Delivery failed or was incomplete. Review the Agent before resuming.";
inline constexpr std::string_view kSaveFailedPaused =
    "The last update could not be saved. Review the Agent before resuming.";
inline constexpr std::string_view kTasksNotSaved = "Could not save scheduled tasks";
inline constexpr std::string_view kBadStoredInterval =
    "The stored repeat interval is outside 1 minute to 10080 hours. Stop this plan and create a new one.";

// Saves `list` as the stored schedule; when that fails, the panel's error line says so. True when
// saved.
bool save_or_report(schedule_state::ScheduledInputState& schedule,
                    const std::vector<stores::ScheduledInput>& list);

// One tick at `now_ms` (Unix milliseconds); the agents' activity is read afresh first.
void run_scheduled_inputs_tick(schedule_state::ScheduledInputState& schedule,
                               const runtime::PanesState& panes, agent_state::AgentsState& agents,
                               const runtime::WorkspaceState& workspace,
                               const catalog_state::ProjectCatalogState& catalog,
                               runtime::StatusNoticeState& notice, std::int64_t now_ms);
void run_scheduled_inputs_tick(schedule_state::ScheduledInputState& schedule,
                               const runtime::PanesState& panes, agent_state::AgentsState& agents,
                               const runtime::WorkspaceState& workspace,
                               const catalog_state::ProjectCatalogState& catalog,
                               runtime::StatusNoticeState& notice);

// The bytes that type `text` into the pane the way a paste would, with Enter after it when
// `submit` is set.
std::string scheduled_input_bytes(const pane_table::PaneSession& session, std::string_view text, bool submit);

}  // namespace velbrin::scheduled_input
