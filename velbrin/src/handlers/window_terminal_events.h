#pragma once

// Terminal events stamped with the window whose dock held the pane and that window's native
// terminal input epoch; a later update applies one only while the stamp still holds.

#include <cstdint>

#include "app/app_state.h"

namespace velbrin::handlers {

// The window's recorded epoch; 0 for a window without one.
std::uint64_t window_input_epoch(const app::App& app, app::WindowId window);

// Takes the next epoch for the window, voiding the events stamped for it before.
void bump_native_input_epoch(app::App& app, app::WindowId window);

// Whether a stamped event may still be applied: the epoch is unchanged, the window's
// Orchestrators panel does not own the keyboard, and the pane is still in that window.
bool check_window_terminal_event(const app::App& app, app::WindowId window, dock::PaneId pane,
                                 std::uint64_t input_epoch);

}  // namespace velbrin::handlers
