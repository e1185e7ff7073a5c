#pragma once

// The terminal pane's leaf in a window's tree: its widget id and the messages its widget
// reports. The widget itself (drawing, pointer input) lives with the toolkit host.

#include <string>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/panes_state.h"
#include "app_runtime/view_element.h"
#include "element/events.h"
#include "workspace/state.h"

namespace velbrin::view {

// "terminal-pane-" and the pane's number.
std::string terminal_pane_widget_id(dock::PaneId pane);

// The physical size of one terminal cell in the windows of this application.
app::Size physical_cell_size(const app::PanesState& panes, const app::WorkspaceState& workspace);

// Physical pixels per unit of the window's layout.
float physical_per_unit(const app::WorkspaceState& workspace);

// The widget's report as a message: a new size becomes the grid that fits it, a committed
// composition becomes text for the session; a preedit changes nothing in the application.
// Pointer points arrive in physical pixels of the window and leave in layout units.
app::AppMessage pane_event_message(dock::PaneId pane, app::Size physical_cell,
                                   const element::PaneEvent& event, float physical_per_unit = 1.0f);

// A pane's terminal event as made in the window under its input epoch; other messages as they are.
app::AppMessage stamped_pane_event(app::AppMessage message, app::WindowId window, std::uint64_t epoch);

// The leaf of a pane shown in the window: its terminal events carry the window's input epoch, and
// its grid leaves `right_inset` units at its right edge to what lies over it.
AppElement terminal_pane_element(const app::PanesState& panes, const app::WorkspaceState& workspace,
                                 const app::InputClaimsState& claims, app::WindowId window, dock::PaneId pane,
                                 float right_inset);

}  // namespace velbrin::view
