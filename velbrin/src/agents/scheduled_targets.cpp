/*
 * Decides whether a scheduled input still has the live session it was made for, and whether that
 * session can take input now. TargetIndex reads the panes and docks once, and its lookups then use
 * only those values, so an index must be rebuilt after panes or tabs change. The single-record
 * functions build an index for one record, while the readiness watch shares one across the whole
 * schedule.
 */
#include "agents/scheduled_targets.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "pane_table/session_token.h"
#include "runtime/dock_actions.h"
#include "stores/repeat_plan_rules.h"

namespace velbrin::agents {

namespace {

using pane_table::PaneSession;
using pane_table::SessionKind;
using State = stores::ScheduledInputState;

// None for a time before the Unix epoch, and such a session then matches no record. Fractions of a
// millisecond are cut off.
std::optional<std::int64_t> created_ms(const PaneSession& session) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(session.created_at.time_since_epoch()).count();
  if (ms < 0) return std::nullopt;
  return ms;
}

bool joined_through_relay(const PaneSession& session) { return session.relay || session.joined; }

}  // namespace

// The pointer test must stay first, since every later test reads through it. A pane that still has
// a writer is refused once its child is gone, it has an end state or its exit flag is set.
bool pane_can_receive_input(const runtime::PanesState& panes, dock::PaneId pane) {
  const PaneSession* session = panes.panes.find(pane);
  return session && session->kind != SessionKind::Shell && session->writer && session->child &&
         !session->end_state && !session->exited->load() && !joined_through_relay(*session);
}

bool pane_in_tab_group(const runtime::WorkspaceState& workspace, dock::PaneId pane) {
  return runtime::locate_pane(workspace, pane).has_value();
}

TargetIndex::TargetIndex(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                         std::span<const stores::ScheduledInput> records) {
  // Gathered once from all windows, so each record needs only a set lookup instead of another walk
  // through the docks.
  std::unordered_set<dock::PaneId> tabbed;
  for (const auto& [id, window] : workspace.window_states) {
    for (const dock::PaneId pane : runtime::dock_pane_ids(window.dock)) tabbed.insert(pane);
  }
  for (const stores::ScheduledInput& record : records) {
    const dock::PaneId pane{record.session_idx};
    // Several records may name the same pane; its values are read for the first one and shared by
    // the rest.
    if (panes_.contains(pane)) continue;
    const PaneSession* session = panes.panes.find(pane);
    if (!session) continue;
    panes_.emplace(pane,
                   LivePane{.created_ms = created_ms(*session),
                            .bindable = session->writer && !joined_through_relay(*session),
                            .tool = pane_table::session_kind_word(session->kind),
                            .token = pane_table::session_token(*session),
                            .deliverable = pane_can_receive_input(panes, pane) && tabbed.contains(pane)});
  }
}

TargetMatch TargetIndex::session(const stores::ScheduledInput& record) const {
  const dock::PaneId pane{record.session_idx};
  const auto found = panes_.find(pane);
  // The pane is filled in even when nothing matched, so callers must test found before using it.
  if (found == panes_.end()) return {false, pane};
  const LivePane& live = found->second;
  // A pane created after this time holds a later session than the record meant. With a bound of
  // 4000, a pane created at 4000 passes and one created at 5000 fails, even if tool and token
  // agree.
  const std::int64_t bound = stores::is_plan(record) ? record.repeat->bound_at_ms : record.created_at_ms;
  return {live.created_ms && live.bindable && live.tool == record.tool &&
              live.token == record.session_token && *live.created_ms <= bound,
          pane};
}

TargetMatch TargetIndex::ready(const stores::ScheduledInput& record) const {
  const TargetMatch match = session(record);
  // Testing found first also guards at(), which throws for a pane that has no entry.
  return {match.found && panes_.at(match.pane).deliverable, match.pane};
}

TargetMatch scheduled_target_session(const runtime::PanesState& panes,
                                     const runtime::WorkspaceState& workspace,
                                     const stores::ScheduledInput& record) {
  return TargetIndex(panes, workspace, {&record, 1}).session(record);
}

TargetMatch scheduled_target_ready(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                   const stores::ScheduledInput& record) {
  return TargetIndex(panes, workspace, {&record, 1}).ready(record);
}

std::vector<dock::PaneId> readiness_watch_sessions(const schedule_state::ScheduledInputState& schedule,
                                                   const runtime::PanesState& panes,
                                                   const runtime::WorkspaceState& workspace) {
  // Only top-level records in these two states keep a pane watched; a record in another state
  // drops out on the next call.
  const auto waits = [](const stores::ScheduledInput& record) {
    return stores::is_top_level(record) && record.wait_for_ready &&
           (record.state == State::Scheduled || record.state == State::WaitingForAgent);
  };
  // Asked after every step: with nothing waiting, no window's panes are walked for the index.
  if (std::ranges::none_of(schedule.scheduled_inputs, waits)) return {};
  const TargetIndex targets(panes, workspace, schedule.scheduled_inputs);
  std::vector<dock::PaneId> watched;
  for (const stores::ScheduledInput& record : schedule.scheduled_inputs) {
    if (!waits(record)) continue;
    const TargetMatch match = targets.ready(record);
    if (match.found) watched.push_back(match.pane);
  }
  std::ranges::sort(watched);
  // unique removes only neighbouring duplicates, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then
  // 3, 7.
  watched.erase(std::unique(watched.begin(), watched.end()), watched.end());
  return watched;
}

}  // namespace velbrin::agents
