#pragma once

// The update function: every message passes through here on the GUI thread, changes the
// application state and returns the follow-up task.

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"

namespace velbrin::app {

struct UpdateContext {
  bool isolated = false;
  bool stats_enabled = false;
};

Task app_update(App& app, AppMessage message, const UpdateContext& context);

}  // namespace velbrin::app
