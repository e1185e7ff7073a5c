#pragma once

// The window's own frame: title bar drag and buttons, the invisible edge grips, and the side
// panel splitter. Moves and resizes are handed to the window system, which follows the pointer
// until the button is released.

#include "app_runtime/app_message.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/task.h"
#include "panes/pane_grids.h"
#include "workspace/state.h"
#include "workspace/window_messages.h"

namespace velbrin::handlers {

// Ends the window's layout drags and starts the system's move; the reply is a status notice,
// without text when the move started.
app::Task handle_title_bar_drag(app::WorkspaceState& workspace, app::WindowId window);
app::Task handle_toggle_maximize(app::WorkspaceState& workspace, app::WindowId window);
app::Task handle_toggle_fullscreen(app::WindowId window);
app::Task handle_minimize(app::WorkspaceState& workspace, app::WindowId window);
app::Task handle_close_clicked(app::WindowId window);

// An edge or corner grip (0 top, 1 bottom, 2 right, 3 left, 4 top-right, 5 top-left,
// 6 bottom-right, 7 bottom-left): the system's resize, except for a maximized or fullscreen
// window, a closed one, or an unknown grip.
app::Task handle_edge_resize(const app::WorkspaceState& workspace, const app::StartWindowEdgeResize& resize);

app::Task handle_side_panel_splitter_pressed(app::WorkspaceState& workspace);
// The side panel goes back to its automatic width (the window laid out again on `content`); the
// custom width is kept for later.
app::Task handle_side_panel_width_auto(app::PanesState& panes, app::WorkspaceState& workspace,
                                       const view::WindowContentView& content);
// A pointer move while the splitter is held: the panel takes a custom width under the pointer.
void drag_side_panel(app::WindowState& window, float x);

}  // namespace velbrin::handlers
