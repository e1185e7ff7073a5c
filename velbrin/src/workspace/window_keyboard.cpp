#include "workspace/window_keyboard.h"

#include <limits>

namespace velbrin::handlers {

void advance_focus_stamp(app::WindowState& window) {
  if (window.orchestrator_focus_stamp != std::numeric_limits<std::uint64_t>::max())
    ++window.orchestrator_focus_stamp;
}

void clear_orchestrator_keyboard_mode(app::WindowState& window) {
  window.orchestrator_keyboard_mode = false;
  window.orchestrator_keyboard_focus.reset();
  window.manager_browser.focus_highlight.reset();
  advance_focus_stamp(window);
}

}  // namespace velbrin::handlers
