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

using app::Task;

// Runs an edit of the open editor; the editor's error goes with every edit but the two toggles.
template <class Edit>
Task edit_editor(app::ScheduledInputState& schedule, bool clears_error, Edit edit) {
  if (!schedule.scheduled_input_editor) return {};
  edit(*schedule.scheduled_input_editor);
  if (clears_error) schedule.scheduled_input_editor->error.reset();
  return {};
}

Task open_panel(const ScheduleSlices& slices, app::WindowId window,
                const std::function<void()>& close_palette) {
  app::ScheduledInputState& schedule = slices.schedule;
  close_palette();
  handlers::close_session_palette(slices.agents);
  schedule.scheduled_input_editor.reset();
  schedule.scheduled_panel_window = window;
  schedule.schedule_error.reset();
  persist_scheduled_inputs(schedule, slices.panes, slices.workspace, slices.catalog, slices.agents);
  return {};
}

}  // namespace

Task update_scheduled_input(const ScheduleSlices& slices, app::FamilyMessage<app::ScheduleMessages>& message,
                            const view::WindowContentView& content,
                            const std::function<void()>& close_palette) {
  app::ScheduledInputState& schedule = slices.schedule;
  app::PanesState& panes = slices.panes;
  app::AgentsState& agents = slices.agents;
  app::WorkspaceState& workspace = slices.workspace;
  app::StatusNoticeState& notice = slices.notice;
  const app::ProjectCatalogState& catalog = slices.catalog;
  const auto done = [](auto&& step) {
    step();
    return Task{};
  };
  return message.visit(Overloaded{
      [&](app::OpenScheduleEditor& open) {
        return open_scheduled_input_editor(schedule, panes, agents, notice, open.window, open.pane,
                                           local_today(unix_now_ms()), close_palette);
      },
      [&](app::ScheduleTextAction& edited) {
        return edit_editor(schedule, true, [&](app::ScheduledInputEditor& editor) {
          apply_text_editor_action(editor.instruction, std::move(edited.action));
        });
      },
      [&](app::ScheduleFormEvent& changed) {
        const LocalDate today = local_today(unix_now_ms());
        return edit_editor(schedule, true, [&](app::ScheduledInputEditor& editor) {
          apply_schedule_form_event(editor.form, changed.event, today);
        });
      },
      [&](app::UseContinuePreset&) {
        use_continue_preset(schedule);
        return app::action_task(app::FocusTextInput{std::string(kEditorTextId), ""});
      },
      [&](app::SetScheduleSubmit& set) {
        return edit_editor(schedule, false,
                           [&](app::ScheduledInputEditor& editor) { editor.submit = set.submit; });
      },
      [&](app::SetScheduleWaitForReady& set) {
        return edit_editor(schedule, false, [&](app::ScheduledInputEditor& editor) {
          editor.wait_for_ready = set.wait_for_ready;
        });
      },
      [&](app::SaveScheduledInput&) {
        return done([&] { create_scheduled_input(schedule, panes, catalog, agents, notice, unix_now_ms()); });
      },
      [&](app::CloseScheduleEditor&) { return done([&] { schedule.scheduled_input_editor.reset(); }); },
      [&](app::OpenSchedulePanel& open) { return open_panel(slices, open.window, close_palette); },
      [&](app::CloseSchedulePanel&) { return done([&] { schedule.scheduled_panel_window.reset(); }); },
      [&](app::ResumeTaskSession& resume) { return resume_task_session(slices, content, resume.id); },
      [&](app::OpenTaskInProject& open) { return open_task_session(slices, content, open.id, open.agent); },
      [&](app::CancelScheduledInput& cancel) {
        return done([&] { cancel_scheduled_input(schedule, notice, cancel.id, unix_now_ms()); });
      },
      [&](app::RemoveScheduledRecord& remove) {
        return done([&] { remove_scheduled_record(schedule, notice, remove.id); });
      },
      [&](app::ClearFinishedScheduledInputs&) {
        return done([&] { clear_finished_scheduled_inputs(schedule, notice); });
      },
      [&](app::RetryScheduledInput& retry) {
        return done([&] { retry_scheduled_input(schedule, notice, retry.id, unix_now_ms()); });
      },
      [&](app::PauseSchedulePlan& pause) { return done([&] { pause_scheduled_plan(schedule, pause.id); }); },
      [&](app::ResumePlanOnSession& resume) {
        return done([&] {
          resume_plan_on_session(schedule, panes, workspace, catalog, agents, resume.id, resume.session,
                                 unix_now_ms());
        });
      },
      [&](app::ScheduledInputsTick&) {
        return done([&] { run_scheduled_inputs_tick(schedule, panes, agents, workspace, catalog, notice); });
      },
      [&](app::ScheduleWindowKey& key) {
        std::optional<app::AppMessage> next =
            dialog_key_message(schedule, key.window, key.key, key.modifiers);
        return next ? app::task_done(std::move(*next)) : Task{};
      },
  });
}

}  // namespace velbrin::scheduled_input
