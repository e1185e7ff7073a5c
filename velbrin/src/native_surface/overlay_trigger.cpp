#include "native_surface/overlay_trigger.h"

#include <optional>

#include "app/claim_liveness.h"
#include "base/log.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/overlay_barrier.h"
#include "native_surface/overlay_barriers.h"
#include "workspace/input_claims.h"

namespace velbrin::native_surface {
namespace {

const OpenOverlayStep* deferred_overlay(const app::NativeSurfaceState& native_surface) {
  return native_surface.deferred_step ? std::get_if<OpenOverlayStep>(&*native_surface.deferred_step)
                                      : nullptr;
}

LifecycleView lifecycle_view(const app::NativeSurfaceState& native_surface,
                             const app::WorkspaceState& workspace) {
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

void drop_deferred_overlay(app::App& app) {
  const OpenOverlayStep* overlay = deferred_overlay(app);
  if (overlay == nullptr) return;
  const std::uint64_t sequence = overlay->sequence;
  app.deferred_step.reset();
  app::end_input_claim(app, app, sequence);
}

app::Task open_now(app::App& app, const app::FocusTarget& target, const OverlayOpener& open) {
  auto [task, outcome] = open(app, target);
  if (outcome != ApplyOutcome::NotApplied)
    app::remove_input_claims_of_kind(app, app, target.kind, target.owner);
  return std::move(task);
}

// The surface's frame worker, when it has one, else the surface itself.
HideBarrierTarget hide_target(const app::WindowState& state) {
  if (state.frame_worker) return FrameWorkerHide{state.frame_worker};
  return SurfaceHide{state.native_surface};
}

}  // namespace

app::Task trigger_overlay_barrier(app::App& app, const app::FocusTarget& target, app::WindowId window,
                                  Clock::time_point now, const OverlayOpener& open) {
  const OpenOverlayStep* deferred = deferred_overlay(app);
  const TriggerInputs inputs{
      target,
      window,
      app.pending_overlay_barrier ? std::optional(app.pending_overlay_barrier->target) : std::nullopt,
      deferred ? std::optional(deferred->target) : std::nullopt,
      app::focus_target_alive(app, target.kind, target.owner),
      lifecycle_view(app, app)};
  const TriggerPlan plan = plan_overlay_trigger(inputs);
  if (plan.drop_pending_barrier) drop_pending_barrier(app);
  if (plan.drop_deferred_overlay) drop_deferred_overlay(app);
  switch (plan.route) {
    case TriggerPlan::Route::Nothing:
      return {};
    case TriggerPlan::Route::OpenNow:
      return open_now(app, target, open);
    case TriggerPlan::Route::AfterStop: {
      const std::uint64_t sequence = next_overlay_sequence(app);
      hold_overlay_input(app, sequence, target, window);
      merge_deferred_step(app, app, app, OpenOverlayStep{target, sequence});
      return {};
    }
    case TriggerPlan::Route::HideSurface:
      break;
  }
  const app::WindowId owner = inputs.lifecycle.window;
  log::debug(log::kApp, "native terminal surface overlay barrier trigger={} probe_owner=Some({}): {}",
             app::window_id_text(window), app::window_id_text(owner), focus_target_text(target));
  return start_overlay_barrier(app, target, window, hide_target(app.window_states.at(owner)), now);
}

bool surface_held_for_overlay(const app::NativeSurfaceState& native_surface) {
  return native_surface.pending_overlay_barrier.has_value() || deferred_overlay(native_surface) != nullptr;
}

}  // namespace velbrin::native_surface
