#pragma once

// Opening the scheduled-input editor for a session, the keys of the editor's and the panel's
// windows, and the editor's own small edits.

#include <functional>
#include <optional>
#include <string_view>

#include "agents/state.h"
#include "app_runtime/app_message.h"
#include "app_runtime/dialog_key.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "scheduled_input/local_time.h"
#include "scheduled_input/state.h"
#include "workspace/state.h"

namespace velbrin::scheduled_input {

inline constexpr std::string_view kEditorTextId = "scheduled-input-editor";

// A new editor for the pane (replacing any other), with the focus in its instruction box, once
// `close_palette` has closed the command palette; or a status notice when the pane cannot take
// scheduled input.
app::Task open_scheduled_input_editor(app::ScheduledInputState& schedule, const app::PanesState& panes,
                                      app::AgentsState& agents, app::StatusNoticeState& notice,
                                      app::WindowId window, dock::PaneId pane, LocalDate today,
                                      const std::function<void()>& close_palette);

// "Use continue": the instruction becomes "continue", all of it selected.
void use_continue_preset(app::ScheduledInputState& schedule);

// What a key press in a window means to the editor or the panel shown there: create, close the
// editor, or close the panel.
std::optional<app::AppMessage> dialog_key_message(const app::ScheduledInputState& schedule,
                                                  app::WindowId window, const app::LogicalKey& key,
                                                  app::Modifiers modifiers);

// Whether the editor claims a key press nobody else handled (every key while it is open in the
// focused window, so none reaches the terminal behind it), and the message it means; Tab moves
// between its fields.
handlers::PickerKey scheduled_window_key(const app::ScheduledInputState& schedule,
                                         const app::WorkspaceState& workspace, const app::KeyPressed& press);

}  // namespace velbrin::scheduled_input
