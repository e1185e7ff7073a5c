#pragma once

// The update function: every message passes through here on the GUI thread, changes the
// application state and returns the follow-up task.

#include <cstdint>
#include <functional>

#include "app/app_message.h"
#include "app/app_state.h"
#include "app/task.h"

namespace velbrin::app {

struct UpdateContext {
  bool isolated = false;
  bool stats_enabled = false;
  // Sees the number of every message as it is dispatched, chained ones included.
  std::function<void(std::uint16_t)> on_dispatch;
};

Task app_update(App& app, AppMessage message, const UpdateContext& context);

}  // namespace velbrin::app
