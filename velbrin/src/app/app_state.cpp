/*
 * Turns a zoom level into a scale factor and picks one window from the application state. A
 * remembered window id counts only while that window still has state; otherwise the choice falls
 * back to the first entry of the table.
 */
#include "app/app_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "diagnostics/panic.h"

namespace velbrin::app {

// Level 0 gives 1.2, level 1 gives 1.44 and level -1 gives 1.
float interface_scale(float zoom_level) { return 1.2f * std::pow(1.2f, zoom_level); }

float interface_scale_divisor(float zoom_level) {
  // A very negative level can underflow the power to 0; the floor keeps a division by the result
  // finite.
  return std::max(interface_scale(zoom_level), std::numeric_limits<float>::epsilon());
}

std::optional<WindowId> target_window_id(const App& app) {
  const auto open = [&](const std::optional<WindowId>& id) { return id && app.window_states.contains(*id); };
  if (open(app.last_focused_window)) return app.last_focused_window;
  if (open(app.main_window)) return app.main_window;
  if (app.window_states.empty()) return std::nullopt;
  return app.window_states.begin()->first;
}

WindowState& active_window_state(App& app) {
  const std::optional<WindowId> target = target_window_id(app);
  if (!target) diagnostics::panic("no window state");
  const auto found = app.window_states.find(*target);
  if (found == app.window_states.end()) diagnostics::panic("active window present");
  return found->second;
}

}  // namespace velbrin::app
