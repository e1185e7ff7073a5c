#pragma once

// The main window's place on the screen from one run to the next, in window_place beside
// workbench.sexpr: written when the program closes, read before the first window opens. The file
// holds screen pixels, so a changed interface scale still opens the window where it was; the
// toolkit brings a place that no screen holds any more back onto the nearest screen.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/toolkit_action.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

inline constexpr const char* kWindowPlaceFileName = "window_place";

// The lines of the file: "position X Y" (absent while the window system has not said where the
// window is), "size W H" and "maximized yes" or "maximized no", whole pixels.
std::string window_place_text(const runtime::WindowPlace& place);

// What the file says; none without a usable size line. Comments after "#", blank and unknown
// lines are skipped; a later line of a kind replaces an earlier one.
std::optional<runtime::WindowPlace> read_window_place_text(std::string_view text);

// The main window's place as the file keeps it; none while there is no main window or it has no
// size yet.
std::optional<runtime::WindowPlace> main_window_place(const runtime::WorkspaceState& workspace);

// Writes the main window's place into the folder; failures end in one log line.
void save_window_place(const runtime::WorkspaceState& workspace,
                       const std::optional<std::filesystem::path>& config_dir);

// The saved place; none when there is none or the file is not one.
std::optional<runtime::WindowPlace> load_window_place(const std::optional<std::filesystem::path>& config_dir);

// The first window's settings at a saved place, with the place in the toolkit's logical units.
runtime::WindowSettings placed_window_settings(runtime::WindowSettings settings,
                                               const runtime::WindowPlace& logical);

// A place in screen pixels as logical units at this interface zoom level, and back.
runtime::WindowPlace place_in_logical_units(const runtime::WindowPlace& pixels, float zoom_level);
runtime::WindowPlace place_in_pixels(const runtime::WindowPlace& logical, float zoom_level);

}  // namespace velbrin::workspace
