#pragma once

// A closing window's native steps before its state goes: the redock that names it ends, its
// frame worker and surface are taken out and stopped, and the application ends once no window is
// left.

#include <chrono>
#include <cstdint>

#include "app/app_state.h"
#include "app/task.h"
#include "native_surface/surface_lifecycle_state.h"

namespace velbrin::native_surface {

struct ClosedWindowPlan {
  enum class Stop : std::uint8_t {
    None,
    Lifecycle,  // the lifecycle was Active for the window: it becomes Stopping
    Orphan,     // another lifecycle is current: the window's surface stops on its own
  };
  Stop stop = Stop::None;
  // Of the lifecycle's stop: the window is already gone, so it does not wait for a hide.
  std::chrono::seconds hide_allowance{0};
  bool exit_application = false;  // no window remains open
  friend bool operator==(const ClosedWindowPlan&, const ClosedWindowPlan&) = default;
};

ClosedWindowPlan plan_closed_window(const NativeSurfaceLifecycle& lifecycle, app::WindowId window,
                                    bool had_surface, bool last_window);

// Runs before the window's state is removed; the deferred step resumes after the bookkeeping.
app::Task stop_native_surface_of_closed_window(app::App& app, app::WindowId window);

}  // namespace velbrin::native_surface
