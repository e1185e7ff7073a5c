/*
 * Takes the native surface and the frame worker out of a closing window and starts the matching
 * stop. It has to run while the window still has its entry in the workspace, because both are
 * taken from there. A pure decision on lifecycle, window and surface picks the route, and the task
 * returned is empty when nothing has to stop.
 */
#include "native_surface/closed_window.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/redock_transition.h"
#include "native_surface/surface_lifecycle.h"

namespace velbrin::native_surface {

ClosedWindowStop plan_closed_window(const NativeSurfaceLifecycle& lifecycle, runtime::WindowId window,
                                    bool had_surface) {
  // Without a surface there is nothing to stop; an Active lifecycle simply goes idle.
  if (!had_surface) return ClosedWindowStop::None;
  // Any lifecycle other than Active for this very window gives Orphan, for example Active for
  // window 1 while window 2 closes with a surface.
  const auto* active = std::get_if<LifecycleActive>(&lifecycle);
  return active != nullptr && active->window == window ? ClosedWindowStop::Lifecycle
                                                       : ClosedWindowStop::Orphan;
}

runtime::Task stop_native_surface_of_closed_window(NativeSurfaceState& native_surface,
                                                   runtime::InputClaimsState& claims,
                                                   runtime::WorkspaceState& workspace,
                                                   runtime::WindowId window) {
  cancel_redock_of_closed_window(native_surface, window);
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  std::shared_ptr<native_frame::NativeFrameWorker> frame_worker;
  if (const auto found = workspace.window_states.find(window); found != workspace.window_states.end()) {
    surface = std::exchange(found->second.native_surface, nullptr);
    frame_worker = std::exchange(found->second.frame_worker, nullptr);
  }
  // The closing window is still in the map, so it is the last one when no entry has another key;
  // an empty map counts as well.
  if (std::ranges::all_of(workspace.window_states, [&](const auto& entry) { return entry.first == window; }))
    merge_deferred_step(native_surface, claims, workspace, ExitApplicationStep{});

  const auto* active = std::get_if<LifecycleActive>(&native_surface.native_lifecycle);
  switch (plan_closed_window(native_surface.native_lifecycle, window, surface != nullptr)) {
    case ClosedWindowStop::Lifecycle: {
      log::write_line(log::kApp,
                      "native terminal surface window closed before stop barrier; recovering asynchronously");
      // Copied because active points into native_lifecycle, which the stop barrier receives by
      // reference and changes.
      const std::uint64_t generation = active->generation;
      // The window is gone: nothing is left to wait for a hide on.
      return begin_native_stop_barrier(native_surface, window, generation, std::move(surface),
                                       std::move(frame_worker), std::chrono::seconds(0));
    }
    case ClosedWindowStop::Orphan:
      return stop_orphan_native_surface(native_surface, std::move(surface), std::move(frame_worker));
    case ClosedWindowStop::None:
      break;
  }
  // Reached only without a surface, so an Active lifecycle for this window has no stop to wait
  // for.
  if (active != nullptr && active->window == window) native_surface.native_lifecycle = LifecycleIdle{};
  return {};
}

}  // namespace velbrin::native_surface
