#pragma once

// What the view keeps up to date on every pass, because only it sees every window's size and
// visible panes at once: the terminal frame interval that spares large windows, and which
// panes are on screen.

#include <unordered_set>
#include <vector>

#include "app_runtime/panes_state.h"
#include "redraw/redraw_signal.h"
#include "workspace/state.h"

namespace velbrin::view {

// The panes shown: the active pane of every group of every window that is neither collapsed
// nor covered.
std::unordered_set<dock::PaneId> shown_panes(const app::WorkspaceState& workspace);

std::vector<redraw::FrameIntervalWindow> frame_interval_windows(const app::WorkspaceState& workspace);

// Swaps the frame interval into the signal and each pane's shown flag into its terminal.
void update_frame_bookkeeping(const app::PanesState& panes, const app::WorkspaceState& workspace,
                              redraw::RedrawSignal& signal);

}  // namespace velbrin::view
