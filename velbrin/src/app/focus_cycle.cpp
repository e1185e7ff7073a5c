/*
 * Turns a Tab move into a CycleFocus action for one window, or into an empty task when no window
 * is found.
 */
#include "app/focus_cycle.h"

#include <optional>

namespace velbrin::app {

runtime::Task cycle_focus_task(const app::App& app, bool forward, std::optional<runtime::WindowId> shown_in) {
  const std::optional<runtime::WindowId> window = shown_in ? shown_in : runtime::target_window_id(app);
  return window ? runtime::action_task(runtime::CycleFocus{*window, forward}) : runtime::Task{};
}

}  // namespace velbrin::app
