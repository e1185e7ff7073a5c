#pragma once

// The Orchestrators view of a window's side panel as the application sees it: whether the panel
// owns the keyboard, the epochs that void the panel's drawn actions, and the container that takes
// the widget focus away from the setup form's text fields, and the key that activates.

#include <cstdint>
#include <optional>
#include <string>

#include "app_runtime/task.h"
#include "workspace/state.h"
#include "workspace/window_keyboard.h"

namespace velbrin::handlers {

// The id of the window's Orchestrators panel container.
std::string setup_container_id(app::WindowId window);

// The side panel shows the Orchestrators and nothing keeps the panel out of use.
bool shows_orchestrators(const app::WindowState& window);
// ... and the panel is active and owns the keyboard.
bool orchestrator_keyboard_active(const app::WorkspaceState& workspace, app::WindowId window);

// Moves the widget focus to the window's panel container.
app::Task focus_setup_container(app::WindowId window);

// How a key moves the keyboard focus of the Orchestrators panel and its setup form: Tab without
// Ctrl, Alt or Logo moves it (backward with Shift); Enter or Space without modifiers performs the
// focused action (Space may arrive as typed text rather than as a named key); other keys do not.
std::optional<app::SetupFocusMove> panel_focus_move(const app::KeyPressed& press);

}  // namespace velbrin::handlers
