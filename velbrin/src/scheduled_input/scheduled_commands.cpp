#include "scheduled_input/scheduled_commands.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>

#include "base/unicode_text.h"
#include "pane_table/session_token.h"
#include "runtime/status_notice.h"
#include "scheduled_input/schedule_time.h"
#include "scheduled_input/scheduled_binding.h"
#include "scheduled_input/scheduled_runtime.h"
#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_inputs_store.h"

namespace velbrin::scheduled_input {

namespace {

using State = stores::ScheduledInputState;
using stores::ScheduledInput;

constexpr std::string_view kChooseAnotherSession =
    "That session is no longer available. Choose another session.";

// The input checks and the same session as `token`.
bool pane_takes_input_as(const runtime::PanesState& panes, dock::PaneId pane, const std::string& token) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  return session && agents::pane_can_receive_input(panes, pane) &&
         pane_table::session_token(*session) == token;
}

// Binds the record to the pane's current session and project.
void bind_to_pane(const runtime::PanesState& panes, const catalog_state::ProjectCatalogState& catalog,
                  const agent_state::AgentsState& agents, ScheduledInput& record, dock::PaneId pane,
                  std::string token) {
  const pane_table::PaneSession& session = *panes.panes.find(pane);
  record.session_idx = pane.value;
  record.session_token = std::move(token);
  record.tool = std::string(pane_table::session_kind_word(session.kind));
  record.target_label = session_project_label(session);
  record.project = scheduled_project_for_session(panes, catalog, pane);
  record.session_id = session_project_id(panes, agents, pane);
}

std::optional<std::string> editor_failure(schedule_state::ScheduledInputState& schedule,
                                          const runtime::PanesState& panes,
                                          const catalog_state::ProjectCatalogState& catalog,
                                          const agent_state::AgentsState& agents, ScheduledInput& record,
                                          std::int64_t now_ms) {
  const schedule_state::ScheduledInputEditor& editor = *schedule.scheduled_input_editor;
  if (trim_unicode_white_space(editor.instruction.text).empty()) return "Input cannot be empty";
  const auto due = validate_schedule_time(editor.form, now_ms);
  if (!due) return due.error();
  if (!panes.panes.find(editor.pane)) return std::string(kSessionUnavailable);
  if (!pane_takes_input_as(panes, editor.pane, editor.session_token))
    return "This session cannot receive input";
  ++schedule.scheduled_input_counter;
  record.id = fmt::format("scheduled-{}-{}-{}", now_ms, ::getpid(), schedule.scheduled_input_counter);
  bind_to_pane(panes, catalog, agents, record, editor.pane, editor.session_token);
  record.text = editor.instruction.text;
  record.submit = editor.submit;
  record.wait_for_ready = editor.wait_for_ready;
  record.due_at_ms = *due;
  record.created_at_ms = now_ms;
  record.state = State::Scheduled;
  const auto top_level = std::ranges::count_if(schedule.scheduled_inputs, stores::is_top_level);
  if (top_level >= static_cast<std::ptrdiff_t>(kTopLevelRecordLimit))
    return "The task list is full. Clear finished records first.";
  if (const auto interval = parse_repeat_interval(editor.form); interval && *interval)
    record.repeat = stores::RepeatSchedule{**interval, *due, now_ms, 0, 0};
  return std::nullopt;
}

}  // namespace

void create_scheduled_input(schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
                            const catalog_state::ProjectCatalogState& catalog,
                            const agent_state::AgentsState& agents, runtime::StatusNoticeState& notice,
                            std::int64_t now_ms) {
  if (!schedule.scheduled_input_editor) return;
  ScheduledInput record;
  if (auto failure = editor_failure(schedule, panes, catalog, agents, record, now_ms)) {
    schedule.scheduled_input_editor->error = std::move(failure);
    return;
  }
  schedule.scheduled_inputs.push_back(std::move(record));
  if (!stores::write_scheduled_inputs_json(schedule.scheduled_input_store, schedule.scheduled_inputs)) {
    schedule.scheduled_inputs.pop_back();
    schedule.scheduled_input_editor->error = std::string(kNothingSent);
    return;
  }
  schedule.scheduled_input_editor.reset();
  runtime::show_status_notice(notice, "scheduled input created");
}

