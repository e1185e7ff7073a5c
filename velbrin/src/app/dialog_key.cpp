/*
 * Turns Tab presses in dialogs into moves between fields: tab_cycles_fields recognises the key,
 * and cycle_focus_task builds the task that moves the focus.
 */
#include "app/dialog_key.h"

#include "app/event_filters.h"
#include "app_runtime/key_presses.h"

namespace velbrin::handlers {

PickerKey tab_cycles_fields(const app::KeyPressed& press, PickerKey otherwise) {
  if (const std::optional<bool> forward = app::tab_press_forward(press)) return {true, std::nullopt, forward};
  return otherwise;
}

// Without a target window there is nothing to cycle, and an empty task is returned.
app::Task cycle_focus_task(const app::App& app, bool forward) {
  const std::optional<app::WindowId> window = app::target_window_id(app);
  return window ? app::action_task(app::CycleFocus{*window, forward}) : app::Task{};
}

}  // namespace velbrin::handlers
