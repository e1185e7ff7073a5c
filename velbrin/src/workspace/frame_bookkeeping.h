#pragma once

// What the view keeps up to date on every pass, because only it sees every window's size and
// visible panes at once: the terminal frame interval that spares large windows, and which
// panes are on screen.

#include <unordered_set>
#include <vector>

#include "redraw/redraw_signal.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

// The panes shown: the active pane of every group of every window that is neither collapsed
// nor covered.
std::unordered_set<dock::PaneId> shown_panes(const runtime::WorkspaceState& workspace);

std::vector<redraw::FrameIntervalWindow> frame_interval_windows(const runtime::WorkspaceState& workspace);

// Swaps the frame interval into the signal and each pane's shown flag into its terminal.
void update_frame_bookkeeping(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                              redraw::RedrawSignal& signal);

}  // namespace velbrin::workspace
