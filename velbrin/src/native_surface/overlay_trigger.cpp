#include "native_surface/overlay_trigger.h"

#include <optional>

#include "base/log.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/overlay_barrier.h"
#include "native_surface/overlay_barriers.h"
#include "runtime/input_claims.h"

namespace velbrin::native_surface {
namespace {

const OpenOverlayStep* deferred_overlay(const NativeSurfaceState& native_surface) {
  return native_surface.deferred_step ? std::get_if<OpenOverlayStep>(&*native_surface.deferred_step)
                                      : nullptr;
}

LifecycleView lifecycle_view(const NativeSurfaceState& native_surface,
                             const runtime::WorkspaceState& workspace) {
  if (const auto* active = std::get_if<LifecycleActive>(&native_surface.native_lifecycle)) {
    const auto found = workspace.window_states.find(active->window);
    return {LifecycleView::Kind::Active, active->window,
            found != workspace.window_states.end() && found->second.native_surface != nullptr};
  }
  if (std::holds_alternative<LifecycleAttaching>(native_surface.native_lifecycle))
    return {LifecycleView::Kind::Attaching};
  if (std::holds_alternative<LifecycleStopping>(native_surface.native_lifecycle))
    return {LifecycleView::Kind::Stopping};
  return {};
}

void drop_deferred_overlay(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                           const runtime::WorkspaceState& workspace) {
  const OpenOverlayStep* overlay = deferred_overlay(native_surface);
  if (overlay == nullptr) return;
  const std::uint64_t sequence = overlay->sequence;
  native_surface.deferred_step.reset();
  runtime::end_input_claim(claims, workspace, sequence);
}

runtime::Task open_now(runtime::InputClaimsState& claims, const runtime::WorkspaceState& workspace,
                       const runtime::FocusTarget& target, const OverlayOpener& open) {
  auto [task, outcome] = open.open_target(target);
  if (outcome != ApplyOutcome::NotApplied)
    runtime::remove_input_claims_of_kind(claims, workspace, target.kind, target.owner);
  return std::move(task);
}

// The surface's frame worker, when it has one, else the surface itself.
HideBarrierTarget hide_target(const runtime::WindowState& state) {
  if (state.frame_worker) return FrameWorkerHide{state.frame_worker};
  return SurfaceHide{state.native_surface};
}

}  // namespace

runtime::Task trigger_overlay_barrier(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                      const runtime::WorkspaceState& workspace,
                                      const runtime::FocusTarget& target, runtime::WindowId window,
                                      Clock::time_point now, const OverlayOpener& open) {
  const OpenOverlayStep* deferred = deferred_overlay(native_surface);
  const TriggerInputs inputs{target,
                             window,
                             native_surface.pending_overlay_barrier
                                 ? std::optional(native_surface.pending_overlay_barrier->target)
                                 : std::nullopt,
                             deferred ? std::optional(deferred->target) : std::nullopt,
                             open.is_open(target.kind, target.owner),
                             lifecycle_view(native_surface, workspace)};
  const TriggerPlan plan = plan_overlay_trigger(inputs);
  if (plan.drop_pending_barrier) drop_pending_barrier(native_surface, claims, workspace);
  if (plan.drop_deferred_overlay) drop_deferred_overlay(native_surface, claims, workspace);
  switch (plan.route) {
    case TriggerPlan::Route::Nothing:
      return {};
    case TriggerPlan::Route::OpenNow:
      return open_now(claims, workspace, target, open);
    case TriggerPlan::Route::AfterStop: {
      const std::uint64_t sequence = next_overlay_sequence(native_surface);
      hold_overlay_input(claims, workspace, sequence, target, window);
      merge_deferred_step(native_surface, claims, workspace, OpenOverlayStep{target, sequence});
      return {};
    }
    case TriggerPlan::Route::HideSurface:
      break;
  }
  const runtime::WindowId owner = inputs.lifecycle.window;
  log::debug(log::kApp, "native terminal surface overlay barrier trigger={} probe_owner=Some({}): {}",
             runtime::window_id_text(window), runtime::window_id_text(owner), focus_target_text(target));
  return start_overlay_barrier(native_surface, claims, workspace, target, window,
                               hide_target(workspace.window_states.at(owner)), now);
}

bool surface_held_for_overlay(const NativeSurfaceState& native_surface) {
  return native_surface.pending_overlay_barrier.has_value() || deferred_overlay(native_surface) != nullptr;
}

}  // namespace velbrin::native_surface
