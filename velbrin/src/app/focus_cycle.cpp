#include "app/focus_cycle.h"

#include <optional>

namespace velbrin::handlers {

app::Task cycle_focus_task(const app::App& app, bool forward) {
  const std::optional<app::WindowId> window = app::target_window_id(app);
  return window ? app::action_task(app::CycleFocus{*window, forward}) : app::Task{};
}

}  // namespace velbrin::handlers
