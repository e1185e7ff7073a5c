#include "panes/pane_event_acceptance.h"

#include "app_runtime/input_epochs.h"
#include "orchestrator/panel.h"

namespace velbrin::app {

bool accept_pane_event(const App& app, WindowId window, PaneId pane, std::uint64_t epoch) {
  if (epoch != window_input_epoch(app, window)) return false;
  if (handlers::orchestrator_keyboard_active(app, window)) return false;
  for (const auto& [id, state] : app.window_states)
    if (state.dock.find_pane(pane)) return id == window;
  return false;
}

}  // namespace velbrin::app