void cancel_scheduled_input(schedule_state::ScheduledInputState& schedule, runtime::StatusNoticeState& notice,
                            std::string_view id, std::int64_t now_ms) {
  const auto found = std::ranges::find_if(schedule.scheduled_inputs, [&](const ScheduledInput& r) {
    return r.id == id && stores::is_top_level(r) &&
           (r.state == State::Scheduled || r.state == State::WaitingForAgent ||
            (r.repeat && r.state == State::Paused));
  });
  if (found == schedule.scheduled_inputs.end()) return;
  found->state = State::Cancelled;
  found->last_error.reset();
  found->ready_deadline_ms.reset();
  if (found->repeat) found->due_at_ms = now_ms;
  save_or_report(schedule, schedule.scheduled_inputs);
  runtime::show_status_notice(notice, "scheduled input cancelled");
}

void pause_scheduled_plan(schedule_state::ScheduledInputState& schedule, std::string_view id) {
  const auto found = std::ranges::find(schedule.scheduled_inputs, id, &ScheduledInput::id);
  if (found == schedule.scheduled_inputs.end() || !stores::is_plan(*found) ||
      (found->state != State::Scheduled && found->state != State::WaitingForAgent))
    return;
  stores::pause_scheduled_input(*found, std::nullopt);
  save_or_report(schedule, schedule.scheduled_inputs);
}

void remove_scheduled_record(schedule_state::ScheduledInputState& schedule,
                             runtime::StatusNoticeState& notice, std::string_view id) {
  if (!stores::remove_finished_record(schedule.scheduled_inputs, id)) return;
  if (save_or_report(schedule, schedule.scheduled_inputs)) schedule.schedule_error.reset();
  runtime::show_status_notice(notice, "scheduled input record removed");
}

void resume_plan_on_session(schedule_state::ScheduledInputState& schedule, const runtime::PanesState& panes,
                            const runtime::WorkspaceState& workspace,
                            const catalog_state::ProjectCatalogState& catalog,
                            const agent_state::AgentsState& agents, std::string_view id,
                            const SessionChoice& choice, std::int64_t now_ms) {
  if (!pane_takes_input_as(panes, choice.pane, choice.session_token)) {
    schedule.schedule_error = std::string(kChooseAnotherSession);
    return;
  }
  if (!agents::pane_in_tab_group(workspace, choice.pane)) return;
  const auto found = std::ranges::find_if(schedule.scheduled_inputs, [&](const ScheduledInput& r) {
    return r.id == id && stores::is_plan(r) && r.state == State::Paused;
  });
  if (found == schedule.scheduled_inputs.end()) return;
  ScheduledInput plan = *found;
  auto skipped = stores::resume_repeat_plan(plan, now_ms);
  if (!skipped) {
    schedule.schedule_error = std::move(skipped.error());
    return;
  }
  bind_to_pane(panes, catalog, agents, plan, choice.pane, choice.session_token);
  plan.repeat->bound_at_ms = now_ms;
  std::vector<ScheduledInput> list = schedule.scheduled_inputs;
  list[static_cast<std::size_t>(found - schedule.scheduled_inputs.begin())] = std::move(plan);
  if (*skipped) list.push_back(std::move(**skipped));
  stores::prune_round_history(list, kRoundHistoryLimit);
  if (!save_or_report(schedule, list)) return;
  schedule.scheduled_inputs = std::move(list);
  schedule.schedule_error.reset();
}

void retry_scheduled_input(schedule_state::ScheduledInputState& schedule, runtime::StatusNoticeState& notice,
                           std::string_view id, std::int64_t now_ms) {
  // Only a one-off that stopped: anything else could send a delivered text again, or leave a
  // round record pending with nothing that would ever deliver it.
  const auto found = std::ranges::find(schedule.scheduled_inputs, id, &ScheduledInput::id);
  if (found == schedule.scheduled_inputs.end() || found->repeat || found->repeat_origin ||
      found->state != State::NeedsAttention)
    return;
  found->state = State::Scheduled;
  found->due_at_ms = now_ms;
  found->ready_deadline_ms.reset();
  found->last_error.reset();
  save_or_report(schedule, schedule.scheduled_inputs);
  runtime::show_status_notice(notice, "scheduled input queued for retry");
}

void clear_finished_scheduled_inputs(schedule_state::ScheduledInputState& schedule,
                                     runtime::StatusNoticeState& notice) {
  if (std::erase_if(schedule.scheduled_inputs, stores::is_finished) == 0) return;
  if (save_or_report(schedule, schedule.scheduled_inputs)) schedule.schedule_error.reset();
  runtime::show_status_notice(notice, "finished scheduled inputs cleared");
}

}  // namespace velbrin::scheduled_input
