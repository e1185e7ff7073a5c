#pragma once

// The pane context menu's life: a right click opens it in the window that shows the pane; the
// next action on that pane, one of its own items or Escape closes it.

#include "app_runtime/app_message.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/overlay_request.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "app_runtime/terminal_event.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// A right click on the pane asks for its menu at the point, in the window that shows the pane;
// over the native surface it opens once the surface has hidden. Nothing when no window shows it.
app::Task request_pane_context_menu(const app::WorkspaceState& workspace, dock::PaneId pane, app::Point at,
                                    const OverlayRequest& request);

// Opens the menu in the window, closing any other; false when the window does not show the pane.
bool open_pane_context_menu(app::InputClaimsState& claims, app::WorkspaceState& workspace,
                            app::WindowId window, dock::PaneId pane, app::Point at);

// True when a menu was open. The claims that held input for the closed menus end with them.
bool close_pane_context_menus(app::InputClaimsState& claims, app::WorkspaceState& workspace);

// Whether handling this event of the pane ends a menu open on it (typing and resizes do not).
bool event_closes_pane_menu(const app::TerminalEvent& event);

// Reformat: the pane's program sees its terminal one column narrower, then after 50 ms its size
// again (the task's message), so that it redraws for its width. Nothing for a grid under two columns.
app::Task reformat_pane(app::PanesState& panes, app::WorkspaceState& workspace, dock::PaneId pane);

// Whether the message is one of the menu's items that is not an event of the pane.
bool is_pane_menu_action(const app::AppMessage& message);

}  // namespace velbrin::handlers
