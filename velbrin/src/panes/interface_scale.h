#pragma once

// The interface zoom level, the windows' scale factor and the terminal font size: the three
// inputs of the terminal font raster. Each change rebuilds the raster; a zoom change also keeps
// every window's physical size by rescaling its logical size. The zoom level and the font size
// are kept in config.toml.

#include <filesystem>
#include <optional>

#include "panes/pane_grids.h"
#include "panes/rescale_answer.h"
#include "runtime/app_message.h"
#include "runtime/panes_state.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::panes {

using OptionalPath = std::optional<std::filesystem::path>;

// Replaces the shared raster and the cell size; false (and nothing replaced) when no rasterizer
// can be built.
bool rebuild_font_system(runtime::PanesState& panes, const runtime::WorkspaceState& workspace);

// Clamped to -8..8 (not finite: 0). With `persist` the level is saved first; a failed save says
// so in the status notice and the level still holds for this run.
void set_interface_zoom(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                        runtime::StatusNoticeState& notice, const WindowContentView& content, float level,
                        bool persist, const OptionalPath& config_toml);

// Records the scale a window reports and rebuilds the raster when it differs from the last one;
// with `relayout` the window's terminals then take their new grid.
void update_window_scale(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                         const WindowContentView& content, runtime::WindowId window, float scale,
                         bool relayout = true);

// A window's scale changed: the new scale applies at once, its relayout waits for the window's
// size after the change, which the task asks for.
runtime::Task handle_window_rescaled(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                     const WindowContentView& content, runtime::WindowId window, float scale);
// That size; an answer for an older scale change is dropped.
void handle_window_size_after_rescale(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                      const WindowContentView& content, const WindowSizeAfterRescale& answer);

// The font size a font key asks for (up or down in half points until the cell's width changes, or
// the default size); none for other actions.
std::optional<float> font_size_for_action(const runtime::PanesState& panes,
                                          const runtime::WorkspaceState& workspace,
                                          shortcuts::KeyAction action);

// Clamped to 4..96 points and rebuilt; false when the size stays (unchanged, or no raster could
// be built for the new one, which keeps the old size).
bool resize_terminal_font(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                          const WindowContentView& content, float size);

// The font size keys: clamped to 4..96 points, rebuilt, then saved (a failed save keeps the size
// for this run).
void persist_terminal_font_size(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                const WindowContentView& content, float size,
                                const OptionalPath& config_toml);

}  // namespace velbrin::panes
