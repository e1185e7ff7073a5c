/*
 * Stamps windows with epochs from one counter they all share and checks pane events against the
 * stamp.
 */
#include "app/input_epochs.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace velbrin::app {

std::uint64_t window_input_epoch(const App& app, WindowId window) {
  const auto found = app.input_epochs.find(window);
  return found == app.input_epochs.end() ? 0 : found->second;
}

void bump_native_input_epoch(App& app, WindowId window) {
  if (app.input_epoch_counter == std::numeric_limits<std::uint64_t>::max()) {
    // An epoch handed out twice would let stale input act; nothing sound is left to do.
    std::fputs("native terminal-surface input epoch exhausted\n", stderr);
    std::abort();
  }
  // Bumping windows A, B and A again from counter 0 gives 1, 2 and 3, so no two windows share a
  // bumped epoch; 0 is never handed out.
  app.input_epochs.insert_or_assign(window, ++app.input_epoch_counter);
}

bool accept_pane_event(const App& app, WindowId window, PaneId pane, std::uint64_t epoch) {
  // A window never bumped has epoch 0, so events stamped 0 pass this test.
  if (epoch != window_input_epoch(app, window)) return false;
  const auto found = app.window_states.find(window);
  if (found != app.window_states.end() && found->second.kind == WindowKind::Main &&
      found->second.orchestrator_keyboard_mode)
    return false;
  for (const auto& [id, state] : app.window_states)
    if (state.dock.find_pane(pane)) return id == window;
  // A pane in no dock is refused.
  return false;
}

}  // namespace velbrin::app
