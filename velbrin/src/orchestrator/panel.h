#pragma once

// The keys of the Orchestrators view of a window's side panel; whether the panel owns the
// keyboard and the container that takes the widget focus are the window's
// (runtime/window_keyboard.h).

#include <optional>

#include "orchestrator_setup/setup_records.h"
#include "runtime/runtime_event.h"

namespace velbrin::orchestrator {

// How a key moves the keyboard focus of the Orchestrators panel and its setup form: Tab without
// Ctrl, Alt or Logo moves it (backward with Shift); Enter or Space without modifiers performs the
// focused action (Space may arrive as typed text rather than as a named key); other keys do not.
std::optional<orchestrator_setup::SetupFocusMove> panel_focus_move(const runtime::KeyPressed& press);

}  // namespace velbrin::orchestrator
