#pragma once

// Tab's move among the fields of the dialog on top: it goes to the window that
// window-independent actions go to, which only the whole application state names.

#include "app/app_state.h"
#include "runtime/task.h"

namespace velbrin::app {

// Moves the focus on (or back) among the fields of the dialog on top in the target window.
runtime::Task cycle_focus_task(const app::App& app, bool forward);

}  // namespace velbrin::app
