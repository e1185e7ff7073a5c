/*
 * Routes a scheduled-input message to the function that carries it out and returns the task to run
 * next. Edits reach the open editor through edit_editor; commands on records and the tick change
 * the shared schedule in place and return an empty task; opening or resuming a session returns
 * that call's own task. The clock is read here and passed on as a value, except for the tick,
 * which reads its own.
 */
#include "scheduled_input/scheduled_update.h"

#include "agents/session_palette.h"
#include "base/overloaded.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/schedule_form_rules.h"
#include "scheduled_input/scheduled_binding.h"
#include "scheduled_input/scheduled_commands.h"
#include "scheduled_input/scheduled_editor.h"
#include "scheduled_input/scheduled_runtime.h"
#include "scheduled_input/scheduled_task_open.h"

namespace velbrin::scheduled_input {

namespace {

using runtime::Task;

// Runs an edit of the open editor; the editor's error goes with every edit but the two toggles.
template <class Edit>
Task edit_editor(schedule_state::ScheduledInputState& schedule, bool clears_error, Edit edit) {
  // An edit can arrive after the editor has closed; it is then dropped, and the schedule stays as
  // it was.
  if (!schedule.scheduled_input_editor) return {};
  edit(*schedule.scheduled_input_editor);
  if (clears_error) schedule.scheduled_input_editor->error.reset();
  return {};
}

Task open_panel(const ScheduleSlices& slices, runtime::WindowId window,
                const std::function<void()>& close_palette) {
  schedule_state::ScheduledInputState& schedule = slices.schedule;
  close_palette();
  agents::close_session_palette(slices.agents);
  // The editor and the panel do not stay open together: whatever was typed in the editor and not
  // saved is discarded here.
  schedule.scheduled_input_editor.reset();
  schedule.scheduled_panel_window = window;
  // The old error goes before the save below, not after it, since clearing it later would also
  // wipe anything that call reports there.
  schedule.schedule_error.reset();
  persist_scheduled_inputs(schedule, slices.panes, slices.workspace, slices.catalog, slices.agents);
  return {};
}

}  // namespace

Task update_scheduled_input(const ScheduleSlices& slices, runtime::FamilyMessage<ScheduleMessages>& message,
                            const panes::WindowContentView& content,
                            const std::function<void()>& close_palette) {
  schedule_state::ScheduledInputState& schedule = slices.schedule;
  runtime::PanesState& panes = slices.panes;
  agent_state::AgentsState& agents = slices.agents;
  runtime::WorkspaceState& workspace = slices.workspace;
  runtime::StatusNoticeState& notice = slices.notice;
  const catalog_state::ProjectCatalogState& catalog = slices.catalog;
  // Adapts a step that returns nothing to the visit, where each handler must return a task. The
  // step runs at once, so what it captures by reference needs to live only for this call.
  const auto done = [](auto&& step) {
    step();
    return Task{};
  };
  return message.visit(Overloaded{
      [&](agents::OpenScheduleEditor& open) {
        return open_scheduled_input_editor(schedule, panes, agents, notice, open.window, open.pane,
                                           local_today(unix_now_ms()), close_palette);
      },
      [&](ScheduleTextAction& edited) {
        return edit_editor(schedule, true, [&](schedule_state::ScheduledInputEditor& editor) {
          // The action is moved out of the message, which is why the message comes in as a mutable
          // reference and must not be handled a second time.
          apply_text_editor_action(editor.instruction, std::move(edited.action));
        });
      },
      [&](ScheduleFormEvent& changed) {
        // Read anew for each form event, so that an editor left open past midnight is judged by
        // the new day.
        const LocalDate today = local_today(unix_now_ms());
        return edit_editor(schedule, true, [&](schedule_state::ScheduledInputEditor& editor) {
          apply_schedule_form_event(editor.form, changed.event, today);
        });
      },
      [&](UseContinuePreset&) {
        use_continue_preset(schedule);
        // The focus request is returned even when no editor is open, because use_continue_preset
        // reports nothing back to this handler.
        return runtime::action_task(runtime::FocusTextInput{std::string(kEditorTextId), ""});
      },
      [&](SetScheduleSubmit& set) {
        return edit_editor(schedule, false,
                           [&](schedule_state::ScheduledInputEditor& editor) { editor.submit = set.submit; });
      },
      [&](SetScheduleWaitForReady& set) {
        return edit_editor(schedule, false, [&](schedule_state::ScheduledInputEditor& editor) {
          editor.wait_for_ready = set.wait_for_ready;
        });
      },
      [&](SaveScheduledInput&) {
        // The outcome is not returned: this handler gives back an empty task whether or not a
        // record was created.
        return done([&] { create_scheduled_input(schedule, panes, catalog, agents, notice, unix_now_ms()); });
      },
      [&](CloseScheduleEditor&) { return done([&] { schedule.scheduled_input_editor.reset(); }); },
      [&](agents::OpenSchedulePanel& open) { return open_panel(slices, open.window, close_palette); },
      [&](CloseSchedulePanel&) { return done([&] { schedule.scheduled_panel_window.reset(); }); },
      [&](ResumeTaskSession& resume) { return resume_task_session(slices, content, resume.id); },
      [&](OpenTaskInProject& open) { return open_task_session(slices, content, open.id, open.agent); },
      [&](CancelScheduledInput& cancel) {
        return done([&] { cancel_scheduled_input(schedule, notice, cancel.id, unix_now_ms()); });
      },
      [&](RemoveScheduledRecord& remove) {
        return done([&] { remove_scheduled_record(schedule, notice, remove.id); });
      },
      [&](ClearFinishedScheduledInputs&) {
        return done([&] { clear_finished_scheduled_inputs(schedule, notice); });
      },
      [&](RetryScheduledInput& retry) {
        return done([&] { retry_scheduled_input(schedule, notice, retry.id, unix_now_ms()); });
      },
      [&](PauseSchedulePlan& pause) { return done([&] { pause_scheduled_plan(schedule, pause.id); }); },
      [&](ResumePlanOnSession& resume) {
        return done([&] {
          resume_plan_on_session(schedule, panes, workspace, catalog, agents, resume.id, resume.session,
                                 unix_now_ms());
        });
      },
      [&](ScheduledInputsTick&) {
        return done([&] { run_scheduled_inputs_tick(schedule, panes, agents, workspace, catalog, notice); });
      },
      [&](ScheduleWindowKey& key) {
        // A key is not acted on here. dialog_key_message translates it into another message, which
        // goes back through the returned task and is handled as if it had been sent directly; a
        // key without a meaning yields an empty task.
        std::optional<runtime::AppMessage> next =
            dialog_key_message(schedule, key.window, key.key, key.modifiers);
        return next ? runtime::task_done(std::move(*next)) : Task{};
      },
  });
}

}  // namespace velbrin::scheduled_input
