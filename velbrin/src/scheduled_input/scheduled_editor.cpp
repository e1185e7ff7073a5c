#include "scheduled_input/scheduled_editor.h"

#include "agents/session_palette.h"
#include "app_runtime/status_notice.h"
#include "pane_table/session_token.h"
#include "scheduled_input/messages.h"
#include "scheduled_input/schedule_form_rules.h"
#include "scheduled_input/scheduled_binding.h"

namespace velbrin::scheduled_input {

namespace {

bool is_key(const app::LogicalKey& key, app::NamedKey named) {
  const auto* found = std::get_if<app::NamedKey>(&key);
  return found != nullptr && *found == named;
}

app::EditorContent continue_selected() { return app::EditorContent{"continue", 8, 0}; }

}  // namespace

app::Task open_scheduled_input_editor(app::ScheduledInputState& schedule, const app::PanesState& panes,
                                      app::AgentsState& agents, app::StatusNoticeState& notice,
                                      app::WindowId window, dock::PaneId pane, LocalDate today,
                                      const std::function<void()>& close_palette) {
  // The session menu that offered the editor has done its job, whether the editor opens or not.
  handlers::close_session_palette(agents);
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) {
    app::show_status_notice(notice, "session not available");
    return {};
  }
  if (!pane_can_receive_input(panes, pane)) {
    app::show_status_notice(notice, "this session cannot receive scheduled input");
    return {};
  }
  close_palette();
  schedule.scheduled_panel_window.reset();
  app::ScheduledInputEditor editor{window, pane, continue_selected()};
  editor.session_token = pane_table::session_token(*session);
  editor.form = new_schedule_form(today);
  schedule.scheduled_input_editor = std::move(editor);
  return app::action_task(app::FocusTextInput{std::string(kEditorTextId), ""});
}

void use_continue_preset(app::ScheduledInputState& schedule) {
  if (!schedule.scheduled_input_editor) return;
  schedule.scheduled_input_editor->instruction = continue_selected();
  schedule.scheduled_input_editor->error.reset();
}

std::optional<app::AppMessage> dialog_key_message(const app::ScheduledInputState& schedule,
                                                  app::WindowId window, const app::LogicalKey& key,
                                                  app::Modifiers modifiers) {
  const bool ctrl = (modifiers & app::kCtrl) != 0;
  const bool alt = (modifiers & app::kAlt) != 0;
  if (schedule.scheduled_input_editor && schedule.scheduled_input_editor->window == window) {
    // Ctrl+Enter only: the logo key never stands in for Ctrl on this platform.
    if (is_key(key, app::NamedKey::Enter) && ctrl && !alt) return app::SaveScheduledInput{};
    if (is_key(key, app::NamedKey::Escape)) return app::CloseScheduleEditor{};
    return std::nullopt;
  }
  if (schedule.scheduled_panel_window == window && is_key(key, app::NamedKey::Escape))
    return app::CloseSchedulePanel{};
  return std::nullopt;
}

handlers::PickerKey scheduled_window_key(const app::ScheduledInputState& schedule,
                                         const app::WorkspaceState& workspace, const app::KeyPressed& press) {
  const std::optional<app::WindowId> window = app::target_window_id(workspace);
  if (!window) return {};
  std::optional<app::AppMessage> message = dialog_key_message(schedule, *window, press.key, press.modifiers);
  const bool editor_here =
      schedule.scheduled_input_editor && schedule.scheduled_input_editor->window == *window;
  if (message) return {true, std::move(message)};
  if (!editor_here) return {};
  return handlers::tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::scheduled_input
