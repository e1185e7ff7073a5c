/*
 * Keeps at most one step waiting until the native surface is gone, then turns it into a task. A
 * request is merged into the shared state first; after that the lifecycle decides whether a stop
 * begins, a running attach or stop is awaited, or the step runs at once. A step that had to wait
 * is released by a later resume, which does nothing while an orphan or a lifecycle other than Idle
 * remains. An overlay that loses its place also has its input claim ended here.
 */
#include "native_surface/deferred_steps.h"

#include <utility>

#include "base/log.h"
#include "native_surface/redock_transition.h"
#include "native_surface/surface_lifecycle.h"
#include "runtime/input_claims.h"

namespace velbrin::native_surface {
namespace {

template <class Step>
bool holds(const std::optional<DeferredStep>& step) {
  return step && std::holds_alternative<Step>(*step);
}

runtime::Task run_step(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                       const runtime::WorkspaceState& workspace, DeferredStep step,
                       const OverlayOpener& open) {
  if (auto* overlay = std::get_if<OpenOverlayStep>(&step))
    return apply_overlay_after_barrier(claims, workspace, overlay->sequence, overlay->target, open);
  if (auto* close = std::get_if<CloseWindowStep>(&step))
    return runtime::action_task(runtime::CloseWindow{close->window});
  if (std::holds_alternative<ExitApplicationStep>(step))
    return runtime::action_task(runtime::ExitApplication{});
  if (auto* exit = std::get_if<ExitProcessStep>(&step)) {
    log::write_line(log::kApp, exit->update_installed
                                   ? "update installed — native surface stopped; exiting now"
                                   : "shutdown complete — native surface stopped; exiting now");
    // The event loop ends and the process with it, with status 0.
    return runtime::action_task(runtime::ExitApplication{});
  }
  // The other four alternatives have returned by now, so std::get cannot throw.
  return reattach_after_detached_stop(native_surface, workspace, std::get<ReattachAfterDetachedStop>(step));
}

// States without a window field, told apart at compile time by the requires check, match no
// window.
bool lifecycle_is(const NativeSurfaceState& native_surface, runtime::WindowId window) {
  return std::visit(
      [&](const auto& state) {
        if constexpr (requires { state.window; })
          return state.window == window;
        else
          return false;
      },
      native_surface.native_lifecycle);
}

}  // namespace

void merge_deferred_step(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                         const runtime::WorkspaceState& workspace, std::optional<DeferredStep> step) {
  // The lookup before :: skips the parameter of the same name and finds the namespace; two
  // arguments then select the overload that only computes the merge.
  MergedStep merged = native_surface::merge_deferred_step(native_surface.deferred_step, step);
  native_surface.deferred_step = std::move(merged.step);
  for (const std::uint64_t sequence : merged.dropped_overlays)
    runtime::end_input_claim(claims, workspace, sequence);
}

runtime::Task finish_native_surface_barrier(NativeSurfaceState& native_surface,
                                            runtime::InputClaimsState& claims,
                                            runtime::WorkspaceState& workspace,
                                            std::optional<DeferredStep> step, const OverlayOpener& open) {
  // Without a step a pending barrier is left alone. With one the barrier ends, and its claim
  // survives this block only if the step is that same overlay: for barrier 5, overlay step 5 keeps
  // the claim, while a window close ends it.
  if (step && native_surface.pending_overlay_barrier) {
    const OverlayBarrier barrier = std::move(*native_surface.pending_overlay_barrier);
    native_surface.pending_overlay_barrier.reset();
    const auto* overlay = std::get_if<OpenOverlayStep>(&*step);
    if (overlay == nullptr || overlay->sequence != barrier.sequence)
      runtime::end_input_claim(claims, workspace, barrier.sequence);
  }
  merge_deferred_step(native_surface, claims, workspace, std::move(step));

  // The old state is held in a local, so active below stays valid while the stop barrier changes
  // the lifecycle. Idle remains when no branch sets another state, as for an Active window that no
  // longer has its surface.
  const NativeSurfaceLifecycle was = std::exchange(native_surface.native_lifecycle, LifecycleIdle{});
  if (std::holds_alternative<LifecycleAttaching>(was) || std::holds_alternative<LifecycleStopping>(was)) {
    // The step waits for the running task's result.
    native_surface.native_lifecycle = was;
    return {};
  }
  if (const auto* active = std::get_if<LifecycleActive>(&was)) {
    const auto found = workspace.window_states.find(active->window);
    if (found != workspace.window_states.end() && found->second.native_surface) {
      // An overlay waits: the surface has already been asked to hide.
      const std::chrono::seconds allowance =
          holds<OpenOverlayStep>(native_surface.deferred_step) ? std::chrono::seconds(0) : kStopHideAllowance;
      return begin_native_stop_barrier(native_surface, active->window, active->generation,
                                       std::exchange(found->second.native_surface, nullptr),
                                       std::exchange(found->second.frame_worker, nullptr), allowance);
    }
  }
  return resume_deferred_step(native_surface, claims, workspace, open);
}

runtime::Task resume_deferred_step(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                   const runtime::WorkspaceState& workspace, const OverlayOpener& open) {
  if (!native_surface.orphan_surfaces.empty() ||
      !std::holds_alternative<LifecycleIdle>(native_surface.native_lifecycle))
    return {};
  if (!native_surface.deferred_step) return {};
  // Taken out before it runs, so a second call finds nothing waiting and the step cannot run
  // twice.
  DeferredStep step = std::move(*native_surface.deferred_step);
  native_surface.deferred_step.reset();
  return run_step(native_surface, claims, workspace, std::move(step), open);
}

runtime::Task close_window_after_native_stop(NativeSurfaceState& native_surface,
                                             runtime::InputClaimsState& claims,
                                             runtime::WorkspaceState& workspace, runtime::WindowId window) {
  // With the lifecycle on window 1, closing window 2 goes straight to the action, whereas closing
  // window 1 is merged and waits for the stop.
  if (!lifecycle_is(native_surface, window)) return runtime::action_task(runtime::CloseWindow{window});
  // A merge with a window close never leaves an overlay as the result, so the opener is not called
  // on this path.
  return finish_native_surface_barrier(native_surface, claims, workspace, CloseWindowStep{window},
                                       no_overlay_opener());
}

}  // namespace velbrin::native_surface
