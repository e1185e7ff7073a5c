#pragma once

// The main window's layout in workbench.sexpr: written when the application closes (and when the
// side panel's width mode changes), read once when the main window first reports its scale. The
// panes of a restored layout are new terminals started from the saved launch profiles.

#include <filesystem>
#include <optional>

#include "panes/pane_grids.h"
#include "panes/pane_lifecycle.h"
#include "runtime/panes_state.h"
#include "runtime/window_open_close.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

inline constexpr const char* kWorkbenchFileName = "workbench.sexpr";
inline constexpr const char* kNoWorkbenchRestoreVariable = "VELBRIN_NO_WORKBENCH_RESTORE";

// Writes the main window's layout into the folder; failures end in one log line.
void save_workbench_layout(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                           const std::optional<std::filesystem::path>& config_dir);

// Replaces the window's tree and side panel mode with the saved ones. A file that is not a layout
// (too large, not UTF-8, or no "center" line that reads) is kept beside it as workbench.sexpr.bad
// with one log line, and the window keeps its empty dock. Panes started for a layout that is not
// shown are closed again.
void restore_workbench_layout(const runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                              const panes::WindowContentView& content, panes::PaneLifecycle& lifecycle,
                              runtime::WindowId window,
                              const std::optional<std::filesystem::path>& config_dir);

// A newly opened window with nothing of its own to show waits for the saved layout, unless the
// GUI is isolated or the environment turns the restore off.
bool workbench_restore_wanted(const runtime::WindowOpened& opened, bool isolated);

}  // namespace velbrin::workspace
