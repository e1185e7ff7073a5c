#pragma once

// What the redock transition reads of the workspace and the native surface: where a session's pane lies,
// which pane a window shows focused, what a detached window holds.

#include <optional>

#include "native_surface/redock_phase.h"
#include "native_surface/state.h"
#include "runtime/ids.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// The active tab of the window's focused tab group; none for an unknown window, no focused
// node, a focused split or an active index past the tabs.
std::optional<dock::PaneId> focused_pane_of_window(const runtime::WorkspaceState& workspace,
                                                   runtime::WindowId window);

// Missing when no window shows the session or another window does; else Focused when it is the
// window's focused pane, Background otherwise.
SessionTargetResolution resolve_session_target(const runtime::WorkspaceState& workspace,
                                               runtime::WindowId window, dock::PaneId session);

// The facts the workspace and the native surface give as they stand; `lifecycle_active` says whether the
// native surface lifecycle is Active for the step's window and generation.
RedockFacts redock_facts(const runtime::WorkspaceState& workspace, const NativeSurfaceState& native_surface,
                         bool lifecycle_active);

}  // namespace velbrin::native_surface
