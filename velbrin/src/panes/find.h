#pragma once

// The find bar of a terminal pane: opening and closing it, the query and its two switches, and
// stepping through the matches (the view scrolls back to the current one). Ctrl+F opens it on
// the focused pane and Escape closes an open one.

#include <optional>

#include "input/key_event.h"
#include "runtime/input_claims_state.h"
#include "runtime/overlay_request.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/terminal_event.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// None when the event is not one of the find bar's (opening it is asked for by `request_find_bar`).
// Closing the bar ends the claims that held input for it.
std::optional<runtime::Task> handle_pane_find(runtime::PanesState& panes, runtime::InputClaimsState& claims,
                                              const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                              const runtime::TerminalEvent& event);

// Asks for the pane's find bar in the window that shows the pane; over the native surface it
// opens once the surface has hidden. Nothing when no window shows the pane.
runtime::Task request_find_bar(const runtime::WorkspaceState& workspace, dock::PaneId pane,
                               const runtime::OverlayRequest& request);

// Opens the pane's find bar, if closed, and focuses its input.
struct FindBarOpening {
  runtime::Task task;
  bool opened = false;  // false: it was open already
};
// None when the pane is gone.
std::optional<FindBarOpening> open_find_bar(runtime::PanesState& panes, dock::PaneId pane);

// The focused pane when its find bar is open: Escape inside the bar's input closes it.
std::optional<dock::PaneId> focused_pane_with_open_find(const runtime::PanesState& panes,
                                                        const runtime::WorkspaceState& workspace);

// The find event a key press on the focused pane asks for: Ctrl+F opens, Escape closes an open bar.
std::optional<runtime::TerminalEvent> find_key_event(const runtime::PanesState& panes,
                                                     const runtime::WorkspaceState& workspace,
                                                     const input::KeyPress& key);

}  // namespace velbrin::panes
