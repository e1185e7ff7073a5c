#pragma once

// Tab's move among the fields of the dialog on top: it goes to the window that
// window-independent actions go to, which only the whole application state names.

#include <optional>

#include "app/app_state.h"
#include "runtime/task.h"

namespace velbrin::app {

// Moves the focus on (or back) among the fields of the dialog on top in `shown_in`, the one window
// that draws it, or else in the target window.
runtime::Task cycle_focus_task(const app::App& app, bool forward,
                               std::optional<runtime::WindowId> shown_in = std::nullopt);

}  // namespace velbrin::app
