#include "scheduled_input/scheduled_editor.h"

#include "agents/session_palette.h"
#include "pane_table/session_token.h"
#include "runtime/status_notice.h"
#include "scheduled_input/messages.h"
#include "scheduled_input/schedule_form_rules.h"
#include "scheduled_input/scheduled_binding.h"

namespace velbrin::scheduled_input {

namespace {

bool is_key(const runtime::LogicalKey& key, runtime::NamedKey named) {
  const auto* found = std::get_if<runtime::NamedKey>(&key);
  return found != nullptr && *found == named;
}

runtime::EditorContent continue_selected() { return runtime::EditorContent{"continue", 8, 0}; }

}  // namespace

runtime::Task open_scheduled_input_editor(schedule_state::ScheduledInputState& schedule,
                                          const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                          runtime::StatusNoticeState& notice, runtime::WindowId window,
                                          dock::PaneId pane, LocalDate today,
                                          const std::function<void()>& close_palette) {
  // The session menu that offered the editor has done its job, whether the editor opens or not.
  agents::close_session_palette(agents);
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) {
    runtime::show_status_notice(notice, "session not available");
    return {};
  }
  if (!agents::pane_can_receive_input(panes, pane)) {
    runtime::show_status_notice(notice, "this session cannot receive scheduled input");
    return {};
  }
  close_palette();
  schedule.scheduled_panel_window.reset();
  schedule_state::ScheduledInputEditor editor{window, pane, continue_selected()};
  editor.session_token = pane_table::session_token(*session);
  editor.form = new_schedule_form(today);
  schedule.scheduled_input_editor = std::move(editor);
  return runtime::action_task(runtime::FocusTextInput{std::string(kEditorTextId), ""});
}

void use_continue_preset(schedule_state::ScheduledInputState& schedule) {
  if (!schedule.scheduled_input_editor) return;
  schedule.scheduled_input_editor->instruction = continue_selected();
  schedule.scheduled_input_editor->error.reset();
}

std::optional<runtime::AppMessage> dialog_key_message(const schedule_state::ScheduledInputState& schedule,
                                                      runtime::WindowId window,
                                                      const runtime::LogicalKey& key,
                                                      runtime::Modifiers modifiers) {
  const bool ctrl = (modifiers & runtime::kCtrl) != 0;
  const bool alt = (modifiers & runtime::kAlt) != 0;
  if (schedule.scheduled_input_editor && schedule.scheduled_input_editor->window == window) {
    // Ctrl+Enter only: the logo key never stands in for Ctrl on this platform.
    if (is_key(key, runtime::NamedKey::Enter) && ctrl && !alt) return SaveScheduledInput{};
    if (is_key(key, runtime::NamedKey::Escape)) return CloseScheduleEditor{};
    return std::nullopt;
  }
  if (schedule.scheduled_panel_window == window && is_key(key, runtime::NamedKey::Escape))
    return CloseSchedulePanel{};
  return std::nullopt;
}

runtime::PickerKey scheduled_window_key(const schedule_state::ScheduledInputState& schedule,
                                        const runtime::WorkspaceState& workspace,
                                        const runtime::KeyPressed& press) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(workspace);
  if (!window) return {};
  std::optional<runtime::AppMessage> message =
      dialog_key_message(schedule, *window, press.key, press.modifiers);
  const bool editor_here =
      schedule.scheduled_input_editor && schedule.scheduled_input_editor->window == *window;
  if (message) return {true, std::move(message)};
  if (!editor_here) return {};
  return runtime::tab_cycles_fields(press, {true, std::nullopt});
}

}  // namespace velbrin::scheduled_input
