/*
 * Replaces the current status notice and stamps it, which restarts its timer.
 */
#include "app/status_notice.h"

#include <chrono>

namespace velbrin::handlers {

void show_status_notice(app::App& app, std::string text) {
  app.status_notice = app::StatusNotice{std::move(text), std::chrono::steady_clock::now()};
}

}  // namespace velbrin::handlers
