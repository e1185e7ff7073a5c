#pragma once

// The transient notice line under the window, set by the handlers.

#include <chrono>
#include <string>

#include "app/app_state.h"

namespace velbrin::handlers {

inline void show_status_notice(app::App& app, std::string text) {
  app.status_notice = app::StatusNotice{std::move(text), std::chrono::steady_clock::now()};
}

}  // namespace velbrin::handlers
