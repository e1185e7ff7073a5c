#pragma once

// What a pane's widget reports (its new grid, a press, text its input method committed, bytes it
// made itself) and keys written to the focused pane's session.

#include <optional>
#include <string>

#include "agent_state/state.h"
#include "input/key_event.h"
#include "panes/messages.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// The pane's widget reports a new grid: the screen reflows and the child's terminal is resized
// (only when the size really changed); the other tabs of its group take the same grid.
runtime::Task handle_pane_resized(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                  const PaneResized& resized);
// A press in a pane: its tab is selected and its group and window take the focus.
runtime::Task handle_pane_focus(runtime::WorkspaceState& workspace, dock::PaneId pane);
// Text a pane's input method committed goes to its session as typed (as key records in
// win32-input-mode).
runtime::Task handle_pane_commit(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                 runtime::StatusNoticeState& notice, dock::PaneId pane,
                                 const std::string& text);
// Bytes the pane made itself (mouse reports) go to its session unchanged.
runtime::Task handle_pane_input(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                runtime::StatusNoticeState& notice, dock::PaneId pane,
                                const std::string& bytes);

enum class KeyWrite {
  none,  // no live pane is focused or the key has no encoding
  typed,
  // Written into a shell pane whose bell waited for no answer, at the live screen with no
  // selection or search for the key to end: no state a view reads changed.
  typed_quietly,
};

// The encoded key written to the focused pane's session (its selection ends and its view goes
// to the live screen).
KeyWrite write_key_to_focused_pane(runtime::PanesState& panes, agent_state::AgentsState& agents,
                                   runtime::StatusNoticeState& notice,
                                   const runtime::WorkspaceState& workspace, const input::KeyPress& key,
                                   const std::optional<std::string>& text);

}  // namespace velbrin::panes
