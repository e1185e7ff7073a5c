#pragma once

// The element tree of one window, built from the application state after every batch of
// messages. A pure function: it reads the state and returns plain records.

#include "app/app_state.h"
#include "runtime/app_message.h"
#include "runtime/view_element.h"

namespace velbrin::app {

runtime::AppElement app_view(const app::App& app, runtime::WindowId window);

}  // namespace velbrin::app
