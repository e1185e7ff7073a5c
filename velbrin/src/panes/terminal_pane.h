#pragma once

// The terminal pane's leaf in a window's tree: its widget id and the messages its widget
// reports. The widget itself (drawing, pointer input) lives with the toolkit host.

#include <string>

#include "element/events.h"
#include "runtime/input_claims_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::panes {

// "terminal-pane-" and the pane's number.
std::string terminal_pane_widget_id(dock::PaneId pane);

// The physical size of one terminal cell in the windows of this application.
element::Size physical_cell_size(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace);

// Physical pixels per unit of the window's layout.
float physical_per_unit(const runtime::WorkspaceState& workspace);

// The widget's report as a message: a new size becomes the grid that fits it, a committed
// composition becomes text for the session; a preedit changes nothing in the application.
// Pointer points arrive in physical pixels of the window and leave in layout units.
runtime::AppMessage pane_event_message(dock::PaneId pane, element::Size physical_cell,
                                       const element::PaneEvent& event, float physical_per_unit = 1.0f);

// A pane's terminal event as made in the window under its input epoch; other messages as they are.
runtime::AppMessage stamped_pane_event(runtime::AppMessage message, runtime::WindowId window,
                                       std::uint64_t epoch);

// The leaf of a pane shown in the window: its terminal events carry the window's input epoch, and
// its grid leaves `right_inset` units at its right edge to what lies over it.
runtime::AppElement terminal_pane_element(const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          const runtime::InputClaimsState& claims, runtime::WindowId window,
                                          dock::PaneId pane, float right_inset);

}  // namespace velbrin::panes
