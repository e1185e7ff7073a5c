#pragma once

// The dock-back of a detached window, which the root hands in: every pane of the detached window
// moves into the main window.

#include <functional>

#include "runtime/ids.h"
#include "runtime/task.h"

namespace velbrin::runtime {

using DockBack = std::function<Task(WindowId detached)>;

}  // namespace velbrin::runtime
