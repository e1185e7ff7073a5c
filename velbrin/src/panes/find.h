#pragma once

// The find bar of a terminal pane: opening and closing it, the query and its two switches, and
// stepping through the matches (the view scrolls back to the current one). Ctrl+F opens it on
// the focused pane and Escape closes an open one.

#include <optional>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/overlay_request.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "app_runtime/terminal_event.h"
#include "input/key_event.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// None when the event is not one of the find bar's (opening it is asked for by `request_find_bar`).
// Closing the bar ends the claims that held input for it.
std::optional<app::Task> handle_pane_find(app::PanesState& panes, app::InputClaimsState& claims,
                                          const app::WorkspaceState& workspace, dock::PaneId pane,
                                          const app::TerminalEvent& event);

// Asks for the pane's find bar in the window that shows the pane; over the native surface it
// opens once the surface has hidden. Nothing when no window shows the pane.
app::Task request_find_bar(const app::WorkspaceState& workspace, dock::PaneId pane,
                           const OverlayRequest& request);

// Opens the pane's find bar, if closed, and focuses its input.
struct FindBarOpening {
  app::Task task;
  bool opened = false;  // false: it was open already
};
// None when the pane is gone.
std::optional<FindBarOpening> open_find_bar(app::PanesState& panes, dock::PaneId pane);

// The focused pane when its find bar is open: Escape inside the bar's input closes it.
std::optional<dock::PaneId> focused_pane_with_open_find(const app::PanesState& panes,
                                                        const app::WorkspaceState& workspace);

// The find event a key press on the focused pane asks for: Ctrl+F opens, Escape closes an open bar.
std::optional<app::TerminalEvent> find_key_event(const app::PanesState& panes,
                                                 const app::WorkspaceState& workspace,
                                                 const input::KeyPress& key);

}  // namespace velbrin::handlers
