/*
 * Draws window input epochs from one counter shared by the whole application, and tests stamped
 * events against them.
 */
#include "handlers/window_terminal_events.h"

#include <limits>

#include "actions/dock_actions.h"
#include "diagnostics/panic.h"
#include "handlers/orchestrator_panel.h"

namespace velbrin::handlers {

std::uint64_t window_input_epoch(const app::App& app, app::WindowId window) {
  const auto found = app.window_input_epochs.find(window);
  return found == app.window_input_epochs.end() ? 0 : found->second;
}

void bump_native_input_epoch(app::App& app, app::WindowId window) {
  if (app.input_epoch_counter == std::numeric_limits<std::uint64_t>::max())
    diagnostics::panic("native terminal-surface input epoch exhausted");
  // Incremented before use, so the first epoch is 1 and never equals the 0 of a window without
  // one; no two windows get the same value.
  app.window_input_epochs[window] = ++app.input_epoch_counter;
}

bool check_window_terminal_event(const app::App& app, app::WindowId window, dock::PaneId pane,
                                 std::uint64_t input_epoch) {
  // With no window states at all, even a matching epoch of 0 is refused.
  if (window_input_epoch(app, window) != input_epoch || app.window_states.empty()) return false;
  if (app.window_states.contains(window) && orchestrator_keyboard_active(app, window)) return false;
  const std::optional<actions::PaneLocation> place = actions::locate_pane(app, pane);
  return place && place->window == window;
}

}  // namespace velbrin::handlers
