#pragma once

// Opening the scheduled-input editor for a session, the keys of the editor's and the panel's
// windows, and the editor's own small edits.

#include <functional>
#include <optional>
#include <string_view>

#include "agent_state/state.h"
#include "runtime/app_message.h"
#include "runtime/dialog_key.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "schedule_state/state.h"
#include "scheduled_input/local_time.h"

namespace velbrin::scheduled_input {

inline constexpr std::string_view kEditorTextId = "scheduled-input-editor";

// A new editor for the pane (replacing any other), with the focus in its instruction box, once
// `close_palette` has closed the command palette; or a status notice when the pane cannot take
// scheduled input.
runtime::Task open_scheduled_input_editor(schedule_state::ScheduledInputState& schedule,
                                          const runtime::PanesState& panes, agent_state::AgentsState& agents,
                                          runtime::StatusNoticeState& notice, runtime::WindowId window,
                                          dock::PaneId pane, LocalDate today,
                                          const std::function<void()>& close_palette);

// "Use continue": the instruction becomes "continue", all of it selected.
void use_continue_preset(schedule_state::ScheduledInputState& schedule);

// What a key press in a window means to the editor or the panel shown there: create, close the
// editor, or close the panel.
std::optional<runtime::AppMessage> dialog_key_message(const schedule_state::ScheduledInputState& schedule,
                                                      runtime::WindowId window,
                                                      const runtime::LogicalKey& key,
                                                      runtime::Modifiers modifiers);

// Whether the editor claims a key press nobody else handled (every key while it is open in the
// focused window, so none reaches the terminal behind it), and the message it means; Tab moves
// between its fields.
runtime::PickerKey scheduled_window_key(const schedule_state::ScheduledInputState& schedule,
                                        const runtime::WorkspaceState& workspace,
                                        const runtime::KeyPressed& press);

}  // namespace velbrin::scheduled_input
