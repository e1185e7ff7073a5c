#pragma once

// The pane context menu's life: a right click opens it in the window that shows the pane; the
// next action on that pane, one of its own items or Escape closes it.

#include "runtime/app_message.h"
#include "runtime/input_claims_state.h"
#include "runtime/overlay_request.h"
#include "runtime/panes_state.h"
#include "runtime/runtime_event.h"
#include "runtime/task.h"
#include "runtime/terminal_event.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// A right click on the pane asks for its menu at the point, in the window that shows the pane;
// over the native surface it opens once the surface has hidden. Nothing when no window shows it.
runtime::Task request_pane_context_menu(const runtime::WorkspaceState& workspace, dock::PaneId pane,
                                        element::Point at, const runtime::OverlayRequest& request);

// Opens the menu in the window, closing any other; false when the window does not show the pane.
bool open_pane_context_menu(runtime::InputClaimsState& claims, runtime::WorkspaceState& workspace,
                            runtime::WindowId window, dock::PaneId pane, element::Point at);

// True when a menu was open. The claims that held input for the closed menus end with them.
bool close_pane_context_menus(runtime::InputClaimsState& claims, runtime::WorkspaceState& workspace);

// A key while the target window shows a pane's menu: Escape closes it and every other key does
// nothing, so that neither a shortcut nor the pane behind the menu sees it. False when that window
// shows no menu: the key goes on.
bool pane_menu_key(runtime::InputClaimsState& claims, runtime::WorkspaceState& workspace,
                   const runtime::KeyPressed& press);

// Whether handling this event of the pane ends a menu open on it (typing and resizes do not).
bool event_closes_pane_menu(const runtime::TerminalEvent& event);

// Reformat: the pane's program sees its terminal one column narrower, then after 50 ms its size
// again (the task's message), so that it redraws for its width. Nothing for a grid under two columns.
runtime::Task reformat_pane(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                            dock::PaneId pane);

// Whether the message is one of the pane's own menu items that is not an event of the pane.
bool is_pane_menu_action(const runtime::AppMessage& message);

}  // namespace velbrin::panes
