#pragma once

// The element tree of one window, built from the application state after every batch of
// messages. A pure function: it reads the state and returns plain records.

#include "app/app_state.h"
#include "app_runtime/app_message.h"
#include "element/element.h"

namespace velbrin::view {

using AppElement = element::Element<app::AppMessage>;

AppElement app_view(const app::App& app, app::WindowId window);

}  // namespace velbrin::view
