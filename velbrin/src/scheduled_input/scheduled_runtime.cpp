/*
 * Takes scheduled records from due to sent, paused or in need of attention, one tick at a time. A
 * tick reads the agents' activity, resolves target panes and refreshes bindings, then gives the
 * records present at its start a turn in visit_record, which waits, gives up or hands over to
 * deliver. deliver writes to the pane and closes the record or the plan's round. The helpers take
 * the shared list and an index, not a record, because rounds are appended on the way and an append
 * can move the elements.
 */
#include "scheduled_input/scheduled_runtime.h"

#include <algorithm>
#include <mutex>

#include "agent_state/attention_detection.h"
#include "base/log.h"
#include "base/saturating.h"
#include "pane_state/pane_view_state.h"
#include "panes/session_input.h"
#include "runtime/status_notice.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/scheduled_binding.h"
#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_inputs_store.h"
#include "vt/input_encoders.h"

namespace velbrin::scheduled_input {

namespace {

using State = stores::ScheduledInputState;
using stores::ScheduledInput;

// A pane with no attention entry counts as not ready, so a record that waits for readiness keeps
// waiting.
bool agent_ready(const agent_state::AgentsState& agents, dock::PaneId pane) {
  const auto found = agents.attention_states.find(pane);
  if (found == agents.attention_states.end()) return false;
  const std::uint16_t code = found->second.code;
  // Idle, idle at its prompt, or waiting for the user.
  return code == agent_state::attention_code::kIdle || code == agent_state::attention_code::kReady ||
         code == agent_state::attention_code::kNeedsAttention;
}

// A failed or impossible delivery: a plan pauses, a one-off needs attention, and so does the
// round record made for it.
void mark_scheduled_needs_attention(std::vector<ScheduledInput>& list, std::size_t index,
                                    std::optional<std::size_t> round, std::string_view message) {
  ScheduledInput& record = list[index];
  if (record.repeat) {
    stores::pause_scheduled_input(record, std::string(message));
  } else {
    record.state = State::NeedsAttention;
    record.last_error = std::string(message);
  }
  if (round) {
    list[*round].state = State::NeedsAttention;
    list[*round].last_error = std::string(message);
  }
}

// Closes the plan's current round; a rule that refuses still counts a delivered round, then pauses.
void apply_schedule_round(std::vector<ScheduledInput>& list, std::size_t index,
                          std::optional<std::size_t> round, std::int64_t now_ms, bool delivered,
                          std::optional<std::string> reason) {
  ScheduledInput& plan = list[index];
  auto closed = stores::next_repeat_round(plan, now_ms, delivered, std::move(reason));
  if (closed) {
    if (round) {
      // A delivered round already has its record, made before the write, and that slot is
      // overwritten; an append would list the round twice. An expired round has none yet and is
      // appended.
      list[*round] = std::move(*closed);
    } else {
      // plan may dangle after this append, so it must not be touched between here and the return.
      list.push_back(std::move(*closed));
    }
    return;
  }
  // The text has already gone out, so the plan's count and the round's record must show it even
  // though the plan stops.
  if (delivered) {
    stores::count_delivered_round(plan, now_ms);
    if (round) {
      list[*round].state = State::Sent;
      list[*round].sent_at_ms = now_ms;
    }
  }
  stores::pause_scheduled_input(plan, std::move(closed.error()));
}

// What a delivery writes through: the panes, the agents' activity and the notice line.
struct Delivery {
  const runtime::PanesState& panes;
  agent_state::AgentsState& agents;
  runtime::StatusNoticeState& notice;
};

// The screen lock inside scheduled_input_bytes is released before the view lock is taken, so the
// two are not held together here.
IoResult<void> write_to_pane(const Delivery& to, dock::PaneId pane, std::string_view text, bool submit) {
  const pane_table::PaneSession* session = to.panes.panes.find(pane);
  if (!session || !session->writer)
    return fail(IoError{IoErrorKind::not_found, std::string(kSessionUnavailable)});
  const std::string bytes = scheduled_input_bytes(*session, text, submit);
  {
    std::lock_guard lock(session->view->lock);
    pane_state::clear_selection(*session->view);
    session->view->find.reset();
  }
  if (!agents::pane_can_receive_input(to.panes, pane))
    return fail(IoError{IoErrorKind::not_found, std::string(kSessionUnavailable)});
  return panes::write_to_session(to.panes, to.agents, to.notice, pane, bytes);
}

// Sending, and for a plan a new round record, are stored before the pane is touched. visit_record
// does not send a record it finds in Sending, which keeps a half-finished delivery from going out
// twice. The outcome is set in memory and reaches the disk with the tick's closing save.
void deliver(schedule_state::ScheduledInputState& schedule, const Delivery& to, std::size_t index,
             std::int64_t now_ms) {
  std::vector<ScheduledInput>& list = schedule.scheduled_inputs;
  list[index].state = State::Sending;
  // Copied out first, since the append below can move the list's elements and leave references
  // into them dangling.
  const std::string text = list[index].text;
  const bool submit = list[index].submit;
  const dock::PaneId pane{list[index].session_idx};
  std::optional<std::size_t> round;
  if (list[index].repeat) {
    list.push_back(stores::round_record(list[index], now_ms));
    round = list.size() - 1;
  }
  if (!stores::write_scheduled_inputs_json(schedule.scheduled_input_store, list)) {
    mark_scheduled_needs_attention(list, index, round, kNothingSent);
    return;
  }
  const auto written = write_to_pane(to, pane, text, submit);
  if (!written) {
    log::info(log::kApp, "scheduled-input write failed: {}", written.error().message);
    // Part of the text may have reached the pane, so the record stops for the user instead of
    // trying again.
    mark_scheduled_needs_attention(list, index, round, kDeliveryFailed);
    return;
  }
  if (list[index].repeat) {
    apply_schedule_round(list, index, round, now_ms, true, std::nullopt);
  } else {
    list[index].state = State::Sent;
    list[index].sent_at_ms = now_ms;
    list[index].last_error.reset();
  }
  runtime::show_status_notice(to.notice, "scheduled input sent");
}

// One record's turn; true when it changed.
bool visit_record(schedule_state::ScheduledInputState& schedule, const Delivery& to,
                  const agents::TargetIndex& targets, std::size_t index, std::int64_t now_ms) {
  ScheduledInput& record = schedule.scheduled_inputs[index];
  if (!stores::is_top_level(record)) return false;
  if (record.state != State::Scheduled && record.state != State::WaitingForAgent &&
      record.state != State::Sending)
    return false;
  const agents::TargetMatch target = targets.ready(record);
  const bool plan = record.repeat.has_value();
  // A plan stops as soon as its target is gone, even before it is due or while marked Sending; a
  // one-off is left alone until its due time.
  if (plan && !target.found) return stores::pause_scheduled_input(record, std::string(kTargetClosed));
  if (record.state == State::Sending || now_ms < record.due_at_ms) return false;
  if (!target.found) {
    mark_scheduled_needs_attention(schedule.scheduled_inputs, index, std::nullopt, kSessionUnavailable);
    return true;
  }
  const bool ready = agent_ready(to.agents, target.pane);
  std::int64_t wait = kReadyWaitMs;
  if (plan) {
    const std::int64_t interval = record.repeat->interval_ms;
    if (!stores::valid_repeat_interval(interval)) {
      mark_scheduled_needs_attention(schedule.scheduled_inputs, index, std::nullopt, kBadStoredInterval);
      return true;
    }
    // A round waits no longer than its interval, or it would run into the next one. Due at 100,000
    // with an interval of 60,000, it expires at 160,000; with an interval of 7,200,000 the cap of
    // 1,800,000 applies and it expires at 1,900,000. This holds for a ready agent too: a round
    // found that late is closed, not sent.
    wait = std::min(interval, kReadyWaitMs);
    if (now_ms >= saturating_add(record.due_at_ms, wait)) {
      apply_schedule_round(schedule.scheduled_inputs, index, std::nullopt, now_ms, false,
                           std::string(kRoundExpired));
      return true;
    }
  }
  // Only a one-off can pass the deadline in this block, as an overdue plan has returned above. An
  // agent that is ready at its turn gets the text even after the deadline, and a one-off that does
  // not wait for readiness is sent however late it is.
  if (record.wait_for_ready && !ready) {
    const std::int64_t deadline = saturating_add(record.due_at_ms, wait);
    const std::optional<std::int64_t> previous = record.ready_deadline_ms;
    record.ready_deadline_ms = deadline;
    if (now_ms < deadline) {
      // True on the first waiting turn or when the deadline moved. A one-off due at 1,000 gets the
      // deadline 1,801,000 on each tick, so later ticks report no change and cause no save of
      // their own.
      const bool changed = record.state != State::WaitingForAgent || previous != deadline;
      record.state = State::WaitingForAgent;
      return changed;
    }
    record.state = State::NeedsAttention;
    record.last_error = std::string(kAgentNotReady);
    return true;
  }
  deliver(schedule, to, index, now_ms);
  return true;
}

}  // namespace

std::string scheduled_input_bytes(const pane_table::PaneSession& session, std::string_view text,
                                  bool submit) {
  bool bracketed = false;
  bool win32_input = false;
  {
    const auto& screen = session.terminal->screen();
    std::lock_guard lock(screen->mutex);
    bracketed = screen->screen.bracketed_paste;
    win32_input = screen->screen.win32_input_mode;
  }
  // The target is an agent, never a shell: tabs become spaces as in an agent's paste.
  std::string bytes = vt::encode_paste_for_terminal(text, bracketed, win32_input, true);
  // Enter follows the encoded paste instead of joining the text, because a line break inside a
  // bracketed paste is pasted text, not a key press.
  if (submit) bytes += win32_input ? vt::encode_text_as_win32_input("\n", true) : std::string("\r");
  return bytes;
}

bool save_or_report(schedule_state::ScheduledInputState& schedule, const std::vector<ScheduledInput>& list) {
  if (stores::write_scheduled_inputs_json(schedule.scheduled_input_store, list)) return true;
  schedule.schedule_error = std::string(kTasksNotSaved);
  return false;
}

void run_scheduled_inputs_tick(schedule_state::ScheduledInputState& schedule,
                               const runtime::PanesState& panes, agent_state::AgentsState& agents,
                               const runtime::WorkspaceState& workspace,
                               const catalog_state::ProjectCatalogState& catalog,
                               runtime::StatusNoticeState& notice, std::int64_t now_ms) {
  agent_state::detect_agent_attention(agents, panes, now_ms);
  // Each pane is looked up once; the records appended during the tick name panes already seen.
  const agents::TargetIndex targets(panes, workspace, schedule.scheduled_inputs);
  const bool rebound = refresh_scheduled_bindings(schedule, panes, catalog, agents, targets);
  const Delivery to{panes, agents, notice};
  bool changed = false;
  // Fixed before the loop, so that round records appended by deliveries get no turn in the same
  // tick.
  const std::size_t count = schedule.scheduled_inputs.size();
  // The call stands left of the || on purpose: the other way round, the first change would skip
  // the turns of all later records.
  for (std::size_t index = 0; index < count; ++index)
    changed = visit_record(schedule, to, targets, index, now_ms) || changed;
  // One save a tick: refreshed bindings go with the tick's own changes; alone, a failed save of
  // them is only logged and they wait for the next save that works.
  if (!changed) {
    if (rebound) stores::save_scheduled_inputs(schedule.scheduled_input_store, schedule.scheduled_inputs);
    return;
  }
  // Pruning waits for the end of the loop, because removing records would shift the indexes it
  // runs on.
  stores::prune_round_history(schedule.scheduled_inputs, kRoundHistoryLimit);
  if (save_or_report(schedule, schedule.scheduled_inputs)) return;
  // Plans would otherwise go on from a state the stored list does not hold. One-offs keep the
  // state their turn gave them.
  for (ScheduledInput& record : schedule.scheduled_inputs) {
    if (stores::is_plan(record)) stores::pause_scheduled_input(record, std::string(kSaveFailedPaused));
  }
}

void run_scheduled_inputs_tick(schedule_state::ScheduledInputState& schedule,
                               const runtime::PanesState& panes, agent_state::AgentsState& agents,
                               const runtime::WorkspaceState& workspace,
                               const catalog_state::ProjectCatalogState& catalog,
                               runtime::StatusNoticeState& notice) {
  run_scheduled_inputs_tick(schedule, panes, agents, workspace, catalog, notice, unix_now_ms());
}

}  // namespace velbrin::scheduled_input
