#pragma once

// The window's own frame: title bar drag and buttons, the invisible edge grips, and the side
// panel splitter. Moves and resizes are handed to the window system, which follows the pointer
// until the button is released.

#include <functional>

#include "panes/pane_grids.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "workspace/dock_messages.h"
#include "workspace/window_messages.h"

namespace velbrin::workspace {

// Ends the window's layout drags and holds the press until the pointer moves (`follow_title_bar_press`):
// the system's move takes the pointer, and a second click of a double click with it.
runtime::Task handle_title_bar_drag(runtime::WorkspaceState& workspace, runtime::WindowId window);
// A pointer move while the title bar is held: past the drag distance the system's move starts;
// its reply is a status notice, without text when the move started. A press whose button is no
// longer down (its release never reached us) is dropped instead.
runtime::Task follow_title_bar_press(runtime::WorkspaceState& workspace, const DragMoved& moved,
                                     const std::function<bool()>& button_down);
runtime::Task handle_toggle_maximize(runtime::WorkspaceState& workspace, runtime::WindowId window);
runtime::Task handle_toggle_fullscreen(runtime::WindowId window);
runtime::Task handle_minimize(runtime::WorkspaceState& workspace, runtime::WindowId window);
runtime::Task handle_close_clicked(runtime::WindowId window);

// An edge or corner grip (0 top, 1 bottom, 2 right, 3 left, 4 top-right, 5 top-left,
// 6 bottom-right, 7 bottom-left): the system's resize, except for a maximized or fullscreen
// window, a closed one, or an unknown grip.
runtime::Task handle_edge_resize(const runtime::WorkspaceState& workspace,
                                 const StartWindowEdgeResize& resize);

runtime::Task handle_side_panel_splitter_pressed(runtime::WorkspaceState& workspace);
// The side panel goes back to its automatic width (the window laid out again on `content`); the
// custom width is kept for later.
runtime::Task handle_side_panel_width_auto(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                           const panes::WindowContentView& content);
// A pointer move while the splitter is held: the panel takes a custom width under the pointer.
void drag_side_panel(runtime::WindowState& window, float x);

}  // namespace velbrin::workspace
