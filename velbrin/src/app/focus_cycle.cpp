#include "app/focus_cycle.h"

#include <optional>

namespace velbrin::app {

runtime::Task cycle_focus_task(const app::App& app, bool forward) {
  const std::optional<runtime::WindowId> window = runtime::target_window_id(app);
  return window ? runtime::action_task(runtime::CycleFocus{*window, forward}) : runtime::Task{};
}

}  // namespace velbrin::app
