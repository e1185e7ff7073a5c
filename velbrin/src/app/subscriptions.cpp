#include "app/subscriptions.h"

#include <fmt/format.h>

#include "app/event_filters.h"

namespace velbrin::app {
namespace {

using std::chrono::milliseconds;

bool dock_drag_under_way(const App& app) {
  for (const auto& [id, state] : app.window_states) {
    if (state.divider_drag) return true;
  }
  return false;
}

}  // namespace

bool update_state_admits_check(UpdateState state) { return state == UpdateState::Idle; }

std::vector<Subscription> build_subscriptions(const App& app, const SubscriptionContext& context) {
  std::vector<Subscription> batch;

  batch.push_back(
      event_filter_subscription("window-events", [](const RuntimeEvent& event, Capture, WindowId window) {
        return window_event_mapper(event, window);
      }));
  if (app.pending_shutdown) batch.push_back(timer_subscription(milliseconds(100), ShutdownTick{}));
  if (app.status_notice) {
    const auto posted = app.status_notice->posted.time_since_epoch().count();
    batch.push_back(timer_subscription(milliseconds(4000), StatusNoticeTick{}, fmt::format("{}", posted)));
  }
  if (!context.isolated && app.auto_update && update_state_admits_check(app.update_state) &&
      context.update_client_configured) {
    batch.push_back(timer_subscription(milliseconds(3600 * 1000), CheckForUpdates{false}));
  }
  batch.push_back(event_filter_subscription(
      "dock-pointer", [positions = app.pointer_positions, drag = app.dock_drag_active](
                          const RuntimeEvent& event, Capture capture, WindowId window) {
        return dock_pointer_tracker(*positions, *drag, event, capture, window);
      }));
  batch.push_back(event_filter_subscription("general-events", general_event_filter));

  app.dock_drag_active->store(dock_drag_under_way(app), std::memory_order_relaxed);
  return batch;
}

}  // namespace velbrin::app
